// Speed of the web page in the system's headless Chromium, against its
// budgets: the page is ready (the program loaded and started) within 2 s
// of opening, and a recalculation (every run of the program for the feeds,
// and showing what they give) takes at most 2 times the native program's
// whole run on the same answers, measured here in the same run, the two
// alternately. With three feeds, a change to one feed runs that feed only,
// so its recalculation is timed too, against the same budget. Prints the
// figures; not a test.
//
// The native run is timed twice: spawned from node, and, where the native
// build has it, by bench/'s talvorin_benchrun, which forks it from a small
// program as a shell does; node's own spawn costs several milliseconds, so
// the budget is checked against the second when there is one.
//
//   node bench/web/bench.mjs [--web build-wasm/web] [--talvorin build/talvorin]
//       [--benchrun build/bench/talvorin_benchrun] [--runs 60] [--opens 10]
import path from 'node:path';
import fs from 'node:fs';
import { spawnSync } from 'node:child_process';

import { launch, options, repo, serve, settle, tempDir } from '../../tests/web/support.mjs';

const opt = options({
  web: path.join(repo, 'build-wasm/web'),
  talvorin: path.join(repo, 'build/talvorin'),
  benchrun: path.join(repo, 'build/bench/talvorin_benchrun'),
  runs: '60',
  opens: '10',
});
const runs = Number(opt.runs);
const examples = path.join(repo, 'examples');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};
const fmt = (v) => v.toFixed(2).padStart(8);

const server = await serve(path.resolve(opt.web));
const browser = await launch();
try {
  // Opening: from the start of the navigation to the program's start.
  const opens = [];
  for (let k = 0; k < Number(opt.opens); ++k) {
    const page = await browser.newPage();
    const started = Date.now();
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached', timeout: 20000 });
    opens.push(Date.now() - started);
    await page.close();
  }

  // The horn example, then the dish diameter changed back and forth: each
  // change is one recalculation, timed by the page itself (without the
  // typing delay), alternating with a native run of the same answers.
  const folder = tempDir('talvorin-web-bench-');
  for (const f of ['horn_E.txt', 'horn_H.txt']) fs.copyFileSync(path.join(examples, f), path.join(folder, f));
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.setInputFiles('#e-file', path.join(examples, 'horn_E.txt'));
  await page.setInputFiles('#h-file', path.join(examples, 'horn_H.txt'));
  await page.fill('#feed', '1');
  await page.fill('#title', 'Small pyramidal horn');
  const recalculations = [];
  const programs = [];
  const natives = [];
  const forked = [];
  const haveBenchrun = fs.existsSync(opt.benchrun);
  for (let k = -10; k < runs; ++k) {
    const dish = String(10 + (k & 1));
    const before = await page.getAttribute('#results', 'data-recalculations');
    await page.fill('#dish', dish);
    await page.waitForFunction((n) => document.getElementById('results').dataset.recalculations !== n, before);
    await settle(page);
    const native = (() => {
      const started = process.hrtime.bigint();
      const run = spawnSync(path.resolve(opt.talvorin), ['--quiet', '--dish', dish, '--feed', '1', '--title',
        'Small pyramidal horn', '--colour', '--csv', 'page.csv', 'horn_E.txt', 'horn_H.txt', 'page.svg'],
      { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
      if (run.status !== 0) throw new Error('native run failed: ' + run.stderr);
      return Number(process.hrtime.bigint() - started) / 1e6;
    })();
    let fork = NaN;
    if (haveBenchrun) {
      // One run of talvorin (and one of true, which benchrun alternates with).
      const args = ['--quiet', '--dish', dish, '--feed', '1', '--title', 'Small pyramidal horn', '--colour',
                    '--csv', 'page.csv', 'horn_E.txt', 'horn_H.txt', 'page.svg'];
      const timed = spawnSync(path.resolve(opt.benchrun), ['-n', '1', '-w', '0', '-d', folder, '--',
                              path.resolve(opt.talvorin), ...args, '--', '/bin/true'], { encoding: 'utf8' });
      const line = /^talvorin\s+([0-9.]+)/m.exec(timed.stdout);
      if (timed.status !== 0 || !line) throw new Error('talvorin_benchrun failed: ' + timed.stdout + timed.stderr);
      fork = Number(line[1]);
    }
    if (k < 0) continue; // warming up both
    forked.push(fork);
    recalculations.push(Number(await page.getAttribute('#results', 'data-milliseconds')));
    programs.push(Number(await page.getAttribute('#results', 'data-program-milliseconds')));
    natives.push(native);
  }
  // Two more feeds, then the first feed's dish changed again: one run of
  // the program each time, as with one feed.
  for (const name of ['cos4', 'cos2']) {
    await page.click('#add-feed');
    const number = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
    await page.setInputFiles('#e-file-' + number, path.join(examples, name + '_E.txt'));
    await page.setInputFiles('#h-file-' + number, path.join(examples, name + '_H.txt'));
    await settle(page);
  }
  await page.selectOption('#shown-feed', '1');
  await settle(page);
  const threeFeeds = [];
  const computed = new Set();
  for (let k = -5; k < Math.min(runs, 30); ++k) {
    const before = await page.getAttribute('#results', 'data-recalculations');
    await page.fill('#dish', String(10 + (k & 1)));
    await page.waitForFunction((n) => document.getElementById('results').dataset.recalculations !== n, before);
    await settle(page);
    if (k < 0) continue;
    threeFeeds.push(Number(await page.getAttribute('#results', 'data-milliseconds')));
    computed.add(await page.getAttribute('#results', 'data-computed'));
  }
  await page.close();

  const openMedian = median(opens);
  const openMax = Math.max(...opens);
  const recalc = median(recalculations);
  const native = median(natives);
  console.log('TALVORIN web page, ' + opens.length + ' openings, ' + runs + ' recalculations of the horn example');
  console.log('                                   median ms     max ms   budget');
  console.log('page ready after opening          ' + fmt(openMedian) + '   ' + fmt(openMax) + '   2000 ms');
  console.log('recalculation (programs and page) ' + fmt(recalc) + '   ' + fmt(Math.max(...recalculations)));
  console.log('  of which in the program         ' + fmt(median(programs)));
  console.log('the same, one of three feeds      ' + fmt(median(threeFeeds)) + '   ' + fmt(Math.max(...threeFeeds)) +
              '   (feeds run: ' + [...computed].join(', ') + ')');
  console.log('native whole run (spawned)        ' + fmt(native) + '   ' + fmt(Math.max(...natives)));
  if (haveBenchrun) {
    console.log('native whole run (forked)         ' + fmt(median(forked)) + '   ' + fmt(Math.max(...forked)));
  }
  const reference = haveBenchrun ? median(forked) : native;
  const ratio = recalc / reference;
  const ratioThree = median(threeFeeds) / reference;
  console.log('ratio recalculation / native run (' + (haveBenchrun ? 'forked' : 'spawned') + '): ' +
              ratio.toFixed(2) + ' (budget 2.00)');
  console.log('ratio with three feeds, one changed: ' + ratioThree.toFixed(2) + ' (budget 2.00)');
  console.log('page ready: ' + (openMax <= 2000 ? 'within' : 'OVER') + ' budget; recalculation: ' +
              (ratio <= 2 ? 'within' : 'OVER') + ' budget; with three feeds: ' + (ratioThree <= 2 ? 'within' : 'OVER') +
              ' budget');
} finally {
  await browser.close();
  server.close();
}
