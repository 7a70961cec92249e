// Browser tests of the web page, in the system's headless Chromium: the
// page's table, page files and CSV file are byte for byte what the native
// programs print and write for the same answers; bad answers show the
// console's messages beside the field at fault and the page goes on
// working; the comparison graph of two feeds; the page opened from the
// disk, by keyboard, on a phone-sized screen, with nothing loaded from
// elsewhere. Ends with the line "N passed, M failed".
//
//   node run-tests.mjs --web build-wasm/web --talvorin build/talvorin \
//       --nec build/talvorin-nec [--screenshot doc/web.png]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import {
  download, downloadBy, launch, openPage, options, readAnswers, repo, runNative, serve, settle, tempDir,
} from './support.mjs';

const opt = options({
  web: path.join(repo, 'build-wasm/web'),
  talvorin: path.join(repo, 'build/talvorin'),
  nec: path.join(repo, 'build/talvorin-nec'),
  screenshot: '',
});
for (const key of ['web', 'talvorin', 'nec']) opt[key] = path.resolve(opt[key]);
const examples = path.join(repo, 'examples');

let passed = 0;
let failed = 0;
let skipped = 0;
async function test(name, body) {
  try {
    await body();
    ++passed;
    console.log('ok - ' + name);
  } catch (error) {
    ++failed;
    console.log('not ok - ' + name + '\n  ' + String(error.stack || error).split('\n').join('\n  '));
  }
}
function skip(name, why) {
  ++skipped;
  console.log('skipped - ' + name + ': ' + why);
}

// The native run of the same answers, in a folder of its own holding the
// two pattern files under their own names: the quiet table, the CSV file,
// and the page in each format.
function nativeRun(eFile, hFile, answers) {
  const folder = tempDir('talvorin-web-native-');
  const e = path.basename(eFile);
  const h = path.basename(hFile);
  fs.copyFileSync(eFile, path.join(folder, e));
  fs.copyFileSync(hFile, path.join(folder, h));
  const extra = answers.options || [];
  const given = ['--dish', answers.dish, '--feed', answers.feed, '--title', answers.title,
                 answers.colour ? '--colour' : '--mono', ...extra];
  const result = { files: {} };
  for (const format of ['svg', 'eps', 'pdf']) {
    const run = runNative(opt.talvorin, ['--quiet', ...given, '--csv', 'page.csv', e, h, 'page.' + format], folder);
    assert.equal(run.status, 0, 'native run: ' + run.stderr);
    result.files[format] = fs.readFileSync(path.join(folder, 'page.' + format));
    if (format === 'svg') {
      result.table = run.stdout.toString('utf8');
      result.stderr = run.stderr.toString('utf8');
      result.files.csv = fs.readFileSync(path.join(folder, 'page.csv'));
    }
  }
  // The console dialogue, answers typed: the same table within it.
  const typed = answers.dish + '\n' + answers.feed + '\n' + answers.title + '\n' + (answers.colour ? 'y' : 'n') + '\n';
  const dialogue = runNative(opt.talvorin, [...extra, e, h, 'dialogue.eps'], folder, typed);
  assert.equal(dialogue.status, 0);
  result.dialogue = dialogue.stdout.toString('utf8');
  return result;
}

async function fillAnswers(page, answers) {
  await page.fill('#dish', answers.dish);
  await page.fill('#feed', answers.feed);
  await page.fill('#title', answers.title);
  await page.setChecked('#colour', answers.colour);
  await settle(page);
}

async function expectSameBytes(page, expected, label) {
  const table = await page.textContent('#table');
  assert.equal(table, expected.table, label + ': table');
  assert.ok(expected.dialogue.includes(table), label + ': the table as the console dialogue prints it');
  assert.equal(await page.locator('#messages li').count(), 0, label + ': no message');
  for (const format of ['svg', 'eps', 'pdf', 'csv']) {
    const got = await download(page, '#download-' + format);
    assert.ok(got.bytes.equals(expected.files[format]), label + ': ' + format + ' differs from the console program\'s');
    assert.ok(got.name.endsWith('.' + format), label + ': download name ' + got.name);
  }
  // The page shown is that SVG.
  const shownTitle = await page.locator('svg#page > title').textContent();
  const written = /<title>([^<]*)<\/title>/.exec(expected.files.svg.toString('utf8'))[1];
  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  assert.equal(shownTitle, written.replace(/&(amp|lt|gt|quot|apos);/g, (m, name) => entities[name]));
}

const server = await serve(opt.web);
const browser = await launch();
const allProblems = [];

