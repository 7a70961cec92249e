// Browser tests of the web page, in the system's headless Chromium: the
// page's table, page files and CSV file are byte for byte what the native
// programs print and write for the same answers; bad answers show the
// console's messages beside the field at fault and the page goes on
// working; several feeds, each with its own results, on the comparison
// graph; every simulator's text format through the simulator box; the
// feed's pattern plot; nothing cut off at a desktop's and a phone's width;
// the page opened from the disk, by keyboard, with nothing loaded from
// elsewhere. Ends with the line "N passed, M failed".
//
//   node run-tests.mjs --web build-wasm/web --talvorin build/talvorin \
//       --nec build/talvorin-nec --import build/talvorin-import \
//       --feed-files build-web-native/write_feed_files [--screenshot doc/web.png]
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
  import: path.join(repo, 'build/talvorin-import'),
  'feed-files': path.join(repo, 'build-web-native/write_feed_files'),
  screenshot: '',
});
for (const key of ['web', 'talvorin', 'nec', 'import', 'feed-files']) opt[key] = path.resolve(opt[key]);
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

  await test('a file that is no simulator output shows talvorin-import\'s message beside it', async () => {
    await page.setInputFiles('#sim-file', path.join(examples, 'horn_E.txt'));
    await settle(page);
    const folder = tempDir('talvorin-web-sim-bad-');
    fs.copyFileSync(path.join(examples, 'horn_E.txt'), path.join(folder, 'horn_E.txt'));
    const native = runNative(opt.import, ['horn_E.txt', 'horn_E_E.txt', 'horn_E_H.txt'], folder);
    assert.equal(native.status, 1);
    assert.equal(await page.textContent('#sim-file-message'), native.stderr.toString().replace(/\n$/, ''));
    assert.match(await page.textContent('#sim-file-message'), /^talvorin-import: horn_E.txt: is not a far-field file/);
    assert.equal(await page.textContent('#table'), '');
    assert.equal(await page.getAttribute('#download-e', 'href'), null);
    await backToHorn('after');
  });

  // Drops files on the first feed's box, as a file manager would.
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

  await test('files dropped on the feed: two pattern files, or one simulator output', async () => {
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

  // ---- Every simulator's text format, and the feed's pattern ------------
  const feedFiles = tempDir('talvorin-web-feed-files-');
  const written = runNative(opt['feed-files'], [feedFiles], repo);
  assert.equal(written.status, 0, 'write_feed_files: ' + written.stderr);
  const formatFiles = written.stdout.toString().trim().split('\n');
  for (const name of formatFiles.filter((n) => !n.endsWith('.h5'))) {
    await test('a simulator\'s file through the simulator box, as talvorin-import converts it: ' + name, async () => {
      const folder = tempDir('talvorin-web-import-');
      fs.copyFileSync(path.join(feedFiles, name), path.join(folder, name));
      const stem = name.replace(/\.[^.]*$/, '');
      const converted = runNative(opt.import, [name, stem + '_E.txt', stem + '_H.txt'], folder);
      assert.equal(converted.status, 0, converted.stderr.toString());
      const expected = nativeRun(path.join(folder, stem + '_E.txt'), path.join(folder, stem + '_H.txt'), horn);
      await page.setInputFiles('#sim-file', path.join(feedFiles, name));
      await fillAnswers(page, horn);
      assert.equal(await page.textContent('#table'), expected.table, name + ': table');
      assert.equal(await page.textContent('#sim-file-message'), converted.stdout.toString().replace(/\n$/, ''));
      for (const plane of ['E', 'H']) {
        const got = await download(page, '#download-' + plane.toLowerCase());
        assert.equal(got.name, stem + '_' + plane + '.txt');
        assert.ok(got.bytes.equals(fs.readFileSync(path.join(folder, stem + '_' + plane + '.txt'))),
                  name + ': the ' + plane + '-plane file differs from talvorin-import\'s');
      }
      const csv = await download(page, '#download-csv');
      assert.ok(csv.bytes.equals(expected.files.csv), name + ': CSV file');
      // Dropped on the feed's box, it is taken as a simulator's file too.
      await backToHorn('before the drop');
      await drop([path.join(feedFiles, name)]);
      assert.equal(await page.evaluate(() => document.getElementById('sim-file').files[0].name), name);
      assert.equal(await page.inputValue('#e-file'), '');
      assert.equal(await page.textContent('#table'), expected.table, name + ': table of the dropped file');
      await backToHorn('after');
    });
  }

  await test('an HDF5 file in the simulator box says to convert it on the computer', async () => {
    let hdf5 = path.join(feedFiles, 'horn.h5');
    if (!formatFiles.includes('horn.h5')) {
      // Built without the HDF5 library: the signature and a little more.
      hdf5 = path.join(feedFiles, 'signature.h5');
      fs.writeFileSync(hdf5, Buffer.concat([Buffer.from([0x89, 0x48, 0x44, 0x46, 0x0d, 0x0a, 0x1a, 0x0a]),
                                            Buffer.alloc(504)]));
    }
    await page.setInputFiles('#sim-file', hdf5);
    await fillAnswers(page, horn);
    const message = 'This page cannot read HDF5 files (openEMS\'s far field). Convert the file with talvorin-import ' +
      'on your computer, then choose the two pattern files it writes.';
    assert.equal(await page.textContent('#sim-file-message'), message);
    assert.equal(await page.textContent('#messages'), message);
    assert.equal(await page.textContent('#table'), '');
    assert.equal(await page.getAttribute('#download-e', 'href'), null);
    await backToHorn('after');
  });

  // The points of a pattern file's data lines (a digit first): angle,
  // level, and the phase where there is a third number.
  const dataLines = (file) => fs.readFileSync(file, 'latin1').split('\n').map((l) => l.replace(/\r$/, ''))
    .filter((l) => /^\d/.test(l)).map((l) => l.trim().split(/\s+/).map(Number));
  // An axis of the plot from its ticks: value to coordinate.
  const axisOf = (svg, kind, coordinate) => {
    const ticks = [...svg.matchAll(new RegExp('<line class="tick ' + kind + '" data-value="([-\\d.]+)" x1="([-\\d.]+)" ' +
                                              'y1="([-\\d.]+)"', 'g'))]
      .map((m) => ({ value: Number(m[1]), at: Number(coordinate === 'x' ? m[2] : m[3]) }));
    assert.ok(ticks.length >= 2, 'ticks of the ' + kind + ' axis');
    const [a, b] = [ticks[0], ticks[ticks.length - 1]];
    return (value) => a.at + (value - a.value) / (b.value - a.value) * (b.at - a.at);
  };
  const curvePoints = (svg, cls) => {
    const m = new RegExp('<polyline class="curve ' + cls + '"[^>]* points="([^"]*)"').exec(svg);
    assert.ok(m, 'a curve ' + cls);
    return m[1].split(' ').map((p) => p.split(',').map(Number));
  };

  await test('the pattern plot: each file\'s own points, levels in dB, and the phases when the files have them', async () => {
    await backToHorn('before');
    const plot = await download(page, '#download-pattern-svg');
    assert.equal(plot.name, 'horn_pattern.svg');
    const svg = plot.bytes.toString();
    // The plot shown is the one downloaded.
    const shownPolylines = await page.locator('#pattern-plot polyline.curve').count();
    assert.equal(shownPolylines, 2);
    assert.ok(!svg.includes('class="curve phase'), 'no phase curve: the horn\'s files carry none');
    const x = axisOf(svg, 'angle', 'x');
    const y = axisOf(svg, 'level', 'y');
    assert.ok(Math.abs(x(180) - x(0)) > 300, 'the angle axis spans 0 to 180 degrees');
    for (const plane of ['e', 'h']) {
      const points = curvePoints(svg, 'level ' + plane);
      const lines = dataLines(path.join(examples, 'horn_' + plane.toUpperCase() + '.txt'));
      assert.equal(points.length, lines.length, plane + ': one point per data line');
      lines.forEach(([angle, level], k) => {
        assert.ok(Math.abs(points[k][0] - x(angle)) <= 0.5 && Math.abs(points[k][1] - y(-level)) <= 0.5,
                  plane + ' line ' + k + ': ' + points[k] + ' is not at ' + angle + ' degrees, ' + -level + ' dB');
      });
    }
    // A feed with phases: both phases on the second axis.
    const phasedFolder = tempDir('talvorin-web-pattern-phase-');
    for (const plane of ['E', 'H']) {
      const text = fs.readFileSync(path.join(examples, 'horn_' + plane + '.txt'), 'latin1').split('\n')
        .map((l) => (/^\d/.test(l) ? l.trim() + ' ' + (-20 - 0.5 * Number(l.trim().split(/\s+/)[0])).toFixed(1) : l));
      fs.writeFileSync(path.join(phasedFolder, 'phase_' + plane + '.txt'), text.join('\n'), 'latin1');
    }
    await page.setInputFiles('#e-file', path.join(phasedFolder, 'phase_E.txt'));
    await page.setInputFiles('#h-file', path.join(phasedFolder, 'phase_H.txt'));
    await settle(page);
    const phased = (await download(page, '#download-pattern-svg')).bytes.toString();
    const p = axisOf(phased, 'phase', 'y');
    for (const plane of ['e', 'h']) {
      const points = curvePoints(phased, 'phase ' + plane);
      const lines = dataLines(path.join(phasedFolder, 'phase_' + plane.toUpperCase() + '.txt'));
      assert.equal(points.length, lines.length);
      lines.forEach(([angle, , phase], k) => {
        assert.ok(Math.abs(points[k][1] - p(phase)) <= 0.5, plane + ' phase line ' + k + ': ' + points[k]);
      });
    }
    await backToHorn('after');
  });

  await test('the default of every field that has one is shown in it', async () => {
    const placeholders = await page.evaluate(() => ['elevation', 'sky-k', 'ground-k', 'receiver-k']
      .map((id) => document.getElementById(id).placeholder));
    assert.deepEqual(placeholders, ['90', '10', '290', '40']);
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
    // The new feed is the one shown; the first feed's table is there again
    // once it is chosen.
    assert.equal(await page.inputValue('#shown-feed'), '2');
    assert.equal(await page.textContent('#table'), cos4.table);
    await page.selectOption('#shown-feed', '1');
    await settle(page);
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

    // Three feeds, each with its own answers: the horn; the ideal cos^4
    // feed on another dish in mono with the receive figures; the NEC-2
    // dipole on a third dish. (With the field analysis, the dipole's
    // phase_at_reference_pct differs from the Linux program's in the last
    // digit on some rows, as the web build's elementary functions may: see
    // doc/platforms.md.)
    const necFolder = tempDir('talvorin-web-three-');
    fs.copyFileSync(path.join(examples, 'nec/dipole_reflector.out'), path.join(necFolder, 'dipole_reflector.out'));
    assert.equal(runNative(opt.nec, ['dipole_reflector.out', 'dipole_reflector_E.txt', 'dipole_reflector_H.txt'],
                           necFolder).status, 0);
    const three = [
      { number: '1', title: horn.title, answers: horn, given: {},
        e: path.join(examples, 'horn_E.txt'), h: path.join(examples, 'horn_H.txt') },
      { title: 'Ideal cos^4 feed', answers: { dish: '12.5', feed: '0.8', colour: false }, given: { noise: true, 'f-over-d': '0.4', elevation: '30' },
        e: path.join(examples, 'cos4_E.txt'), h: path.join(examples, 'cos4_H.txt') },
      { title: 'NEC-2 dipole and reflector', answers: { dish: '8', feed: '0.6', colour: true },
        given: {}, sim: path.join(examples, 'nec/dipole_reflector.out'),
        e: path.join(necFolder, 'dipole_reflector_E.txt'), h: path.join(necFolder, 'dipole_reflector_H.txt') },
    ];
    const nativeOf = (f) => nativeRun(f.e, f.h, { ...f.answers, title: f.title, options: asOptions(f.given) });
    const choose = async (number) => {
      await page.selectOption('#shown-feed', number);
      await settle(page);
    };
    const computed = async () => page.getAttribute('#results', 'data-computed');
    const setUpThree = async () => {
      await backToHorn('before');
      for (const f of three.slice(1)) {
        await page.click('#add-feed');
        await settle(page);
        // An added feed takes the lowest number no other feed has.
        f.number = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
        assert.equal(await page.inputValue('#shown-feed'), f.number, 'the feed added is the one shown');
        if (f.sim) {
          await page.setInputFiles('#sim-file-' + f.number, f.sim);
        } else {
          await page.setInputFiles('#e-file-' + f.number, f.e);
          await page.setInputFiles('#h-file-' + f.number, f.h);
        }
        await page.fill('#title-' + f.number, f.title);
        await page.fill('#dish', f.answers.dish);
        await page.fill('#feed', f.answers.feed);
        await page.setChecked('#colour', f.answers.colour);
        await setAnalysis(f.given);
      }
    };
    const removeAdded = async () => {
      const added = page.locator('#more-feeds fieldset.feed [data-role="remove"]');
      while (await added.count() > 0) await added.last().click();
      await settle(page);
      await setAnalysis({});
    };

    await test('three feeds: each one\'s own table, CSV file and page, chosen with shown-feed', async () => {
      await setUpThree();
      try {
        assert.deepEqual(await page.locator('#shown-feed option').allTextContents(), three.map((f) => f.title));
        for (const f of three) {
          await choose(f.number);
          assert.equal(await computed(), '', 'choosing a feed runs nothing again');
          assert.equal(await page.inputValue('#dish'), f.answers.dish, 'the controls hold the feed\'s own answers');
          assert.equal(await page.isChecked('#noise'), Boolean(f.given.noise));
          await expectSameBytes(page, nativeOf(f), f.title);
        }
        // A change to one feed runs that feed again, and no other.
        const [, second, third] = three.map((f) => f.number);
        await page.fill('#title-' + second, 'Ideal cos^4 feed, renamed');
        await settle(page);
        assert.equal(await computed(), second);
        assert.equal(await page.inputValue('#shown-feed'), third);
        await page.fill('#dish', '9');
        await settle(page);
        assert.equal(await computed(), third);
        assert.equal(await page.textContent('#table'), nativeOf({ ...three[2], answers: { ...three[2].answers, dish: '9' } }).table);
        await choose(second);
        assert.equal(await page.textContent('#table'), nativeOf({ ...three[1], title: 'Ideal cos^4 feed, renamed' }).table);
        // The messages shown are the shown feed's own.
        await page.fill('#dish', 'abc');
        await settle(page);
        assert.equal(await computed(), second);
        assert.match(await page.textContent('#messages'), /^Cannot read the dish diameter from "abc"/);
        await choose('1');
        assert.equal(await page.locator('#messages li').count(), 0);
        assert.equal(await page.textContent('#dish-message'), '');
        assert.equal(await page.textContent('#table'), hornExpected.table);
      } finally {
        await removeAdded();
      }
    });

    await test('removing the second feed leaves the first and the third, on the graph and in shown-feed', async () => {
      await setUpThree();
      try {
        const [, second, third] = three.map((f) => f.number);
        await choose(second);
        await page.click('#remove-feed');
        await settle(page);
        assert.equal(await page.locator('#feed-set-' + second).count(), 0);
        assert.deepEqual(await page.locator('#shown-feed option').evaluateAll((o) => o.map((x) => x.value)), ['1', third]);
        assert.equal(await page.inputValue('#shown-feed'), '1');
        assert.equal(await page.textContent('#table'), hornExpected.table);
        const curves = await page.locator('#comparison polyline.curve.total').evaluateAll((c) => c.map((x) => x.dataset.feed));
        assert.deepEqual(curves, ['1', third]);
        const legends = await page.locator('#comparison text.legend').allTextContents();
        assert.equal(legends.length, 2);
        assert.ok(legends[1].startsWith('NEC-2 dipole and reflector: best f/D'), legends[1]);
        assert.equal(await computed(), '', 'nothing is run again');
        // The first feed's box stays: it is not removed.
        assert.equal(await page.isDisabled('#remove-feed'), true);
        await choose(third);
        await expectSameBytes(page, nativeOf(three[2]), 'the third feed after the removal');
        // A feed added now takes the number of the one removed.
        await page.click('#add-feed');
        await settle(page);
        assert.equal(await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed'), second);
        assert.equal(await page.inputValue('#shown-feed'), second);
      } finally {
        await removeAdded();
      }
    });

    await test('the comparison graph: one colour per feed on all its curves, one dash style per quantity', async () => {
      await setUpThree();
      try {
        for (const f of three) {
          await choose(f.number);
          await setAnalysis({ ...f.given, fields: true });
        }
        const svg = (await download(page, '#download-comparison')).bytes.toString();
        const attribute = (tag, name) => (new RegExp(' ' + name + '="([^"]*)"').exec(tag) || [null, ''])[1];
        const curves = [...svg.matchAll(/<polyline class="curve (\w+)" data-feed="(\d+)"[^>]*>/g)]
          .map((m) => ({ quantity: m[1], feed: m[2], colour: attribute(m[0], 'stroke'),
                         dash: attribute(m[0], 'stroke-dasharray') }));
        const okabeIto = ['#000000', '#E69F00', '#56B4E9', '#009E73', '#F0E442', '#0072B2', '#D55E00', '#CC79A7'];
        assert.equal(curves.length, 6, 'a total and an aperture curve for each feed');
        const colours = [];
        for (const number of three.map((f) => f.number)) {
          const own = curves.filter((c) => c.feed === number);
          assert.deepEqual(own.map((c) => c.quantity), ['total', 'aperture']);
          assert.equal(own[0].colour, own[1].colour, 'feed ' + number + ': one colour');
          assert.ok(okabeIto.includes(own[0].colour), own[0].colour);
          colours.push(own[0].colour);
          assert.equal(own[0].dash, '', 'the total is solid');
          assert.notEqual(own[1].dash, '', 'the aperture efficiency is dashed');
        }
        assert.equal(new Set(colours).size, 3, 'the feeds\' colours differ');
        // The legend: each feed's colour by its title, and the line styles.
        for (const number of three.map((f) => f.number)) {
          const swatch = new RegExp('<rect class="swatch" data-feed="' + number + '"[^>]* fill="([^"]+)"').exec(svg);
          assert.equal(swatch[1], curves.find((c) => c.feed === number).colour);
        }
        const keys = [...svg.matchAll(/<line class="key-line (\w+)"[^>]*>\s*<text class="key"[^>]*>([^<]*)</g)]
          .map((m) => ({ quantity: m[1], dash: attribute(m[0].split('<text')[0], 'stroke-dasharray'), text: m[2] }));
        assert.deepEqual(keys.map((k) => k.quantity), ['total', 'aperture']);
        assert.equal(keys[0].dash, '');
        assert.equal(keys[1].dash, curves[1].dash);
        assert.match(keys[0].text, /Colour: the feed; line: the quantity, solid: total efficiency/);
        assert.match(keys[1].text, /dashed: aperture efficiency/);
        // Eight feeds: eight colours.
        for (let k = 0; k < 5; ++k) {
          await page.click('#add-feed');
          const number = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
          await page.setInputFiles('#e-file-' + number, path.join(examples, 'horn_E.txt'));
          await page.setInputFiles('#h-file-' + number, path.join(examples, 'horn_H.txt'));
        }
        await settle(page);
        const eight = await page.locator('#comparison polyline.curve.total').evaluateAll((c) => c.map((x) => x.getAttribute('stroke')));
        assert.equal(eight.length, 8);
        assert.equal(new Set(eight).size, 8, 'eight feeds, eight colours: ' + eight);
      } finally {
        await removeAdded();
      }
    });

    await test('each feed\'s beam page, chosen with shown-feed, and its gain dotted on the comparison', async () => {
      await backToHorn('before');
      await setAnalysis({ beam: true });
      await page.click('#add-feed');
      const second = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
      try {
        await page.setInputFiles('#e-file-' + second, path.join(examples, 'cos4_E.txt'));
        await page.setInputFiles('#h-file-' + second, path.join(examples, 'cos4_H.txt'));
        await page.fill('#title-' + second, 'Ideal cos^4 feed');
        await settle(page);
        for (const [number, name, title] of [['1', 'horn', horn.title], [second, 'cos4', 'Ideal cos^4 feed']]) {
          await choose(number);
          const folder = tempDir('talvorin-web-beam-feed-');
          for (const plane of ['E', 'H']) {
            fs.copyFileSync(path.join(examples, name + '_' + plane + '.txt'), path.join(folder, name + '_' + plane + '.txt'));
          }
          const native = runNative(opt.talvorin, ['--quiet', '--dish', horn.dish, '--feed', horn.feed, '--title', title,
                                                  '--colour', '--beam', '--beam-page', 'beam.svg', name + '_E.txt',
                                                  name + '_H.txt', 'page.svg'], folder);
          assert.equal(native.status, 0, native.stderr.toString());
          assert.equal(await page.textContent('#table'), native.stdout.toString(), name + ': table');
          const got = await download(page, '#download-beam-svg');
          assert.ok(got.bytes.equals(fs.readFileSync(path.join(folder, 'beam.svg'))), name + ': beam page');
        }
        const svg = (await download(page, '#download-comparison')).bytes.toString();
        const attribute = (tag, name) => (new RegExp(' ' + name + '="([^"]*)"').exec(tag) || [null, ''])[1];
        for (const number of ['1', second]) {
          const tags = [...svg.matchAll(new RegExp('<polyline class="curve (\\w+)" data-feed="' + number + '"[^>]*>', 'g'))];
          const byQuantity = Object.fromEntries(tags.map((m) => [m[1], m[0]]));
          assert.ok(byQuantity.gain, 'feed ' + number + ': a gain curve');
          assert.equal(attribute(byQuantity.gain, 'stroke'), attribute(byQuantity.total, 'stroke'));
          assert.equal(attribute(byQuantity.gain, 'stroke-dasharray'), '1.5 3', 'the gain is dotted');
        }
        assert.match(svg, /<text class="key"[^>]*>line: dotted: gain in dBi, on the right-hand axis/);
        assert.ok(/<line class="tick gain"/.test(svg), 'the gain has an axis of its own');
      } finally {
        await removeAdded();
      }
    });

    // No element of the results is wider than its box, but the table rows
    // in their own scrolling box; the lines under the tables wrap.
    const checkWidths = async (label) => {
      const found = await page.evaluate(() => {
        const results = document.getElementById('results');
        const box = results.getBoundingClientRect();
        const wide = [];
        for (const el of results.querySelectorAll('*')) {
          if (el.closest('svg') && el.tagName.toLowerCase() !== 'svg') continue;
          const r = el.getBoundingClientRect();
          if (r.width === 0 && r.height === 0) continue;
          const name = el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + (el.className && typeof el.className === 'string' ? '.' + el.className : '');
          if (r.left < box.left - 0.5 || r.right > box.right + 0.5) wide.push(name + ' outside the results');
          const parent = el.parentElement.getBoundingClientRect();
          if (r.right > parent.right + 0.5) wide.push(name + ' wider than its box');
          if (!el.matches('#table pre.rows') && el.scrollWidth > el.clientWidth + 1 && el.clientWidth > 0) {
            wide.push(name + ' cut off: ' + el.scrollWidth + ' in ' + el.clientWidth);
          }
        }
        const notes = Array.from(document.querySelectorAll('#table p.note')).map((p) => p.textContent.trim());
        const rows = Array.from(document.querySelectorAll('#table pre.rows'));
        return {
          wide,
          notes,
          page: document.documentElement.scrollWidth,
          rowsScroll: rows.some((r) => r.scrollWidth > r.clientWidth),
          rowsStyle: rows.map((r) => getComputedStyle(r).overflowX),
        };
      });
      assert.deepEqual(found.wide, [], label);
      assert.ok(found.page <= (await page.viewportSize()).width, label + ': no sideways scrolling of the page');
      assert.ok(found.rowsStyle.every((s) => s === 'auto'), label + ': the rows scroll in their box');
      return found;
    };

    await test('nothing in the results is cut off, at 1280 px and at 390 px', async () => {
      await page.setInputFiles('#e-file', path.join(phased, 'phased_E.txt'));
      await page.setInputFiles('#h-file', path.join(phased, 'phased_H.txt'));
      await fillAnswers(page, horn);
      await setAnalysis({ noise: true, 'f-over-d': '0.45' });
      // A second feed, so that the choice of the feed shown is there too.
      await page.click('#add-feed');
      const second = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
      await page.setInputFiles('#e-file-' + second, path.join(examples, 'horn_E.txt'));
      await page.setInputFiles('#h-file-' + second, path.join(examples, 'horn_H.txt'));
      try {
        await settle(page);
        await choose('1');
        try {
          for (const width of [1280, 390]) {
            await page.setViewportSize({ width, height: 900 });
            await page.waitForTimeout(50);
            const found = await checkWidths(width + ' px');
            assert.ok(found.notes.some((n) => /^ ?Best G\/T: .* at half-angle \d+ degrees .*; the best for aperture efficiency is \d+ degrees/m.test(n)),
                      'the longest lines are there: ' + found.notes.join(' | '));
            assert.ok(found.notes.some((n) => /^ ?Your dish, f\/D 0.45 .*phase centre .* G\/T/m.test(n)));
            if (width === 390) assert.ok(found.rowsScroll, 'on a phone the rows scroll in their box');
          }
        } finally {
          await page.setViewportSize({ width: 1280, height: 900 });
        }
      } finally {
        await removeAdded();
      }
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
                      'download-h', 'shown-feed', 'remove-feed', 'pattern-plot', 'download-pattern-svg']) {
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
    await test('a screenshot of the page with three feeds, the horn shown', async () => {
      await backToHorn('screenshot');
      const added = [];
      for (const [title, files] of [['Ideal cos^4 feed', { e: 'cos4_E.txt', h: 'cos4_H.txt' }],
                                    ['NEC-2 dipole and reflector', { sim: 'nec/dipole_reflector.out' }]]) {
        await page.click('#add-feed');
        const number = await page.locator('#more-feeds fieldset.feed').last().getAttribute('data-feed');
        added.push(number);
        for (const [role, name] of Object.entries(files)) {
          await page.setInputFiles('#' + role + '-file-' + number, path.join(examples, name));
        }
        await page.fill('#title-' + number, title);
      }
      await page.selectOption('#shown-feed', '1');
      await settle(page);
      await page.setViewportSize({ width: 1280, height: 1000 });
      await page.evaluate(() => document.activeElement.blur());
      await page.screenshot({ path: path.resolve(opt.screenshot), fullPage: true });
      for (const number of added) await page.click('#feed-set-' + number + ' [data-role="remove"]');
      await settle(page);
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
