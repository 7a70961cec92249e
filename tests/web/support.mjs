// What the browser tests and the benchmark share: the system's Chromium
// driven by playwright-core, a static server for the page's folder on the
// loopback address, the native programs run on the same answers, and
// waiting for the page to settle.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// --name value pairs of the command line, with defaults.
export function options(defaults) {
  const result = { ...defaults };
  const argv = process.argv.slice(2);
  for (let k = 0; k < argv.length; k += 2) {
    const name = argv[k].replace(/^--/, '');
    if (!(name in result)) throw new Error('unknown option ' + argv[k]);
    result[name] = argv[k + 1];
  }
  return result;
}

// The Chromium on the PATH (Debian's), never a download of its own.
export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim() !== '') return found.stdout.trim();
  }
  throw new Error('no chromium on the PATH');
}

export async function launch() {
  return chromium.launch({ executablePath: findChromium(), headless: true });
}

const mime = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
};

// Serves folder on 127.0.0.1 at a free port; resolves to {url, close}.
export function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mime[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', close: () => server.close() });
    });
  });
}

// The answers of a bundled answers file: dish, feed, title, colour.
export function readAnswers(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  return { dish: lines[0].trim(), feed: lines[1].trim(), title: lines[2], colour: /^[Yy]/.test(lines[3] || '') };
}

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Runs a native program in folder; {status, stdout, stderr} as bytes.
export function runNative(program, args, folder, input = '') {
  const run = spawnSync(program, args, { cwd: folder, input, maxBuffer: 1 << 26 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// Waits until the page has read its files and recalculated.
export async function settle(page) {
  await page.waitForTimeout(30);
  await page.waitForSelector('body[data-busy="0"]', { state: 'attached', timeout: 20000 });
}

export async function openPage(browser, url) {
  const page = await browser.newPage({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('request', (request) => {
    const u = request.url();
    if (!u.startsWith(url) && !u.startsWith('data:') && !u.startsWith('blob:') && !u.startsWith('file:'))
      problems.push('request to another site: ' + u);
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached', timeout: 20000 });
  await settle(page);
  return { page, problems };
}

// The bytes of what following a download link gives. Headless Chromium
// now and then drops one of many downloads that a page starts in quick
// succession (its limit on a page's automatic downloads, which a test's
// clicks do not always reset), so a click that starts none within 5 s is
// made again, up to three times.
export async function download(page, selector) {
  return downloadBy(page, () => page.click(selector));
}

// The same, for a download that act (a click, a key) starts.
export async function downloadBy(page, act) {
  for (let attempt = 1; ; ++attempt) {
    try {
      const [item] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), act()]);
      const file = await item.path();
      return { name: item.suggestedFilename(), bytes: fs.readFileSync(file) };
    } catch (error) {
      if (attempt === 3 || !/Timeout/.test(String(error))) throw error;
    }
  }
}

export function gitTracked(file) {
  try {
    execFileSync('git', ['ls-files', '--error-unmatch', file], { cwd: repo, stdio: 'ignore' });
    return true;
  } catch (e) {
    return false;
  }
}