try {
  const { page, problems } = await openPage(browser, server.url);
  allProblems.push(problems);

  // ---- The same bytes as the console, for every bundled example --------
  const horn = readAnswers(path.join(examples, 'answers.txt'));
  const cases = [
    ['horn', horn],
    ['cos2', { dish: '10', feed: '1', title: 'cos^2 feed, 10 wavelength dish', colour: false }],
    ['cos4', { dish: '12.5', feed: '0', title: 'cos^4 feed: 12.5 wavelengths, no blockage', colour: true }],
    ['cos6', { dish: '20', feed: '2', title: 'cos^6 feed (20 wavelengths) & <more>', colour: false }],
    ['waveguide', { dish: '10', feed: '1', title: 'Open circular waveguide, TE11', colour: true }],
  ];
  for (const [name, answers] of cases) {
    await test('the same bytes as the console: ' + name, async () => {
      const eFile = path.join(examples, name + '_E.txt');
      const hFile = path.join(examples, name + '_H.txt');
      const expected = nativeRun(eFile, hFile, answers);
      await page.setInputFiles('#e-file', eFile);
      await page.setInputFiles('#h-file', hFile);
      await fillAnswers(page, answers);
      await expectSameBytes(page, expected, name);
    });
  }

  await test('the same bytes as the console: the NEC-2 feed through the simulator file', async () => {
    const answers = readAnswers(path.join(examples, 'nec/dipole_reflector_answers.txt'));
    const folder = tempDir('talvorin-web-nec-');
    fs.copyFileSync(path.join(examples, 'nec/dipole_reflector.out'), path.join(folder, 'dipole_reflector.out'));
    const nec = runNative(opt.nec, ['dipole_reflector.out', 'dipole_reflector_E.txt', 'dipole_reflector_H.txt'], folder);
    assert.equal(nec.status, 0, nec.stderr.toString());
    const expected = nativeRun(path.join(folder, 'dipole_reflector_E.txt'), path.join(folder, 'dipole_reflector_H.txt'),
                               answers);
    await page.setInputFiles('#sim-file', path.join(examples, 'nec/dipole_reflector.out'));
    await fillAnswers(page, answers);
    await expectSameBytes(page, expected, 'dipole_reflector');
    // The two pattern files, as talvorin-nec writes them, and its summary.
    for (const plane of ['E', 'H']) {
      const got = await download(page, '#download-' + plane.toLowerCase());
      assert.equal(got.name, 'dipole_reflector_' + plane + '.txt');
      assert.ok(got.bytes.equals(fs.readFileSync(path.join(folder, 'dipole_reflector_' + plane + '.txt'))),
                plane + '-plane file differs from talvorin-nec\'s');
    }
    assert.equal(await page.textContent('#sim-file-message'), nec.stdout.toString().replace(/\n$/, ''));
    // Choosing pattern files again leaves the simulator's output.
    await page.setInputFiles('#e-file', path.join(examples, 'horn_E.txt'));
    await page.setInputFiles('#h-file', path.join(examples, 'horn_H.txt'));
    await fillAnswers(page, horn);
    assert.equal(await page.inputValue('#sim-file'), '');
    assert.equal(await page.getAttribute('#download-e', 'href'), null);
  });

  // ---- Bad input -------------------------------------------------------
  const hornExpected = nativeRun(path.join(examples, 'horn_E.txt'), path.join(examples, 'horn_H.txt'), horn);
  const backToHorn = async (label) => {
    await page.setInputFiles('#e-file', path.join(examples, 'horn_E.txt'));
    await page.setInputFiles('#h-file', path.join(examples, 'horn_H.txt'));
    await fillAnswers(page, horn);
    assert.equal(await page.textContent('#table'), hornExpected.table, label + ': the page works again');
    assert.equal(await page.locator('#messages li').count(), 0);
    assert.equal(await page.locator('[aria-invalid="true"]').count(), 0);
  };

  await test('a bad diameter shows the console\'s message beside it', async () => {
    await backToHorn('before');
    const bad = [
      ['#dish', '10,5', 'dish', 'Cannot read the dish diameter from "10,5": give a number of wavelengths, such as 10.5. '],
      ['#dish', '', 'dish', 'No dish diameter given: the input ended. '],
      ['#feed', 'abc', 'feed', 'Cannot read the feed diameter from "abc": give a number of wavelengths, such as 1.2. '],
    ];
    for (const [selector, value, field, message] of bad) {
      await page.fill(selector, value);
      await settle(page);
      assert.equal(await page.textContent('#' + field + '-message'), message);
      assert.equal(await page.textContent('#messages'), message);
      assert.equal(await page.getAttribute(selector, 'aria-invalid'), 'true');
      assert.equal(await page.textContent('#table'), '');
      assert.equal(await page.getAttribute('#download-svg', 'href'), null);
      // The console says the same to the same answer at its prompt.
      const typed = field === 'dish' ? value + '\n' : '10\n' + value + '\n';
      const console = runNative(opt.talvorin, ['--quiet', path.join(examples, 'horn_E.txt'),
                                               path.join(examples, 'horn_H.txt'), '/dev/null'], examples, typed);
      assert.equal(console.status, 1);
      assert.ok(console.stderr.toString().includes(message));
      await page.fill(selector, field === 'dish' ? horn.dish : horn.feed);
      await settle(page);
      assert.equal(await page.textContent('#table'), hornExpected.table);
    }
    // A warning leaves the table and shows beside its field.
    await page.fill('#feed', '12');
    await settle(page);
    assert.match(await page.textContent('#feed-message'), /^Warning: the feed \(12 wavelengths\) is as wide as the dish/);
    assert.notEqual(await page.textContent('#table'), '');
    await backToHorn('after');
  });

  await test('a file with a bad line shows the message and the line beside its input', async () => {
    const folder = tempDir('talvorin-web-bad-');
    const bad = path.join(folder, 'bad_E.txt');
    fs.writeFileSync(bad, 'E-plane with a decimal comma\nangle dB\n0 0\n5,3 0.1\n10 0.4\n180 40\n');
    await page.setInputFiles('#e-file', bad);
    await settle(page);
    const message = 'Cannot read angle and dB at line 4 of input file bad_E.txt. ';
    assert.equal(await page.textContent('#e-file-message .error'), message);
    assert.equal(await page.textContent('#e-file-message .refused-line'), 'line 4: 5,3 0.1');
    assert.equal(await page.textContent('#messages'), message);
    assert.equal(await page.textContent('#h-file-message'), '');
    assert.equal(await page.getAttribute('#e-file', 'aria-invalid'), 'true');
    assert.equal(await page.textContent('#table'), '');
    await backToHorn('after');
  });

  await test('a refused line is quoted as at most 80 printable characters', async () => {
    const folder = tempDir('talvorin-web-long-line-');
    const bad = path.join(folder, 'bad_E.txt');
    const line = '5,3 0.1\u0007 ' + 'x'.repeat(300);
    fs.writeFileSync(bad, 'E-plane\nangle dB\n0 0\n' + line + '\n10 0.4\n180 40\n');
    await page.setInputFiles('#e-file', bad);
    await settle(page);
    assert.equal(await page.textContent('#e-file-message .error'),
                 'Cannot read angle and dB at line 4 of input file bad_E.txt. ');
    const quoted = '5,3 0.1? ' + 'x'.repeat(71) + '...';
    assert.equal(await page.textContent('#e-file-message .refused-line'), 'line 4: ' + quoted);
    await backToHorn('after');
  });

  await test('a file over 16 MB is refused before it is read, and the page goes on', async () => {
    // 120 MB of NUL bytes, made in the page: a File the page must not read.
    await page.evaluate(() => {
      const big = new File([new Uint8Array(120 * 1000 * 1000)], 'zeros_E.txt');
      const transfer = new DataTransfer();
      transfer.items.add(big);
      const input = document.getElementById('e-file');
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await settle(page);
    const lines = ['Cannot open input file. ', 'Input file zeros_E.txt: File too large (over 16 MB). '];
    assert.equal(await page.textContent('#e-file-message'), lines.join(''));
    assert.equal(await page.textContent('#messages'), lines.join(''));
    assert.equal(await page.getAttribute('#e-file', 'aria-invalid'), 'true');
    assert.equal(await page.textContent('#table'), '');
    await backToHorn('after');
  });

  await test('an empty file shows the message beside its input', async () => {
    const folder = tempDir('talvorin-web-empty-');
    const empty = path.join(folder, 'empty_H.txt');
    fs.writeFileSync(empty, '');
    await page.setInputFiles('#h-file', empty);
    await settle(page);
    const message = 'Fewer than two data points in input file empty_H.txt. ';
    assert.equal(await page.textContent('#h-file-message'), message);
    assert.equal(await page.textContent('#e-file-message'), '');
    assert.equal(await page.textContent('#table'), '');
    await backToHorn('after');
  });

  await test('a file that is no simulator output shows talvorin-nec\'s message beside it', async () => {
    await page.setInputFiles('#sim-file', path.join(examples, 'horn_E.txt'));
    await settle(page);
    const folder = tempDir('talvorin-web-nec-bad-');
    fs.copyFileSync(path.join(examples, 'horn_E.txt'), path.join(folder, 'horn_E.txt'));
    const nec = runNative(opt.nec, ['horn_E.txt', 'horn_E_E.txt', 'horn_E_H.txt'], folder);
    assert.equal(nec.status, 1);
    assert.equal(await page.textContent('#sim-file-message'), nec.stderr.toString().replace(/\n$/, ''));
    assert.match(await page.textContent('#sim-file-message'), /^talvorin-nec: horn_E.txt: /);
    assert.equal(await page.textContent('#table'), '');
    assert.equal(await page.getAttribute('#download-e', 'href'), null);
    await backToHorn('after');
  });

  await test('files dropped on the feed: two pattern files, or one simulator output', async () => {
    const drop = async (names) => {
      const files = names.map((name) => ({ name: path.basename(name), text: fs.readFileSync(name, 'latin1') }));
      await page.evaluate((given) => {
        const transfer = new DataTransfer();
        for (const f of given) {
          transfer.items.add(new File([Uint8Array.from(f.text, (c) => c.charCodeAt(0))], f.name));
        }
        const box = document.getElementById('feed-set-1');
        box.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
        box.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }, files);
      await settle(page);
    };
    // The H-plane file first: told apart by the ends of their names.
    await drop([path.join(examples, 'cos2_H.txt'), path.join(examples, 'cos2_E.txt')]);
    const cos2 = nativeRun(path.join(examples, 'cos2_E.txt'), path.join(examples, 'cos2_H.txt'), horn);
    assert.equal(await page.textContent('#table'), cos2.table);
    assert.equal(await page.evaluate(() => document.getElementById('e-file').files[0].name), 'cos2_E.txt');
    await drop([path.join(examples, 'nec/dipole_reflector.out')]);
    assert.equal(await page.evaluate(() => document.getElementById('sim-file').files[0].name), 'dipole_reflector.out');
    assert.equal(await page.inputValue('#e-file'), '');
    assert.match(await page.textContent('#sim-file-message'), /^dipole_reflector.out: 1296 MHz/);
    await backToHorn('after');
  });

  await test('two files of the same name are told apart', async () => {
    const folder = tempDir('talvorin-web-same-');
    fs.mkdirSync(path.join(folder, 'e'));
    fs.mkdirSync(path.join(folder, 'h'));
    fs.copyFileSync(path.join(examples, 'horn_E.txt'), path.join(folder, 'e/pattern.txt'));
    fs.copyFileSync(path.join(examples, 'horn_H.txt'), path.join(folder, 'h/pattern.txt'));
    await page.setInputFiles('#e-file', path.join(folder, 'e/pattern.txt'));
    await page.setInputFiles('#h-file', path.join(folder, 'h/pattern.txt'));
    await settle(page);
    assert.equal(await page.textContent('#table'), hornExpected.table);
    await backToHorn('after');
  });

  // ---- Several feeds ---------------------------------------------------
  await test('the comparison graph of two feeds: two curves and their legend', async () => {
    await backToHorn('before');
    await page.click('#add-feed');
    await page.setInputFiles('#e-file-2', path.join(examples, 'cos4_E.txt'));
    await page.setInputFiles('#h-file-2', path.join(examples, 'cos4_H.txt'));
    await page.fill('#title-2', 'Ideal cos^4 feed');
    await settle(page);
    assert.equal(await page.locator('#comparison polyline.curve.total').count(), 2);
    // The best f/D of each feed is that of its CSV row of the highest total.
    const best = (csv) => {
      const rows = csv.toString().trim().split('\n').slice(1).map((l) => l.split(',').map(Number));
      return rows.reduce((a, b) => (b[3] > a[3] ? b : a));
    };
    const cos4 = nativeRun(path.join(examples, 'cos4_E.txt'), path.join(examples, 'cos4_H.txt'),
                           { ...horn, title: 'Ideal cos^4 feed' });
    const legends = await page.locator('#comparison text.legend').allTextContents();
    const hornBest = best(hornExpected.files.csv);
    const cos4Best = best(cos4.files.csv);
    assert.deepEqual(legends, [
      horn.title + ': best f/D ' + hornBest[1].toFixed(3) + ' (total ' + hornBest[3].toFixed(2) + '%)',
      'Ideal cos^4 feed: best f/D ' + cos4Best[1].toFixed(3) + ' (total ' + cos4Best[3].toFixed(2) + '%)',
    ]);
    // The first feed's table and page stay those of the first feed.
    assert.equal(await page.textContent('#table'), hornExpected.table);
    const graph = await download(page, '#download-comparison');
    assert.equal(graph.name, 'comparison.svg');
    const text = graph.bytes.toString();
    assert.equal((text.match(/<polyline class="curve total"/g) || []).length, 2);
    assert.ok(text.includes('Ideal cos^4 feed: best f/D'));
    // A bad file of the second feed shows beside it, and the first is kept.
    const folder = tempDir('talvorin-web-second-');
    fs.writeFileSync(path.join(folder, 'empty.txt'), '');
    await page.setInputFiles('#e-file-2', path.join(folder, 'empty.txt'));
    await settle(page);
    assert.equal(await page.textContent('#e-file-2-message'), 'Fewer than two data points in input file empty.txt. ');
    assert.equal(await page.textContent('#e-file-message'), '');
    assert.equal(await page.locator('#comparison polyline.curve.total').count(), 1);
    assert.equal(await page.textContent('#table'), hornExpected.table);
    await page.click('#feed-set-2 [data-role="remove"]');
    await settle(page);
    assert.equal(await page.locator('#comparison polyline.curve.total').count(), 1);
  });

  // ---- The field analysis and the receive figures -----------------------
  const help = runNative(opt.talvorin, ['--help'], repo).stdout.toString();
  if (!help.includes('--fields')) {
    skip('the field analysis and receive options', 'this talvorin has no --fields');
  } else {
    // The horn's patterns with a phase column: a feed whose phase centre
    // lies behind the reference point, so that the phase efficiency and the
    // phase centre are figures of their own.
    const phased = tempDir('talvorin-web-phased-');
    for (const plane of ['E', 'H']) {
      const lines = fs.readFileSync(path.join(examples, 'horn_' + plane + '.txt'), 'latin1').split('\n');
      const withPhase = lines.map((line) => {
        const m = /^(\d[\d.]*)\s+(\S+)\s*$/.exec(line);
        if (!m) return line;
        const phase = 360 * 0.3 * (1 - Math.cos(Number(m[1]) * Math.PI / 180));
        return m[1] + ' ' + m[2] + ' ' + phase.toFixed(2);
      });
      fs.writeFileSync(path.join(phased, 'phased_' + plane + '.txt'), withPhase.join('\n'), 'latin1');
    }
    const unitIds = ['frequency', 'dish-m', 'feed-m', 'surface-rms', 'struts', 'strut-width', 'feed-position'];
    const analysisIds = ['fields', 'noise', 'beam', 'f-over-d', 'elevation', 'sky-k', 'ground-k', 'receiver-k',
                         ...unitIds];
    const setAnalysis = async (given) => {
      for (const id of analysisIds) {
        if (id === 'fields' || id === 'noise' || id === 'beam') await page.setChecked('#' + id, Boolean(given[id]));
        else await page.fill('#' + id, given[id] || '');
      }
      await settle(page);
    };
    const asOptions = (given) => {
      const out = [];
      if (given.fields) out.push('--fields');
      if (given.noise) out.push('--noise');
      if (given.beam) out.push('--beam');
      for (const id of ['f-over-d', 'elevation', 'sky-k', 'ground-k', 'receiver-k', 'frequency', 'dish-m', 'feed-m',
                        'struts']) {
        if (given[id]) out.push('--' + id, given[id]);
      }
      // The page's lengths are millimetres where a frequency is given.
      for (const id of ['surface-rms', 'strut-width', 'feed-position']) {
        if (given[id]) out.push('--' + id + (given.frequency ? '-mm' : ''), given[id]);
      }
      return out;
    };
    const analysisCases = [
      ['horn, the field analysis', 'horn', examples, { fields: true }],
      ['horn, the field analysis at f/D 0.4', 'horn', examples, { fields: true, 'f-over-d': '0.4' }],
      ['phased horn, the receive figures', 'phased', phased,
       { noise: true, 'f-over-d': '0.45', elevation: '30', 'sky-k': '15', 'ground-k': '280', 'receiver-k': '40' }],
      ['phased horn, both tables at the default temperatures', 'phased', phased, { fields: true, noise: true }],
      ['phased horn in metres and millimetres', 'phased', phased,
       { fields: true, 'f-over-d': '0.4', frequency: '1296', 'dish-m': '2.5', 'feed-m': '0.2', 'feed-position': '-20',
         'surface-rms': '1.5', struts: '3', 'strut-width': '25' }],
      ['phased horn with the dish\'s flaws in wavelengths', 'phased', phased,
       { noise: true, 'f-over-d': '0.5', 'surface-rms': '0.03', struts: '4', 'strut-width': '0.2',
         'feed-position': '0.1' }],
    ];
    for (const [label, name, folder, given] of analysisCases) {
      await test('the field analysis as the console prints and writes it: ' + label, async () => {
        const eFile = path.join(folder, name + '_E.txt');
        const hFile = path.join(folder, name + '_H.txt');
        const answers = { ...horn, options: asOptions(given) };
        const expected = nativeRun(eFile, hFile, answers);
        assert.ok(expected.table.includes('FIELD EFFICIENCIES'), label + ': the console printed the second table');
        assert.equal(expected.table.includes('dB/K'), Boolean(given.noise), label + ': the third table');
        await page.setInputFiles('#e-file', eFile);
        await page.setInputFiles('#h-file', hFile);
        await fillAnswers(page, horn);
        try {
          await setAnalysis(given);
          await expectSameBytes(page, expected, label);
        } finally {
          await setAnalysis({});
        }
      });
    }

    await test('the beam table and the beam page as the console prints and writes them', async () => {
      const given = { beam: true, 'f-over-d': '0.4', frequency: '1296', 'dish-m': '3', 'feed-m': '0.3' };
      const eFile = path.join(phased, 'phased_E.txt');
      const hFile = path.join(phased, 'phased_H.txt');
      const answers = { ...horn, options: asOptions(given) };
      const expected = nativeRun(eFile, hFile, answers);
      assert.ok(expected.table.includes('Best gain: half-angle'), 'the console printed the beam table');
      // The beam page in each format, from the same answers.
      const folder = tempDir('talvorin-web-beam-');
      fs.copyFileSync(eFile, path.join(folder, 'phased_E.txt'));
      fs.copyFileSync(hFile, path.join(folder, 'phased_H.txt'));
      const beam = {};
      for (const format of ['svg', 'eps', 'pdf']) {
        const run = runNative(opt.talvorin, ['--quiet', '--dish', horn.dish, '--feed', horn.feed, '--title', horn.title,
                                             horn.colour ? '--colour' : '--mono', ...answers.options, '--beam-page',
                                             'beam.' + format, 'phased_E.txt', 'phased_H.txt', 'page.svg'], folder);
        assert.equal(run.status, 0, run.stderr.toString());
        assert.equal(run.stdout.toString('utf8'), expected.table, 'the beam page leaves the table as it is');
        beam[format] = fs.readFileSync(path.join(folder, 'beam.' + format));
      }
      await page.setInputFiles('#e-file', eFile);
      await page.setInputFiles('#h-file', hFile);
      await fillAnswers(page, horn);
      try {
        await setAnalysis(given);
        await expectSameBytes(page, expected, 'beam');
        for (const format of ['svg', 'eps', 'pdf']) {
          const got = await download(page, '#download-beam-' + format);
          assert.ok(got.bytes.equals(beam[format]), 'beam page: ' + format + ' differs from the console program\'s');
          assert.ok(got.name.endsWith('-beam.' + format), 'beam page download name ' + got.name);
        }
        assert.equal(await page.locator('#beam-page-frame svg#beam-page polyline').count(),
                     (beam.svg.toString('utf8').match(/<polyline /g) || []).length, 'the beam page shown is that SVG');
      } finally {
        await setAnalysis({});
      }
      // Without the beam: no beam page and nothing to download.
      assert.equal(await page.locator('svg#beam-page polyline').count(), 0);
      assert.equal(await page.getAttribute('#download-beam-svg', 'href'), null);
    });

    await test('a bad field-analysis answer shows the console\'s message beside it', async () => {
      await backToHorn('before');
      const bad = [
        ['f-over-d', { fields: true, 'f-over-d': 'abc' }],
        ['f-over-d', { noise: true, 'f-over-d': '-1' }],
        ['elevation', { noise: true, elevation: '100' }],
        ['sky-k', { noise: true, 'sky-k': '-3' }],
        ['ground-k', { noise: true, 'ground-k': 'x' }],
        ['receiver-k', { noise: true, 'receiver-k': '1 2' }],
        ['frequency', { fields: true, frequency: '0' }],
        ['dish-m', { fields: true, 'dish-m': '3' }],
        ['feed-m', { frequency: '1296', 'feed-m': '-0.1' }],
        ['surface-rms', { 'surface-rms': '-1' }],
        ['struts', { struts: '17', 'strut-width': '0.1' }],
        ['struts', { struts: '3' }],
        ['strut-width', { struts: '3', 'strut-width': '6' }],
        ['feed-position', { 'feed-position': 'near' }],
      ];
      for (const [field, given] of bad) {
        const console = runNative(opt.talvorin, ['--quiet', '--dish', horn.dish, '--feed', horn.feed, ...asOptions(given),
                                                 'horn_E.txt', 'horn_H.txt', '/dev/null'], examples);
        assert.equal(console.status, 2, field + ': the console refuses it');
        const message = console.stderr.toString().replace(/\n$/, '');
        await setAnalysis(given);
        assert.equal(await page.textContent('#' + field + '-message'), message);
        assert.equal(await page.textContent('#messages'), message);
        assert.equal(await page.getAttribute('#' + field, 'aria-invalid'), 'true');
        assert.equal(await page.textContent('#table'), '');
      }
      await setAnalysis({});
      await backToHorn('after');
    });

    // ---- The offset dish ------------------------------------------------
    const offsetIds = ['focal-length', 'clearance', 'rim-near', 'rim-far', 'feed-tilt', 'frequency', 'dish-m'];
    const setOffset = async (given) => {
      await page.setChecked('#offset', Boolean(given.offset));
      await page.setChecked('#e-plane-across', Boolean(given['e-plane-across']));
      for (const id of offsetIds) await page.fill('#' + id, given[id] || '');
      await settle(page);
    };
    // The console's options for the same answers: the page gives its
    // lengths in millimetres where a frequency is given.
    const offsetOptions = (given) => {
      const unit = given.frequency ? '-mm' : '';
      const out = [];
      if (given.frequency) out.push('--frequency', given.frequency);
      if (given['rim-near'] || given['rim-far']) {
        out.push('--offset-rim' + unit, (given['rim-near'] || '') + ',' + (given['rim-far'] || ''));
      } else {
        out.push('--offset' + unit, (given['focal-length'] || '') + ',' + (given.clearance || ''));
      }
      if (given['feed-tilt']) out.push('--feed-tilt', given['feed-tilt']);
      if (given['e-plane-across']) out.push('--e-plane-across');
      return out;
    };
    const offsetCases = [
      ['the horn on an offset dish from its parent paraboloid', 'horn', examples,
       { offset: true, 'focal-length': '6', clearance: '0.75' }],
      ['the phased horn from the rim distances in millimetres, tilted, its E-plane across', 'phased', phased,
       { offset: true, frequency: '10000', 'dish-m': '0.8', 'rim-near': '481.9', 'rim-far': '865.2',
         'feed-tilt': '50', 'e-plane-across': true }],
    ];
    for (const [label, name, folder, given] of offsetCases) {
      await test('the offset dish as the console prints and writes it: ' + label, async () => {
        const native = tempDir('talvorin-web-offset-');
        for (const plane of ['E', 'H']) {
          fs.copyFileSync(path.join(folder, name + '_' + plane + '.txt'), path.join(native, name + '_' + plane + '.txt'));
        }
        const diameters = given['dish-m'] ? ['--dish-m', given['dish-m']] : ['--dish', horn.dish];
        const console = runNative(opt.talvorin, ['--quiet', ...diameters, '--feed', horn.feed, '--title', horn.title,
                                                 horn.colour ? '--colour' : '--mono', ...offsetOptions(given),
                                                 '--csv', 'page.csv', '--offset-csv', 'offset.csv',
                                                 name + '_E.txt', name + '_H.txt', 'page.svg'], native);
        assert.equal(console.status, 0, label + ': ' + console.stderr);
        const stdout = console.stdout.toString('utf8');
        await page.setInputFiles('#e-file', path.join(folder, name + '_E.txt'));
        await page.setInputFiles('#h-file', path.join(folder, name + '_H.txt'));
        await fillAnswers(page, horn);
        try {
          await setOffset(given);
          const table = await page.textContent('#table');
          const block = await page.textContent('#offset-table');
          assert.ok(block.startsWith(' Offset dish:'), label + ': the block on its own');
          assert.ok(!table.includes('Offset dish:'), label + ': the first table without the block');
          assert.equal(table + block, stdout, label + ': the console\'s bytes');
          assert.equal(await page.locator('#messages li').count(), 0, label + ': no message');
          for (const [link, file] of [['#download-offset-csv', 'offset.csv'], ['#download-csv', 'page.csv'],
                                      ['#download-svg', 'page.svg']]) {
            const got = await download(page, link);
            assert.ok(got.bytes.equals(fs.readFileSync(path.join(native, file))), label + ': ' + file + ' differs');
          }
        } finally {
          await setOffset({});
        }
        assert.equal(await page.textContent('#offset-table'), '', label + ': no block without the offset dish');
      });
    }

    await test('a bad offset-dish answer shows the console\'s message beside it', async () => {
      await backToHorn('before');
      const bad = [
        ['focal-length', { offset: true, 'focal-length': '0', clearance: '1' }],
        ['focal-length', { offset: true }],
        ['rim-near', { offset: true, 'rim-near': '5', 'rim-far': '5' }],
        ['rim-near', { offset: true, 'rim-near': '1', 'rim-far': '2' }],
        ['feed-tilt', { offset: true, 'focal-length': '6', clearance: '1', 'feed-tilt': '200' }],
        ['frequency', { offset: true, frequency: '-1', 'focal-length': '600', clearance: '1' }],
      ];
      for (const [field, given] of bad) {
        const console = runNative(opt.talvorin, ['--quiet', '--dish', horn.dish, '--feed', horn.feed,
                                                 ...offsetOptions(given), 'horn_E.txt', 'horn_H.txt', '/dev/null'],
                                  examples);
        assert.equal(console.status, 2, field + ': the console refuses it');
        const message = console.stderr.toString().replace(/\n$/, '');
        await setOffset(given);
        assert.equal(await page.textContent('#' + field + '-message'), message);
        assert.equal(await page.textContent('#messages'), message);
        assert.equal(await page.getAttribute('#' + field, 'aria-invalid'), 'true');
        assert.equal(await page.textContent('#table'), '');
        assert.equal(await page.textContent('#offset-table'), '');
      }
      await setOffset({});
      await backToHorn('after');
    });

    await test('the comparison graph with the field analysis: each feed\'s aperture curve from its CSV', async () => {
      await backToHorn('before');
      await setAnalysis({ fields: true });
      await page.click('#add-feed');
      const second = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
      try {
        await page.setInputFiles('#e-file-' + second, path.join(phased, 'phased_E.txt'));
        await page.setInputFiles('#h-file-' + second, path.join(phased, 'phased_H.txt'));
        await page.fill('#title-' + second, 'Phased horn');
        await settle(page);
        const graph = (await download(page, '#download-comparison')).bytes.toString();
        // The plot's frame, f/D 0.25 to 1 across and 0 to 100% up.
        const frame = /<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" fill="none" stroke="black"\/>/
          .exec(graph).slice(1).map(Number);
        const [left, top, width, height] = frame;
        const curves = [...graph.matchAll(/<polyline class="curve aperture" data-feed="(\d+)"[^>]* points="([^"]*)"/g)];
        assert.deepEqual(curves.map((c) => c[1]), ['1', second]);
        const native = [
          nativeRun(path.join(examples, 'horn_E.txt'), path.join(examples, 'horn_H.txt'),
                    { ...horn, options: ['--fields'] }),
          nativeRun(path.join(phased, 'phased_E.txt'), path.join(phased, 'phased_H.txt'),
                    { ...horn, title: 'Phased horn', options: ['--fields'] }),
        ];
        curves.forEach((curve, k) => {
          const lines = native[k].files.csv.toString().trim().split('\n');
          const header = lines[0].split(',');
          const fd = header.indexOf('f_over_D');
          const aperture = header.indexOf('aperture_pct');
          assert.ok(aperture > 0, 'the CSV file has the aperture column');
          const points = curve[2].split(' ').map((p) => p.split(',').map(Number));
          assert.equal(points.length, lines.length - 1);
          lines.slice(1).forEach((line, row) => {
            const values = line.split(',').map(Number);
            const x = left + (values[fd] - 0.25) / 0.75 * width;
            const y = top + height - values[aperture] / 100 * height;
            assert.ok(Math.abs(points[row][0] - x) < 0.006 && Math.abs(points[row][1] - y) < 0.006,
                      'feed ' + (k + 1) + ' row ' + row + ': ' + points[row] + ' is not ' + x + ',' + y);
          });
        });
        const legends = await page.locator('#comparison text.legend').allTextContents();
        assert.equal(legends.length, 2);
        assert.match(legends[1], /^Phased horn: best f\/D [\d.]+ \(total [\d.]+%\); aperture best at f\/D [\d.]+$/);
      } finally {
        await page.click('#feed-set-' + second + ' [data-role="remove"]');
        await setAnalysis({});
      }
      assert.equal(await page.locator('#comparison polyline.curve.aperture').count(), 0);
    });
  }

  // ---- For everyone ----------------------------------------------------
  await test('every control has a label, and the page works by keyboard', async () => {
    const unlabelled = await page.evaluate(() => Array.from(document.querySelectorAll('input, button, select, textarea'))
      .filter((c) => !(c.labels && c.labels.length) && !c.getAttribute('aria-label') && c.textContent.trim() === '')
      .map((c) => c.id || c.outerHTML));
    assert.deepEqual(unlabelled, []);
    for (const id of ['e-file', 'h-file', 'sim-file', 'dish', 'feed', 'title', 'colour', 'fields', 'f-over-d', 'noise',
                      'elevation', 'sky-k', 'ground-k', 'receiver-k', 'frequency', 'dish-m', 'feed-m', 'surface-rms',
                      'struts', 'strut-width', 'feed-position', 'offset', 'focal-length', 'clearance', 'rim-near',
                      'rim-far', 'feed-tilt', 'e-plane-across', 'offset-table', 'download-offset-csv', 'beam',
                      'beam-page', 'download-beam-svg', 'download-beam-eps', 'download-beam-pdf', 'table', 'page',
                      'messages', 'add-feed',
                      'comparison', 'download-eps', 'download-pdf', 'download-svg', 'download-csv', 'download-e',
                      'download-h']) {
      assert.equal(await page.locator('#' + id).count(), 1, 'one element of id ' + id);
    }
    // Tab from the title reaches the dish diameter; typing there recalculates.
    await page.focus('#title');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'dish');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('12');
    await settle(page);
    const twelve = nativeRun(path.join(examples, 'horn_E.txt'), path.join(examples, 'horn_H.txt'), { ...horn, dish: '12' });
    assert.equal(await page.textContent('#table'), twelve.table);
    await page.keyboard.press('Control+A');
    await page.keyboard.type(horn.dish);
    // Space on the colour box, Enter on the add-feed button.
    await page.focus('#colour');
    await page.keyboard.press('Space');
    await settle(page);
    assert.equal(await page.isChecked('#colour'), !horn.colour);
    await page.keyboard.press('Space');
    await page.focus('#add-feed');
    await page.keyboard.press('Enter');
    await settle(page);
    const added = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'e-file-' + added);
    await page.focus('#feed-set-' + added + ' [data-role="remove"]');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await page.locator('#feed-set-' + added).count(), 0);
    // A download link is followed with Enter.
    const csv = await downloadBy(page, async () => {
      await page.focus('#download-csv');
      await page.keyboard.press('Enter');
    });
    assert.ok(csv.bytes.equals(hornExpected.files.csv));
  });

  if (opt.screenshot) {
    await test('a screenshot of the page with the horn example', async () => {
      await backToHorn('screenshot');
      await page.setViewportSize({ width: 1280, height: 1000 });
      await page.evaluate(() => document.activeElement.blur());
      await page.screenshot({ path: path.resolve(opt.screenshot), fullPage: true });
    });
  }
  await page.close();

  await test('readable on a phone-sized screen', async () => {
    const phone = await browser.newPage({ viewport: { width: 375, height: 740 }, deviceScaleFactor: 2 });
    await phone.goto(server.url);
    await phone.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await phone.setInputFiles('#e-file', path.join(examples, 'horn_E.txt'));
    await phone.setInputFiles('#h-file', path.join(examples, 'horn_H.txt'));
    await phone.fill('#dish', horn.dish);
    await phone.fill('#feed', horn.feed);
    await settle(phone);
    const widths = await phone.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      svg: document.getElementById('page').getBoundingClientRect().width,
      dish: document.getElementById('dish').getBoundingClientRect().right,
    }));
    assert.ok(widths.page <= 375, 'no sideways scrolling: ' + widths.page);
    assert.ok(widths.svg > 300 && widths.svg <= 375, 'the page drawing fits: ' + widths.svg);
    assert.ok(widths.dish <= 375);
    await phone.close();
  });

  await test('opened from the disk', async () => {
    const url = pathToFileURL(path.join(opt.web, 'index.html')).href;
    const { page: disk, problems: diskProblems } = await openPage(browser, url);
    await disk.setInputFiles('#e-file', path.join(examples, 'horn_E.txt'));
    await disk.setInputFiles('#h-file', path.join(examples, 'horn_H.txt'));
    await fillAnswers(disk, horn);
    assert.equal(await disk.textContent('#table'), hornExpected.table);
    const svg = await download(disk, '#download-svg');
    assert.ok(svg.bytes.equals(hornExpected.files.svg));
    assert.deepEqual(diskProblems, []);
    await disk.close();
  });

  await test('nothing is loaded from elsewhere and no error is logged', async () => {
    assert.deepEqual(allProblems.flat(), []);
    // Every file of the folder is the page's own; none names another site.
    for (const name of fs.readdirSync(opt.web)) {
      if (!/\.(html|js|css)$/.test(name)) continue;
      const text = fs.readFileSync(path.join(opt.web, name), 'utf8');
      const sites = (text.match(/(?:src|href)\s*=\s*["']https?:\/\/[^"']*/g) || []);
      assert.deepEqual(sites, [], name);
    }
  });
} finally {
  await browser.close();
  server.close();
}

console.log(passed + ' passed, ' + failed + ' failed' + (skipped ? ', ' + skipped + ' skipped' : ''));
process.exit(failed === 0 ? 0 : 1);
