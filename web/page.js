// The page's side of TALVORIN in the browser. Every number, table, message
// and page comes from TALVORIN's own programs compiled to WebAssembly
// (talvorin_web.js): each recalculation runs the console program once per
// feed, in this page, on an in-memory file system that holds the user's
// files, with the answers given as the console would read them. This script
// only gathers the answers, shows what the programs print and write, and
// draws the comparison graph from the programs' CSV numbers.
'use strict';

(function () {
  const debounceMs = 150;
  const workDir = '/run';
  const outPage = 'out/page';
  const outBeam = 'out/beam';
  const outCsv = 'out/results.csv';
  const outOffsetCsv = 'out/offset.csv';

  const byId = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');

  let core = null;            // the Emscripten module, once loaded
  let session = 0;            // the program's session (web_session_new), made at the first run
  let fieldsSupported = false; // the program has the field analysis options
  // The controls of the units, the dish's flaws and the feed's position,
  // shared by every feed.
  const unitIds = ['frequency', 'dish-m', 'feed-m', 'surface-rms', 'struts', 'strut-width', 'feed-position'];
  // The offset dish's text controls, and its two boxes.
  const offsetIds = ['focal-length', 'clearance', 'rim-near', 'rim-far', 'feed-tilt'];
  const offsetBoxes = ['offset', 'e-plane-across'];
  let pending = 0;            // the debounce timer
  let busy = 0;               // files being read and recalculations waiting
  // Scripts (and the tests) can wait for body[data-busy="0"].
  const setBusy = (change) => {
    busy += change;
    document.body.dataset.busy = String(busy);
  };
  let recalculations = 0;
  let programMs = 0;          // time spent in the programs during one recalculation
  const feeds = [];

  // ---- Running the programs ---------------------------------------------

  function removeTree(path) {
    const FS = core.FS;
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) {
        removeTree(child);
        FS.rmdir(child);
      } else {
        FS.unlink(child);
      }
    }
  }

  function makeDirs(path) {
    let sofar = '';
    for (const part of path.split('/').slice(0, -1)) {
      if (part === '') continue;
      sofar += '/' + part;
      try { core.FS.mkdir(sofar); } catch (e) { /* exists */ }
    }
  }

  // Runs one program in a clean working folder holding files ({name:
  // bytes}); returns its status, standard output and error, and the bytes
  // of each wanted file that it wrote.
  function runProgram(program, args, input, files, wanted) {
    const FS = core.FS;
    removeTree(workDir);
    FS.chdir(workDir);
    FS.mkdir(workDir + '/out');
    for (const [name, bytes] of Object.entries(files)) {
      makeDirs(workDir + '/' + name);
      FS.writeFile(workDir + '/' + name, bytes);
    }
    if (session === 0) session = core._web_session_new();
    core._web_clear_arguments(session);
    for (const arg of args) core.ccall('web_add_argument', null, ['number', 'string'], [session, arg]);
    const inputBytes = encoder.encode(input);
    const pointer = core._malloc(inputBytes.length + 1);
    core.HEAPU8.set(inputBytes, pointer);
    core._web_set_input(session, pointer, inputBytes.length);
    core._free(pointer);
    const runStarted = performance.now();
    let status;
    try {
      status = core.ccall('web_run', 'number', ['number', 'string'], [session, program]);
    } catch (error) {
      // The module itself failed (it aborted): nothing more can run.
      programMs += performance.now() - runStarted;
      return { status: -1, stdout: '', stderr: 'TALVORIN stopped working in this page: ' + error + '\n',
               messages: [{ name: '', values: [] }], written: {} };
    }
    programMs += performance.now() - runStarted;
    const outputAt = core._web_output_data(session);
    const errorsAt = core._web_errors_data(session);
    const stdout = core.HEAPU8.slice(outputAt, outputAt + core._web_output_size(session));
    const stderr = core.HEAPU8.slice(errorsAt, errorsAt + core._web_errors_size(session));
    const written = {};
    for (const name of wanted) {
      try { written[name] = FS.readFile(workDir + '/' + name); } catch (e) { /* not written */ }
    }
    const messagesAt = core._web_messages_data(session);
    const described = core.HEAPU8.slice(messagesAt, messagesAt + core._web_messages_size(session));
    return { status, stdout: decoder.decode(stdout), stderr: decoder.decode(stderr),
             messages: JSON.parse(decoder.decode(described)), written };
  }

  // ---- The feeds --------------------------------------------------------

  // The answers each feed keeps of its own, edited in the dish and analysis
  // boxes while that feed is the one shown: a text field's value, a check
  // box's state.
  const answerIds = ['dish', 'feed', 'colour', 'fields', 'f-over-d', 'noise', 'beam', 'elevation', 'sky-k', 'ground-k',
                     'receiver-k', ...unitIds, ...offsetIds, ...offsetBoxes];

  function answersInControls() {
    const answers = {};
    for (const id of answerIds) {
      const control = byId(id);
      answers[id] = control.type === 'checkbox' ? control.checked : control.value;
    }
    return answers;
  }

  function putAnswersInControls(answers) {
    for (const id of answerIds) {
      const control = byId(id);
      if (control.type === 'checkbox') control.checked = Boolean(answers[id]);
      else control.value = answers[id] || '';
    }
  }

  // A feed: its fieldset, its files, its answers, its colour on the
  // comparison graph, and what its last run gave.
  function makeFeed(root, number, answers) {
    const used = new Set(feeds.map((f) => f.colour));
    let colour = 0;
    while (used.has(colour) && colour < palette.length - 1) ++colour;
    const feed = {
      number,
      root,
      answers,
      colour,
      e: null, h: null, sim: null, // {name, bytes, file}
      converted: null,             // the converter's result for sim
      result: null,                // the last run of talvorin: {run, patterns, key}
      element(role) {
        return number === 1 ? byId(role) : root.querySelector('[data-role="' + role + '"]');
      },
    };
    for (const role of ['e-file', 'h-file', 'sim-file']) {
      feed.element(role).addEventListener('change', (event) => {
        const file = event.target.files[0] || null;
        takeFile(feed, role, file);
      });
    }
    feed.element('title').addEventListener('input', schedule);
    root.addEventListener('dragover', (event) => {
      if (event.target.type === 'file') return;
      event.preventDefault();
      root.classList.add('dropping');
    });
    root.addEventListener('dragleave', () => root.classList.remove('dropping'));
    root.addEventListener('drop', (event) => {
      root.classList.remove('dropping');
      if (event.target.type === 'file') return;
      event.preventDefault();
      dropFiles(feed, Array.from(event.dataTransfer.files));
    });
    return feed;
  }

  // Reads a chosen file; a simulator output replaces the two pattern files
  // and the other way round.
  async function takeFile(feed, role, file) {
    setBusy(1);
    try {
      await readFile(feed, role, file);
    } finally {
      setBusy(-1);
    }
  }

  // The largest file the page reads: far above any pattern or simulator
  // file. A larger one is refused by its size alone, before a byte of it is
  // read, as the native programs refuse such files at their first lines.
  const maxFileBytes = 16 * 1024 * 1024;

  // A chosen file as the feed keeps it: its bytes, or, over the limit,
  // none and the mark that it was refused.
  async function takenFile(file) {
    if (file.size > maxFileBytes) return { name: file.name, bytes: null, file, tooLarge: true };
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), file };
  }

  // The console's lines for a file refused by its size: the open failure,
  // with the system's reason.
  function tooLargeMessages(role, name) {
    const reason = 'File too large (over 16 MB)';
    if (role === 'sim-file') return [{ text: name + ': cannot open: ' + reason, target: role }];
    return [{ text: 'Cannot open input file. ', target: role }, { text: 'Input file ' + name + ': ' + reason + '. ', target: role }];
  }

  async function readFile(feed, role, file) {
    const key = role === 'e-file' ? 'e' : role === 'h-file' ? 'h' : 'sim';
    if (!file) {
      feed[key] = null;
    } else {
      feed[key] = await takenFile(file);
    }
    if (key === 'sim') {
      feed.converted = null;
      if (feed[key]) {
        feed.e = feed.h = null;
        feed.element('e-file').value = '';
        feed.element('h-file').value = '';
      }
    } else if (feed[key] && feed.sim) {
      feed.sim = null;
      feed.converted = null;
      feed.element('sim-file').value = '';
    }
    recalculate();
  }

  function putFile(input, file) {
    const transfer = new DataTransfer();
    transfer.items.add(file);
    input.files = transfer.files;
  }

  // Dropped files: one simulator output, or pattern files told apart by an
  // E or H at the end of their names (in the order dropped otherwise).
  async function dropFiles(feed, files) {
    if (files.length === 0) return;
    setBusy(1);
    try {
      await dropped(feed, files);
    } finally {
      setBusy(-1);
    }
  }

  async function dropped(feed, files) {
    const planeOf = (name) => {
      const m = /(?:^|[^a-z])([eh])(?:[-_ ]?plane)?(?:\.[^.]*)?$/i.exec(name);
      return m ? m[1].toLowerCase() : null;
    };
    if (files.length === 1) {
      // Its first megabyte tells: the file is read whole only once taken.
      const head = new Uint8Array(await files[0].slice(0, 1 << 20).arrayBuffer());
      if (looksLikeSimulatorFile(files[0].name, head)) {
        putFile(feed.element('sim-file'), files[0]);
        return readFile(feed, 'sim-file', files[0]);
      }
      const plane = planeOf(files[0].name) || (feed.e ? 'h' : 'e');
      putFile(feed.element(plane + '-file'), files[0]);
      return readFile(feed, plane + '-file', files[0]);
    }
    let [first, second] = files;
    if (planeOf(first.name) === 'h' || planeOf(second.name) === 'e') [first, second] = [second, first];
    putFile(feed.element('e-file'), first);
    putFile(feed.element('h-file'), second);
    feed.sim = null;
    feed.converted = null;
    feed.element('sim-file').value = '';
    feed.e = await takenFile(first);
    feed.h = await takenFile(second);
    recalculate();
  }

  function stemOf(name) {
    return name.replace(/\.[^.]*$/, '').replace(/[-_ ]?[EH](?:[-_ ]?plane)?$/i, '') || 'talvorin';
  }

  // ---- Simulators' files ------------------------------------------------

  // HDF5's signature, which opens openEMS's far-field files.
  const hdf5Signature = [0x89, 0x48, 0x44, 0x46, 0x0d, 0x0a, 0x1a, 0x0a];
  const isHdf5 = (bytes) => bytes.length >= 8 && hdf5Signature.every((b, k) => bytes[k] === b);
  const hdf5Message = 'This page cannot read HDF5 files (openEMS\'s far field). Convert the file with ' +
    'talvorin-import on your computer, then choose the two pattern files it writes.';

  // The headings NEC-2 writes. Its output goes to talvorin-nec; every other
  // simulator file goes to talvorin-import, which finds its format from its
  // content.
  const necHeading = /RADIATION PATTERNS|NUMERICAL ELECTROMAGNETICS CODE/i;
  const isNecOutput = (bytes) => necHeading.test(decoder.decode(bytes));

  // A dropped file that is a simulator's rather than a pattern file: by the
  // headings the simulators write, or the name a simulator gives it.
  function looksLikeSimulatorFile(name, bytes) {
    if (isHdf5(bytes)) return true;
    if (/\.(out|ffe|ffs|cut|h5)$/i.test(name)) return true;
    const text = decoder.decode(bytes.slice(0, 1 << 20));
    if (necHeading.test(text)) return true;
    const first = (text.split('\n').find((line) => line.trim() !== '') || '').trim();
    return /^\/\/ (CST Farfield Source|>> Phi, Theta)/.test(first) || /^##File Type: Far field/i.test(first) ||
      (/^Theta/i.test(first) && /Phi/i.test(first)) || (/Theta/i.test(first) && /rE(Theta|Phi)/i.test(first));
  }

  // The converter's run on a feed's simulator file: talvorin-nec for NEC-2
  // output, talvorin-import for the rest; an HDF5 file is not run at all.
  function convert(sim) {
    if (isHdf5(sim.bytes)) return { hdf5: true, run: null, e: null, h: null };
    const stem = sim.name.replace(/\.[^.]*$/, '') || 'feed';
    const eName = stem + '_E.txt';
    const hName = stem + '_H.txt';
    const program = isNecOutput(sim.bytes) ? 'talvorin-nec' : 'talvorin-import';
    const run = runProgram(program, ['--', sim.name, eName, hName], '', { [sim.name]: sim.bytes }, [eName, hName]);
    return {
      run,
      e: run.status === 0 ? { name: eName, bytes: run.written[eName] } : null,
      h: run.status === 0 ? { name: hName, bytes: run.written[hName] } : null,
    };
  }

  // The two pattern files of a feed: its own, or the converter's from its
  // simulator file (converted once per file).
  function patternsOf(feed) {
    if (feed.sim) {
      if (!feed.converted) feed.converted = convert(feed.sim);
      return feed.converted;
    }
    return { run: null, e: feed.e, h: feed.h };
  }

  // ---- The answers ------------------------------------------------------

  const words = (text) => text.trim().split(/\s+/).filter((w) => w !== '');

  // The answers of one run of talvorin on a feed's own answers, as the
  // console takes them. A diameter of one word is typed at its question, so
  // it is checked as the dialogue checks it, with the dialogue's message; an
  // empty one ends the input there, as the end of the input at that
  // question does. Any other diameter is given as its option, whose check is
  // the option's.
  function answersOf(feed) {
    const given = feed.answers;
    const text = (id) => String(given[id] || '').trim();
    const args = ['--quiet'];
    const typed = [];
    let open = true;
    // A diameter in metres is given as its option in place of the one in
    // wavelengths, whose question it answers.
    const metres = fieldsSupported ? { '--dish': text('dish-m'), '--feed': text('feed-m') } : { '--dish': '', '--feed': '' };
    for (const [option, value] of [['--dish', given.dish || ''], ['--feed', given.feed || '']]) {
      if (metres[option] !== '') {
        args.push(option + '-m=' + metres[option]);
        continue;
      }
      const w = words(value);
      if (w.length > 1) {
        args.push(option + '=' + value.trim());
      } else if (open && w.length === 1) {
        typed.push(w[0]);
      } else {
        open = false;
      }
    }
    const title = feed.element('title').value;
    if (title !== '') args.push('--title=' + title);
    args.push(given.colour ? '--colour' : '--mono');
    if (fieldsSupported) {
      // --noise brings the field analysis with it, and the f/D of the
      // user's dish with either.
      if (given.fields) args.push('--fields');
      if (given.noise) args.push('--noise');
      if (given.beam) args.push('--beam');
      if ((given.fields || given.beam || given.noise) && text('f-over-d') !== '') {
        args.push('--f-over-d=' + text('f-over-d'));
      }
      if (given.noise) {
        for (const [id, option] of [['elevation', '--elevation'], ['sky-k', '--sky-k'],
                                    ['ground-k', '--ground-k'], ['receiver-k', '--receiver-k']]) {
          if (text(id) !== '') args.push(option + '=' + text(id));
        }
      }
      // The frequency, and the dish's flaws and the feed's position (which
      // bring the field analysis with them): in millimetres where the
      // frequency is given, else in wavelengths.
      const frequency = text('frequency');
      if (frequency !== '') args.push('--frequency=' + frequency);
      const unit = frequency !== '' ? '-mm' : '';
      for (const [id, option] of [['surface-rms', '--surface-rms' + unit], ['struts', '--struts'],
                                  ['strut-width', '--strut-width' + unit],
                                  ['feed-position', '--feed-position' + unit]]) {
        if (text(id) !== '') args.push(option + '=' + text(id));
      }
      // The offset dish: from the rim distances when either is given, else
      // from its parent paraboloid; an empty value is the option's to refuse.
      if (given.offset) {
        if (text('rim-near') !== '' || text('rim-far') !== '') {
          args.push('--offset-rim' + unit + '=' + text('rim-near') + ',' + text('rim-far'));
        } else {
          args.push('--offset' + unit + '=' + text('focal-length') + ',' + text('clearance'));
        }
        if (text('feed-tilt') !== '') args.push('--feed-tilt=' + text('feed-tilt'));
        if (given['e-plane-across']) args.push('--e-plane-across');
      }
    }
    return { args, input: typed.map((w) => w + '\n').join('') };
  }

  // Names of the two pattern files in the run's folder: their own names,
  // in folders of their own when the two have the same name.
  function runNames(patterns) {
    if (patterns.e.name !== patterns.h.name) return { e: patterns.e.name, h: patterns.h.name };
    return { e: 'E/' + patterns.e.name, h: 'H/' + patterns.h.name };
  }

  // What one run of talvorin on a feed is given: its answers (arguments and
  // typed input) and the names of its two pattern files.
  const runInputs = (feed, patterns) => ({ answers: answersOf(feed), names: runNames(patterns) });

  const offsetAsked = (feed) => fieldsSupported && Boolean(feed.answers.offset);

  // Runs talvorin on a feed's answers, writing its page in format (svg,
  // eps or pdf), with csv the CSV file, and with beamFormat (and the beam
  // asked for) the beam page in that format. inputs are the run's answers
  // and names (runInputs), made afresh when not given.
  function runTalvorin(feed, patterns, format, csv, beamFormat, inputs = runInputs(feed, patterns)) {
    const { answers, names } = inputs;
    const args = answers.args.slice();
    if (csv) args.push('--csv', outCsv);
    if (csv && offsetAsked(feed)) args.push('--offset-csv', outOffsetCsv);
    const beamName = beamFormat && wantsBeam(feed) ? outBeam + '.' + beamFormat : null;
    if (beamName) args.push('--beam-page', beamName);
    args.push('--', names.e, names.h, outPage + '.' + format);
    const run = runProgram('talvorin', args, answers.input,
                           { [names.e]: patterns.e.bytes, [names.h]: patterns.h.bytes },
                           [outPage + '.' + format, outCsv, outOffsetCsv, ...(beamName ? [beamName] : [])]);
    run.names = names;
    return run;
  }

  // The beam is asked for where this build has the field analysis.
  function wantsBeam(feed) { return fieldsSupported && Boolean(feed.answers.beam); }

  // ---- Messages ---------------------------------------------------------

  // The control a message belongs to, by its name in the catalogue and the
  // values in its places: the diameters and the other answers by the
  // option or the question, a pattern file by its name.
  const controlOfOption = {
    '--dish': 'dish', '--feed': 'feed', '--title': 'title', '--f-over-d': 'f-over-d', '--elevation': 'elevation',
    '--sky-k': 'sky-k', '--ground-k': 'ground-k', '--receiver-k': 'receiver-k', '--fields': 'fields',
    '--noise': 'noise', '--frequency': 'frequency', '--dish-m': 'dish-m', '--feed-m': 'feed-m',
    '--surface-rms': 'surface-rms', '--surface-rms-mm': 'surface-rms', '--struts': 'struts',
    '--strut-width': 'strut-width', '--strut-width-mm': 'strut-width', '--feed-position': 'feed-position',
    '--feed-position-mm': 'feed-position', '--beam': 'beam', '--beam-page': 'beam',
    '--offset': 'focal-length', '--offset-mm': 'focal-length', '--offset-rim': 'rim-near',
    '--offset-rim-mm': 'rim-near', '--feed-tilt': 'feed-tilt', '--e-plane-across': 'offset', '--offset-csv': 'offset',
  };
  const controlOfMessage = {
    no_dish_diameter: 'dish', unreadable_dish_diameter: 'dish', dish_not_positive: 'dish',
    no_feed_diameter: 'feed', unreadable_feed_diameter: 'feed', feed_negative: 'feed', feed_as_wide_as_dish: 'feed',
    offset_needs_dish: 'dish',
    beam_page_is_input: 'beam', beam_page_is_output: 'beam', beam_page_unopenable: 'beam',
    cannot_write_beam_page: 'beam',
  };
  const optionMessages = ['unknown_option', 'option_takes_no_value', 'option_needs_number', 'option_needs_number_not',
                          'option_needs_title', 'option_needs_file_name', 'option_needs_fields', 'option_needs_noise',
                          'option_needs_positive', 'option_needs_elevation', 'option_needs_not_negative',
                          'option_needs_option', 'option_needs_strut_count', 'option_needs_strut_width',
                          'option_needs_two_numbers', 'option_needs_two_numbers_not', 'option_needs_focal_length',
                          'option_needs_far_rim_farther', 'option_needs_tilt', 'option_needs_offset',
                          'option_excludes', 'rim_across_axis', 'rim_impossible',
                          'offset_degenerate'];

  function targetOf(message, names, fromSim) {
    let target = controlOfMessage[message.name] || null;
    if (optionMessages.includes(message.name)) target = controlOfOption[message.values[0]] || null;
    if (target !== null) return target;
    if (names) {
      for (const [role, name] of [['e-file', names.e], ['h-file', names.h]]) {
        if (message.values.includes(name)) return fromSim ? 'sim-file' : role;
      }
    }
    return null;
  }

  // A program's standard error as its lines, each with its name in the
  // catalogue, the values in its places and the control it belongs to.
  // "Cannot open input file." belongs with the line after it, which names
  // the file.
  function messagesOf(run, names, fromSim, fallback) {
    const lines = run.stderr.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const out = [];
    lines.forEach((line, k) => {
      const message = run.messages[k] || { name: '', values: [] };
      if (message.name === 'files_specified') return;
      out.push({ text: line, name: message.name, values: message.values, target: targetOf(message, names, fromSim) });
    });
    for (let k = out.length - 2; k >= 0; --k) {
      if (out[k].target === null && out[k].name === 'cannot_open_input') out[k].target = out[k + 1].target;
    }
    for (const m of out) if (m.target === null) m.target = fallback;
    return out;
  }

  // Line number of the file, as it is quoted: at most its first 80
  // characters, each control character (and each byte that is no UTF-8) as
  // '?', with '...' where it was cut; null when the file has no such line.
  // Only that line is decoded, however long the file.
  function lineOfFile(bytes, number) {
    let start = 0;
    for (let k = 1; k < number; ++k) {
      const end = bytes.indexOf(10, start);
      if (end < 0) return null;
      start = end + 1;
    }
    if (start > bytes.length || (start === bytes.length && number > 1)) return null;
    const newline = bytes.indexOf(10, start);
    const end = newline < 0 ? bytes.length : newline;
    const shown = 80;
    const text = decoder.decode(bytes.subarray(start, Math.min(end, start + 4 * shown + 4))).replace(/\r/g, '');
    const characters = Array.from(text);
    const printable = characters.slice(0, shown).map((c) => (/[\u0000-\u001f\u007f-\u009f\ufffd]/.test(c) ? '?' : c));
    return printable.join('') + (characters.length > shown || end - start > 4 * shown + 4 ? '...' : '');
  }

  function clearMessages() {
    byId('messages').textContent = '';
    for (const p of document.querySelectorAll('p.message')) p.textContent = '';
    for (const input of document.querySelectorAll('[aria-invalid]')) input.removeAttribute('aria-invalid');
  }

  // The controls whose answers belong to the feed shown; the files and the
  // title are in each feed's own box.
  const sharedControls = new Set([...answerIds]);

  // Shows one feed's messages beside its own controls (its files, its
  // title) and, for the feed shown, in the list and beside the dish and
  // analysis controls, which hold its answers.
  function showMessages(feed, messages, patterns, names) {
    const list = byId('messages');
    const isShown = feed === shown;
    for (const m of messages) {
      if (isShown) {
        const item = document.createElement('li');
        item.textContent = m.text;
        if (/^Warning:/.test(m.text)) item.className = 'warning';
        list.append(item);
      }
      const role = m.target;
      const own = role !== null && !sharedControls.has(role);
      if (role === null || (!own && !isShown)) continue;
      const control = own ? feed.element(role) : byId(role);
      const place = own ? feed.element(role + '-message') : byId(role + '-message');
      if (place) {
        const line = document.createElement('span');
        line.className = /^Warning:/.test(m.text) ? 'warning' : 'error';
        line.textContent = m.text;
        place.append(line);
        if (m.name === 'refused_line' && patterns && names) {
          const number = m.values[1];
          const bytes = m.values[2] === names.e ? patterns.e.bytes : patterns.h.bytes;
          const content = lineOfFile(bytes, Number(number));
          if (content !== null) {
            const shownLine = document.createElement('code');
            shownLine.className = 'refused-line';
            shownLine.textContent = 'line ' + number + ': ' + content;
            place.append(shownLine);
          }
        }
      }
      if (control && !/^Warning:/.test(m.text) && control.type !== 'checkbox') control.setAttribute('aria-invalid', 'true');
    }
  }

  function feedLabel(feed) {
    const title = feed.element('title').value.trim();
    return title !== '' ? title : 'Feed ' + feed.number;
  }

  // ---- Downloads --------------------------------------------------------

  // Each download link offers what its producer gives ({bytes, name,
  // type}), made when the link is followed: the EPS and PDF pages are one
  // more run each of the same answers, and nothing is copied into a file
  // that nobody asks for. A link without a producer is left without a
  // target.
  const urls = new Map(); // link -> its object URL

  function offer(link, produce) {
    const old = urls.get(link);
    if (old) URL.revokeObjectURL(old);
    urls.delete(link);
    link.removeAttribute('download');
    link.onclick = null;
    if (!produce) {
      link.removeAttribute('href');
      link.setAttribute('aria-disabled', 'true');
      return;
    }
    link.href = '#';
    link.removeAttribute('aria-disabled');
    link.onclick = (event) => {
      if (urls.has(link)) return;
      const made = produce();
      if (!made || !made.bytes) {
        event.preventDefault();
        return;
      }
      const url = URL.createObjectURL(new Blob([made.bytes], { type: made.type }));
      urls.set(link, url);
      link.href = url;
      link.download = made.name;
    };
  }

  const types = {
    svg: 'image/svg+xml', eps: 'application/postscript', pdf: 'application/pdf', csv: 'text/csv',
    txt: 'text/plain',
  };

  const fixed = (bytes, name, type) => () => ({ bytes, name, type });

  // ---- Drawing ----------------------------------------------------------

  // Shows an SVG file in place of the element of that id, which fills its
  // frame. The HTML parser reads it several times faster than an XML parse
  // and import; the files are the program's own (and this script's), whose
  // text is escaped, and the page runs no script but its own.
  function showSvg(id, text, label) {
    const frame = byId(id).parentElement;
    frame.innerHTML = text.replace(/^<\?xml[^>]*\?>\s*/, '');
    const svg = frame.querySelector('svg');
    svg.id = id;
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', label);
  }

  function clearSvg(id, label) {
    const old = byId(id);
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.id = id;
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', label);
    svg.setAttribute('viewBox', old.getAttribute('viewBox') || '0 0 490 655');
    old.replaceWith(svg);
  }

  const escapeXml = (text) => text.replace(/[&<>"']/g, (c) => ({
    '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' }[c]));

  // The CSV file's column names (its first line) and its rows, as numbers
  // by column name.
  function parseCsv(bytes) {
    const lines = decoder.decode(bytes).split('\n').filter((l) => l !== '');
    const header = lines[0].split(',');
    const rows = lines.slice(1).map((line) => {
      const row = {};
      line.split(',').forEach((v, k) => { row[header[k]] = v === '' ? NaN : Number(v); });
      return row;
    });
    return { header, rows };
  }

  // One colour per feed, from a palette that people with the common
  // colour-vision deficiencies tell apart (Okabe and Ito's), and one line
  // style per quantity, the same for every feed.
  const palette = ['#0072B2', '#D55E00', '#009E73', '#CC79A7', '#E69F00', '#56B4E9', '#000000', '#F0E442'];
  const quantities = [
    { key: 'total', dash: '', width: 2, text: 'solid: total efficiency' },
    { key: 'aperture', dash: '7 4', width: 2, text: 'dashed: aperture efficiency (field analysis)' },
    { key: 'gain', dash: '1.5 3', width: 2, text: 'dotted: gain in dBi, on the right-hand axis (beam)' },
  ];
  const dashOf = (quantity) => (quantity.dash ? ' stroke-dasharray="' + quantity.dash + '"' : '');

  // The comparison graph: each feed's total efficiency (and aperture
  // efficiency and gain, when its CSV file has them) against f/D from 0.25
  // to 1.0, with a legend of each feed's colour, title and best f/D, and of
  // the line style of each quantity. The gain has an axis of its own, on
  // the right.
  function comparisonSvg(series) {
    const withGain = series.some((s) => s.keys.gain);
    const left = 64, right = withGain ? 580 : 620, top = 40, bottom = 330, width = 640;
    const legendTop = bottom + 66;
    const shownQuantities = quantities.filter((q) => series.some((s) => s.keys[q.key]));
    const height = legendTop + 22 * (Math.max(1, series.length) + shownQuantities.length) + 10;
    const x = (fd) => left + (fd - 0.25) / 0.75 * (right - left);
    const y = (pct) => bottom - pct / 100 * (bottom - top);
    const gains = series.flatMap((s) => (s.keys.gain ? s.rows.map((r) => r[s.keys.gain]) : []))
      .filter((g) => Number.isFinite(g));
    const gainAxis = gains.length ? axisRange(Math.min(...gains), Math.max(...gains), 1) : null;
    const yGain = (db) => bottom - (db - gainAxis.from) / (gainAxis.to - gainAxis.from) * (bottom - top);
    const n = (v) => String(Math.round(v * 100) / 100);
    const dishes = new Set(series.map((s) => s.dish));
    const parts = [];
    parts.push('<?xml version="1.0" encoding="UTF-8"?>\n');
    parts.push('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="' + width + '" height="' + height +
               '" viewBox="0 0 ' + width + ' ' + height + '" font-family="Helvetica, Arial, sans-serif" font-size="13">\n');
    parts.push('<title>Efficiency against f/D</title>\n');
    parts.push('<rect x="0" y="0" width="' + width + '" height="' + height + '" fill="white"/>\n');
    parts.push('<clipPath id="plot-area"><rect x="' + left + '" y="' + top + '" width="' + (right - left) +
               '" height="' + (bottom - top) + '"/></clipPath>\n');
    parts.push('<g class="grid" stroke="#d0d0d0" stroke-width="1">\n');
    for (let k = 0; k <= 15; ++k) {
      const fd = 0.25 + k * 0.05;
      parts.push('<line x1="' + n(x(fd)) + '" y1="' + top + '" x2="' + n(x(fd)) + '" y2="' + bottom + '"/>\n');
    }
    for (let pct = 0; pct <= 100; pct += 10) {
      parts.push('<line x1="' + left + '" y1="' + n(y(pct)) + '" x2="' + right + '" y2="' + n(y(pct)) + '"/>\n');
    }
    parts.push('</g>\n<g class="axes" fill="black">\n');
    for (const fd of [0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0]) {
      parts.push('<text x="' + n(x(fd)) + '" y="' + (bottom + 18) + '" text-anchor="middle">' + fd.toFixed(2) + '</text>\n');
    }
    for (let pct = 0; pct <= 100; pct += 20) {
      parts.push('<text x="' + (left - 8) + '" y="' + n(y(pct) + 4) + '" text-anchor="end">' + pct + '%</text>\n');
    }
    parts.push('<text x="' + ((left + right) / 2) + '" y="' + (bottom + 40) + '" text-anchor="middle">f/D</text>\n');
    if (gainAxis) {
      for (let db = gainAxis.from; db <= gainAxis.to + 1e-9; db += gainAxis.step) {
        parts.push('<line class="tick gain" data-value="' + db + '" x1="' + right + '" y1="' + n(yGain(db)) + '" x2="' +
                   (right + 5) + '" y2="' + n(yGain(db)) + '" stroke="black"/>\n');
        parts.push('<text x="' + (right + 8) + '" y="' + n(yGain(db) + 4) + '">' + db + '</text>\n');
      }
      parts.push('<text x="' + (right + 8) + '" y="' + (top - 8) + '">dBi</text>\n');
    }
    const dish = dishes.size === 1 ? [...dishes][0] : '';
    parts.push('<text x="' + left + '" y="24">Efficiency against f/D' +
               escapeXml(dish !== '' ? ', dish ' + dish + ' wavelengths' : '') + '</text>\n</g>\n');
    parts.push('<rect x="' + left + '" y="' + top + '" width="' + (right - left) + '" height="' + (bottom - top) +
               '" fill="none" stroke="black"/>\n');
    series.forEach((s, k) => {
      const colour = palette[s.colour % palette.length];
      const points = (key, scale) => s.rows.filter((r) => Number.isFinite(r[key]))
        .map((r) => n(x(r.f_over_D)) + ',' + n(scale(r[key]))).join(' ');
      for (const q of quantities) {
        if (!s.keys[q.key]) continue;
        parts.push('<polyline class="curve ' + q.key + '" data-feed="' + s.number + '" clip-path="url(#plot-area)" ' +
                   'fill="none" stroke="' + colour + '" stroke-width="' + q.width + '"' + dashOf(q) + ' points="' +
                   points(s.keys[q.key], q.key === 'gain' ? yGain : y) + '"/>\n');
      }
      const ly = legendTop + 22 * k;
      parts.push('<rect class="swatch" data-feed="' + s.number + '" x="' + left + '" y="' + (ly - 9) +
                 '" width="36" height="8" fill="' + colour + '"/>\n');
      const legend = s.legend + (dishes.size > 1 && s.dish !== '' ? ' (dish ' + s.dish + ' wavelengths)' : '');
      parts.push('<text class="legend" data-feed="' + s.number + '" x="' + (left + 44) + '" y="' + ly + '">' +
                 escapeXml(legend) + '</text>\n');
    });
    // The key of the line styles, drawn in black: the colour is the feed's.
    shownQuantities.forEach((q, k) => {
      const ly = legendTop + 22 * (series.length + k);
      parts.push('<line class="key-line ' + q.key + '" x1="' + left + '" y1="' + (ly - 4) + '" x2="' + (left + 36) +
                 '" y2="' + (ly - 4) + '" stroke="black" stroke-width="' + q.width + '"' + dashOf(q) + '/>\n');
      parts.push('<text class="key" x="' + (left + 44) + '" y="' + ly + '">' +
                 (k === 0 ? 'Colour: the feed; line: the quantity, ' : 'line: ') + escapeXml(q.text) + '</text>\n');
    });
    if (series.length === 0) {
      parts.push('<text x="' + left + '" y="' + legendTop + '">No feed yet.</text>\n');
    }
    parts.push('</svg>\n');
    return parts.join('');
  }

  // A feed's curves and legend from its CSV numbers: the best f/D is that
  // of the row of the highest total efficiency.
  function seriesOf(feed, csvBytes) {
    const { header, rows } = parseCsv(csvBytes);
    let best = rows[0];
    for (const r of rows) if (r.total_pct > best.total_pct) best = r;
    const keys = { total: 'total_pct', aperture: header.includes('aperture_pct') ? 'aperture_pct' : null,
                   gain: header.includes('gain_dBi') ? 'gain_dBi' : null };
    let legend = feedLabel(feed) + ': best f/D ' + best.f_over_D.toFixed(3) + ' (total ' + best.total_pct.toFixed(2) + '%)';
    if (keys.aperture) {
      let bestAperture = rows[0];
      for (const r of rows) if (r[keys.aperture] > bestAperture[keys.aperture]) bestAperture = r;
      legend += '; aperture best at f/D ' + bestAperture.f_over_D.toFixed(3);
    }
    return { number: feed.number, colour: feed.colour, dish: String(feed.answers.dish || '').trim(), rows, keys,
             legend, best };
  }

  // The data lines of a pattern file as the program reads them: a line
  // that starts with a digit holds the angle, the level in dB below the
  // axis and, perhaps, the phase in degrees. Only files the program has
  // read are drawn, so every such line is a point.
  function patternPoints(bytes) {
    const points = [];
    for (const raw of decoder.decode(bytes).split('\n')) {
      const line = raw.replace(/\r$/, '');
      if (!/^[0-9]/.test(line)) continue;
      const w = line.trim().split(/[ \t\v\f]+/);
      const phase = w.length > 2 && /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(w[2]) ? Number(w[2]) : null;
      points.push({ angle: Number(w[0]), level: Number(w[1]), phase });
    }
    return points;
  }

  // The scale of an axis holding values from low to high, in steps of
  // step (a larger one when there would be more than ten).
  function axisRange(low, high, step) {
    let s = step;
    while ((Math.ceil(high / s) - Math.floor(low / s)) > 10) s *= 2;
    const from = Math.floor(low / s) * s;
    const to = Math.max(Math.ceil(high / s) * s, from + s);
    return { from, to, step: s };
  }

  // The feed's pattern on a rectangular scale: the E-plane and H-plane
  // levels in dB (0 dB on the axis, weaker below) against the angle off
  // the axis, 0 to 180 degrees, at the files' own points; with the phases
  // in degrees on a second axis when both files carry them.
  function patternSvg(patterns, title) {
    const planes = [
      { key: 'e', label: 'E-plane', colour: palette[0], points: patternPoints(patterns.e.bytes) },
      { key: 'h', label: 'H-plane', colour: palette[1], points: patternPoints(patterns.h.bytes) },
    ];
    const withPhase = planes.every((p) => p.points.length > 0 && p.points.every((q) => q.phase !== null));
    const width = 640, left = 64, right = withPhase ? 570 : 610, top = 40, bottom = 300;
    const all = planes.flatMap((p) => p.points);
    const levels = axisRange(Math.min(...all.map((q) => -q.level)), Math.max(0, ...all.map((q) => -q.level)), 10);
    const phases = withPhase ? axisRange(Math.min(...all.map((q) => q.phase)), Math.max(...all.map((q) => q.phase)), 90)
      : null;
    const x = (angle) => left + angle / 180 * (right - left);
    const yLevel = (db) => bottom - (db - levels.from) / (levels.to - levels.from) * (bottom - top);
    const yPhase = (deg) => bottom - (deg - phases.from) / (phases.to - phases.from) * (bottom - top);
    const n = (v) => String(Math.round(v * 100) / 100);
    const legendTop = bottom + 60;
    const height = legendTop + 22 * (withPhase ? 4 : 2);
    const parts = [];
    parts.push('<?xml version="1.0" encoding="UTF-8"?>\n');
    parts.push('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="' + width + '" height="' + height +
               '" viewBox="0 0 ' + width + ' ' + height + '" font-family="Helvetica, Arial, sans-serif" font-size="13">\n');
    parts.push('<title>' + escapeXml('Feed pattern: ' + title) + '</title>\n');
    parts.push('<rect x="0" y="0" width="' + width + '" height="' + height + '" fill="white"/>\n');
    parts.push('<clipPath id="pattern-area"><rect x="' + left + '" y="' + top + '" width="' + (right - left) +
               '" height="' + (bottom - top) + '"/></clipPath>\n');
    parts.push('<g class="grid" stroke="#d0d0d0" stroke-width="1">\n');
    for (let angle = 0; angle <= 180; angle += 15) {
      parts.push('<line x1="' + n(x(angle)) + '" y1="' + top + '" x2="' + n(x(angle)) + '" y2="' + bottom + '"/>\n');
    }
    for (let db = levels.from; db <= levels.to; db += levels.step) {
      parts.push('<line x1="' + left + '" y1="' + n(yLevel(db)) + '" x2="' + right + '" y2="' + n(yLevel(db)) + '"/>\n');
    }
    parts.push('</g>\n<g class="axes" fill="black" stroke-width="1">\n');
    for (let angle = 0; angle <= 180; angle += 30) {
      parts.push('<line class="tick angle" data-value="' + angle + '" x1="' + n(x(angle)) + '" y1="' + bottom +
                 '" x2="' + n(x(angle)) + '" y2="' + (bottom + 5) + '" stroke="black"/>\n');
      parts.push('<text x="' + n(x(angle)) + '" y="' + (bottom + 19) + '" text-anchor="middle">' + angle + '</text>\n');
    }
    for (let db = levels.from; db <= levels.to; db += levels.step) {
      parts.push('<line class="tick level" data-value="' + db + '" x1="' + (left - 5) + '" y1="' + n(yLevel(db)) +
                 '" x2="' + left + '" y2="' + n(yLevel(db)) + '" stroke="black"/>\n');
      parts.push('<text x="' + (left - 8) + '" y="' + n(yLevel(db) + 4) + '" text-anchor="end">' + db + '</text>\n');
    }
    if (withPhase) {
      for (let deg = phases.from; deg <= phases.to; deg += phases.step) {
        parts.push('<line class="tick phase" data-value="' + deg + '" x1="' + right + '" y1="' + n(yPhase(deg)) +
                   '" x2="' + (right + 5) + '" y2="' + n(yPhase(deg)) + '" stroke="black"/>\n');
        parts.push('<text x="' + (right + 8) + '" y="' + n(yPhase(deg) + 4) + '">' + deg + '</text>\n');
      }
      parts.push('<text transform="translate(' + (width - 8) + ' ' + ((top + bottom) / 2) + ') rotate(90)" ' +
                 'text-anchor="middle">phase, degrees (dashed)</text>\n');
    }
    parts.push('<text x="' + ((left + right) / 2) + '" y="' + (bottom + 40) +
               '" text-anchor="middle">angle off the axis, degrees</text>\n');
    parts.push('<text transform="translate(16 ' + ((top + bottom) / 2) + ') rotate(-90)" text-anchor="middle">' +
               'level, dB</text>\n');
    parts.push('<text x="' + left + '" y="24">' + escapeXml('Feed pattern: ' + title) + '</text>\n</g>\n');
    parts.push('<rect x="' + left + '" y="' + top + '" width="' + (right - left) + '" height="' + (bottom - top) +
               '" fill="none" stroke="black"/>\n');
    const curves = [];
    for (const p of planes) {
      curves.push({ cls: 'level ' + p.key, colour: p.colour, dash: '', text: p.label + ' level',
                    points: p.points.map((q) => n(x(q.angle)) + ',' + n(yLevel(-q.level))) });
    }
    if (withPhase) {
      for (const p of planes) {
        curves.push({ cls: 'phase ' + p.key, colour: p.colour, dash: '7 4', text: p.label + ' phase (right axis)',
                      points: p.points.map((q) => n(x(q.angle)) + ',' + n(yPhase(q.phase))) });
      }
    }
    curves.forEach((c, k) => {
      const dash = c.dash ? ' stroke-dasharray="' + c.dash + '"' : '';
      parts.push('<polyline class="curve ' + c.cls + '" clip-path="url(#pattern-area)" fill="none" stroke="' + c.colour +
                 '" stroke-width="2"' + dash + ' points="' + c.points.join(' ') + '"/>\n');
      const ly = legendTop + 22 * k;
      parts.push('<line x1="' + left + '" y1="' + (ly - 4) + '" x2="' + (left + 36) + '" y2="' + (ly - 4) + '" stroke="' +
                 c.colour + '" stroke-width="2"' + dash + '/>\n');
      parts.push('<text class="legend" x="' + (left + 44) + '" y="' + ly + '">' + escapeXml(c.text) + '</text>\n');
    });
    parts.push('</svg>\n');
    return parts.join('');
  }

  // The console's table in the table box: the table rows as they are
  // printed, in boxes that scroll sideways when they do not fit, and the
  // lines of text under each table (the best half-angle, the user's dish,
  // the assumptions, the missing phase) as paragraphs that wrap. The box's
  // text is the program's standard output, byte for byte.
  function showTable(text) {
    const box = byId('table');
    box.textContent = '';
    const lines = text.split(/(?<=\n)/);
    let current = null;
    for (const line of lines) {
      // A sentence: one space, a capital, and no columns.
      const note = /^ [A-Z]/.test(line) && !/\S {3,}\S/.test(line);
      const kind = line.trim() === '' && current ? current.className : note ? 'note' : 'rows';
      if (!current || current.className !== kind) {
        current = document.createElement(kind === 'note' ? 'p' : 'pre');
        current.className = kind;
        box.append(current);
      }
      current.append(line);
    }
  }

  // ---- The recalculation -------------------------------------------------

  function clearBeam() {
    clearSvg('beam-page', 'The beam page: no beam asked for');
    for (const id of ['download-beam-svg', 'download-beam-eps', 'download-beam-pdf']) offer(byId(id), null);
  }

  function schedule() {
    if (pending === 0) setBusy(1);
    clearTimeout(pending);
    pending = setTimeout(recalculate, debounceMs);
  }

  function setState(text) { byId('state').textContent = text; }

  // A feed's files refused by their size: [key, role] of each.
  const refusedFiles = (feed) => [['e', 'e-file'], ['h', 'h-file'], ['sim', 'sim-file']]
    .filter(([key]) => feed[key] && feed[key].tooLarge);

  // What a run of talvorin on a feed depends on: its arguments, its typed
  // answers (inputs, of runInputs) and its two files. A feed whose key has
  // not changed keeps its last run.
  function runKey(inputs, patterns) {
    return { text: JSON.stringify([inputs.answers.args, inputs.answers.input, inputs.names]), e: patterns.e.bytes,
             h: patterns.h.bytes };
  }
  const sameKey = (a, b) => a && b && a.text === b.text && a.e === b.e && a.h === b.h;

  // Runs each feed whose answers or files changed since its last run, then
  // shows the results.
  function recalculate() {
    if (pending !== 0) {
      clearTimeout(pending);
      pending = 0;
      setBusy(-1);
    }
    if (!core) return;
    const started = performance.now();
    programMs = 0;
    const computed = [];
    for (const feed of feeds) {
      if (refusedFiles(feed).length > 0) {
        feed.result = null;
        continue;
      }
      const patterns = patternsOf(feed);
      if (!patterns.e || !patterns.h) {
        feed.result = null;
        continue;
      }
      const inputs = runInputs(feed, patterns);
      const key = runKey(inputs, patterns);
      if (feed.result && sameKey(feed.result.key, key)) continue;
      feed.result = { run: runTalvorin(feed, patterns, 'svg', true, 'svg', inputs), patterns, key };
      computed.push(feed.number);
    }
    show(started);
    const results = byId('results');
    ++recalculations;
    results.dataset.recalculations = String(recalculations);
    results.dataset.computed = computed.join(' ');
    results.dataset.milliseconds = String(performance.now() - started);
    results.dataset.programMilliseconds = String(programMs);
  }

  // Shows what the feeds' last runs gave: every feed's messages beside its
  // own files, the shown feed's table, page, messages and downloads, the
  // comparison of the feeds that ran, and the shown feed's pattern.
  function show(started) {
    clearMessages();
    const series = [];
    for (const feed of feeds) {
      const refused = refusedFiles(feed);
      if (refused.length > 0) {
        for (const [key, role] of refused) showMessages(feed, tooLargeMessages(role, feed[key].name), null, null);
        continue;
      }
      const patterns = patternsOf(feed);
      const fromSim = Boolean(feed.sim);
      offer(feed.element('download-e'), fromSim && patterns.e ? fixed(patterns.e.bytes, patterns.e.name, types.txt) : null);
      offer(feed.element('download-h'), fromSim && patterns.h ? fixed(patterns.h.bytes, patterns.h.name, types.txt) : null);
      if (patterns.hdf5) {
        showMessages(feed, [{ text: hdf5Message, target: 'sim-file' }], null, null);
      } else if (patterns.run) {
        const simMessages = messagesOf(patterns.run, null, true, 'sim-file')
          .map((m) => ({ text: m.text, target: 'sim-file' }));
        showMessages(feed, simMessages, null, null);
        if (patterns.run.status === 0) {
          const info = document.createElement('span');
          info.className = 'info';
          info.textContent = patterns.run.stdout.replace(/\n$/, '');
          feed.element('sim-file-message').append(info);
        }
      }
      if (!feed.result) continue;
      const run = feed.result.run;
      showMessages(feed, messagesOf(run, run.names, fromSim, feed.number === 1 ? null : 'other'),
                   feed.result.patterns, run.names);
      if (run.status === 0 && run.written[outCsv]) series.push(seriesOf(feed, run.written[outCsv]));
    }
    refreshFeedChoice();
    showShownFeed(started);

    const comparison = comparisonSvg(series);
    showSvg('comparison', comparison, 'Comparison graph of ' + series.length + ' feed' +
            (series.length === 1 ? '' : 's') + ': ' + series.map((s) => s.legend).join('; '));
    offer(byId('download-comparison'), series.length ? fixed(encoder.encode(comparison), 'comparison.svg', types.svg) : null);
  }

  // The shown feed's beam page, when it asks for the beam: its SVG from
  // the run, its EPS and PDF one more run each when their link is followed.
  function showBeam(feed, run, stem) {
    const beamBytes = run.written[outBeam + '.svg'];
    if (!beamBytes) {
      clearBeam();
      return;
    }
    showSvg('beam-page', decoder.decode(beamBytes), 'The beam page: ' + (feed.element('title').value || stem));
    offer(byId('download-beam-svg'), fixed(beamBytes, stem + '-beam.svg', types.svg));
    for (const format of ['eps', 'pdf']) {
      offer(byId('download-beam-' + format), () => {
        const patterns = patternsOf(feed);
        if (!patterns.e || !patterns.h) return null;
        const again = runTalvorin(feed, patterns, 'svg', false, format);
        const bytes = again.written[outBeam + '.' + format];
        return again.status === 0 && bytes ? { bytes, name: stem + '-beam.' + format, type: types[format] } : null;
      });
    }
  }

  // What the results area shows now: the feed and its run. The page's
  // drawing is parsed again only when either changes.
  let drawn = { feed: null, result: undefined };

  // The table, page, downloads and pattern of the feed shown.
  function showShownFeed(started) {
    const feed = shown;
    const result = feed.result;
    const stem = feed.sim ? stemOf(feed.sim.name) : feed.e ? stemOf(feed.e.name) : 'talvorin';
    const run = result ? result.run : null;
    if (drawn.feed === feed && drawn.result === result && result) {
      setState(feedLabel(feed) + (run.status === 0 ? ': up to date.' : ': no table: see the messages.'));
      return;
    }
    drawn = { feed, result };
    if (run && run.status === 0) {
      // With an offset dish its block, from its geometry lines on, is shown
      // on its own; the two together are the console's bytes.
      const block = offsetAsked(feed) ? run.stdout.indexOf('\n Offset dish:') : -1;
      showTable(block < 0 ? run.stdout : run.stdout.slice(0, block + 1));
      byId('offset-table').textContent = block < 0 ? '' : run.stdout.slice(block + 1);
      offer(byId('download-offset-csv'),
            run.written[outOffsetCsv] ? fixed(run.written[outOffsetCsv], stem + '-offset.csv', types.csv) : null);
      const svgBytes = run.written[outPage + '.svg'];
      showSvg('page', decoder.decode(svgBytes), 'The page: ' + (feed.element('title').value || stem));
      offer(byId('download-svg'), fixed(svgBytes, stem + '.svg', types.svg));
      offer(byId('download-csv'), fixed(run.written[outCsv], stem + '.csv', types.csv));
      for (const format of ['eps', 'pdf']) {
        offer(byId('download-' + format), () => {
          const patterns = patternsOf(feed);
          if (!patterns.e || !patterns.h) return null;
          const again = runTalvorin(feed, patterns, format, false);
          const bytes = again.written[outPage + '.' + format];
          return again.status === 0 && bytes ? { bytes, name: stem + '.' + format, type: types[format] } : null;
        });
      }
      showBeam(feed, run, stem);
      const pattern = patternSvg(result.patterns, feedLabel(feed));
      showSvg('pattern-plot', pattern, 'The feed\'s pattern in dB: ' + feedLabel(feed));
      offer(byId('download-pattern-svg'), fixed(encoder.encode(pattern), stem + '_pattern.svg', types.svg));
      setState(feedLabel(feed) + ': recalculated in ' + (performance.now() - started).toFixed(1) + ' ms.');
    } else {
      byId('table').textContent = '';
      byId('offset-table').textContent = '';
      clearSvg('page', 'The page: no page yet');
      clearBeam();
      clearSvg('pattern-plot', 'The feed\'s pattern: none yet');
      for (const id of ['download-svg', 'download-csv', 'download-eps', 'download-pdf', 'download-pattern-svg',
                        'download-offset-csv']) {
        offer(byId(id), null);
      }
      setState(feedLabel(feed) + ': ' + (run || refusedFiles(feed).length > 0 ? 'no table: see the messages.' :
        'choose the E-plane and H-plane pattern files, or a simulator output file.'));
    }
  }

  // ---- Several feeds ----------------------------------------------------

  // The feed whose results are shown and whose answers the dish and
  // analysis boxes hold.
  let shown = null;

  function showFeed(feed) {
    shown = feed;
    putAnswersInControls(feed.answers);
    refreshFeedChoice();
    recalculate();
  }

  // The choice of the feed shown, labelled with each feed's title; the
  // first feed's box stays, so only an added feed can be removed.
  function refreshFeedChoice() {
    const select = byId('shown-feed');
    const same = select.options.length === feeds.length &&
      feeds.every((feed, k) => select.options[k].value === String(feed.number));
    if (!same) {
      select.textContent = '';
      for (const feed of feeds) {
        const option = document.createElement('option');
        option.value = String(feed.number);
        select.append(option);
      }
    }
    feeds.forEach((feed, k) => {
      const option = select.options[k];
      if (option.textContent !== feedLabel(feed)) option.textContent = feedLabel(feed);
    });
    select.value = String(shown.number);
    byId('shown-feed-bar').hidden = feeds.length < 2;
    byId('remove-feed').disabled = shown.number === 1;
    byId('answers-of').textContent = feeds.length < 2 ? '' : 'The answers of ' + feedLabel(shown) +
      ', the feed shown in the results.';
  }

  function addFeed() {
    // The lowest number no feed has: Feed 2 again once Feed 2 is removed.
    let number = 2;
    while (feeds.some((f) => f.number === number)) ++number;
    const root = byId('feed-template').content.firstElementChild.cloneNode(true);
    root.id = 'feed-set-' + number;
    root.dataset.feed = String(number);
    root.querySelector('legend').textContent = 'Feed ' + number;
    // Ids as those of the first feed, with its number: e-file-2,
    // e-file-2-message, download-e-2.
    for (const element of root.querySelectorAll('[data-role]')) {
      const role = element.dataset.role;
      element.id = role.endsWith('-message') ? role.replace(/-message$/, '-' + number + '-message') : role + '-' + number;
    }
    for (const label of root.querySelectorAll('label[data-for]')) {
      label.htmlFor = label.dataset.for + '-' + number;
    }
    for (const input of root.querySelectorAll('input')) {
      const message = root.querySelector('[data-role="' + input.dataset.role + '-message"]');
      if (message) input.setAttribute('aria-describedby', message.id);
    }
    byId('more-feeds').append(root);
    // A new feed starts with the answers of the one shown: the same dish.
    const feed = makeFeed(root, number, { ...shown.answers });
    feeds.push(feed);
    root.querySelector('[data-role="remove"]').addEventListener('click', () => removeFeed(feed));
    feed.element('e-file').focus();
    showFeed(feed);
  }

  function removeFeed(feed) {
    const at = feeds.indexOf(feed);
    if (at <= 0) return;
    feeds.splice(at, 1);
    feed.root.remove();
    byId('add-feed').focus();
    if (feed === shown) showFeed(feeds[at - 1]);
    else showFeed(shown);
  }

  // ---- Start ------------------------------------------------------------

  function start() {
    setBusy(1); // until the program is ready
    const first = makeFeed(byId('feed-set-1'), 1, answersInControls());
    feeds.push(first);
    shown = first;
    refreshFeedChoice();
    // The dish and analysis controls edit the answers of the feed shown.
    for (const id of answerIds) {
      const control = byId(id);
      if (control.type === 'checkbox') {
        control.addEventListener('change', () => {
          shown.answers[id] = control.checked;
          recalculate();
        });
      } else {
        control.addEventListener('input', () => {
          shown.answers[id] = control.value;
          schedule();
        });
      }
    }
    byId('shown-feed').addEventListener('change', (event) => {
      const feed = feeds.find((f) => String(f.number) === event.target.value);
      if (feed) showFeed(feed);
    });
    byId('remove-feed').addEventListener('click', () => removeFeed(shown));
    byId('add-feed').addEventListener('click', addFeed);
    byId('answers').addEventListener('submit', (event) => event.preventDefault());

    setState('Loading TALVORIN…');
    TalvorinModule().then((module) => {
      core = module;
      core.FS.mkdir(workDir);
      // The field analysis and receive options are used where this build of
      // the program has them.
      const help = runProgram('talvorin', ['--help'], '', {}, []);
      fieldsSupported = /--fields/.test(help.stdout);
      byId('analysis-note').hidden = fieldsSupported;
      for (const id of ['fields', 'f-over-d', 'noise', 'beam', 'elevation', 'sky-k', 'ground-k', 'receiver-k',
                        ...unitIds, ...offsetIds, ...offsetBoxes]) {
        byId(id).disabled = !fieldsSupported;
      }
      const version = runProgram('talvorin', ['--version'], '', {}, []);
      document.body.dataset.version = version.stdout.trim();
      // Files and answers given before the program was ready (or kept by
      // the browser on a reload) are read now.
      Object.assign(first.answers, answersInControls());
      for (const feed of feeds) {
        for (const role of ['e-file', 'h-file', 'sim-file']) {
          const file = feed.element(role).files[0];
          if (file) takeFile(feed, role, file);
        }
      }
      recalculate();
      document.body.dataset.ready = 'true';
      setBusy(-1);
    }, (error) => {
      setState('TALVORIN could not start in this browser: ' + error);
    });
  }

  start();
})();
