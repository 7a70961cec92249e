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
  let nextFeedNumber = 2;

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

  // A feed: its fieldset, its files, and what its last run gave.
  function makeFeed(root, number) {
    const feed = {
      number,
      root,
      e: null, h: null, sim: null, // {name, bytes, file}
      converted: null,             // talvorin-nec's result for sim
      result: null,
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
    for (const role of ['title', 'feed']) {
      const input = number === 1 ? (role === 'title' ? byId('title') : null) : feed.element(role);
      if (input) input.addEventListener('input', schedule);
    }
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
      const text = decoder.decode(new Uint8Array(await files[0].slice(0, 1 << 20).arrayBuffer()));
      if (/RADIATION PATTERNS/.test(text)) {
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

  // The two pattern files of a feed: its own, or talvorin-nec's from its
  // simulator output (converted once per file).
  function patternsOf(feed) {
    if (feed.sim) {
      if (!feed.converted) {
        const stem = feed.sim.name.replace(/\.[^.]*$/, '') || 'feed';
        const eName = stem + '_E.txt';
        const hName = stem + '_H.txt';
        const run = runProgram('talvorin-nec', ['--', feed.sim.name, eName, hName], '',
                               { [feed.sim.name]: feed.sim.bytes }, [eName, hName]);
        feed.converted = {
          run,
          e: run.status === 0 ? { name: eName, bytes: run.written[eName] } : null,
          h: run.status === 0 ? { name: hName, bytes: run.written[hName] } : null,
        };
      }
      return feed.converted;
    }
    return { run: null, e: feed.e, h: feed.h };
  }

  // ---- The answers ------------------------------------------------------

  const words = (text) => text.trim().split(/\s+/).filter((w) => w !== '');

  // The answers of one run of talvorin, as the console takes them. A
  // diameter of one word is typed at its question, so it is checked as the
  // dialogue checks it, with the dialogue's message; an empty one ends the
  // input there, as the end of the input at that question does. Any other
  // diameter is given as its option, whose check is the option's.
  function answersOf(feed) {
    const args = ['--quiet'];
    const typed = [];
    let open = true;
    const feedText = feed.number === 1 || feed.element('feed').value.trim() === ''
      ? byId('feed').value : feed.element('feed').value;
    // A diameter in metres is given as its option in place of the one in
    // wavelengths, whose question it answers.
    const metres = fieldsSupported ? { '--dish': byId('dish-m').value.trim(), '--feed': byId('feed-m').value.trim() }
                                   : { '--dish': '', '--feed': '' };
    for (const [option, text] of [['--dish', byId('dish').value], ['--feed', feedText]]) {
      if (metres[option] !== '' && (option === '--dish' || feed.number === 1 ||
                                    feed.element('feed').value.trim() === '')) {
        args.push(option + '-m=' + metres[option]);
        continue;
      }
      const w = words(text);
      if (w.length > 1) {
        args.push(option + '=' + text.trim());
      } else if (open && w.length === 1) {
        typed.push(w[0]);
      } else {
        open = false;
      }
    }
    const title = feed.element('title').value;
    if (title !== '') args.push('--title=' + title);
    args.push(byId('colour').checked ? '--colour' : '--mono');
    if (fieldsSupported) {
      // --noise brings the field analysis with it, and the f/D of the
      // user's dish with either.
      if (byId('fields').checked) args.push('--fields');
      if (byId('noise').checked) args.push('--noise');
      if (byId('beam').checked) args.push('--beam');
      if ((byId('fields').checked || byId('beam').checked || byId('noise').checked) && byId('f-over-d').value.trim() !== '') {
        args.push('--f-over-d=' + byId('f-over-d').value.trim());
      }
      if (byId('noise').checked) {
        for (const [id, option] of [['elevation', '--elevation'], ['sky-k', '--sky-k'],
                                    ['ground-k', '--ground-k'], ['receiver-k', '--receiver-k']]) {
          if (byId(id).value.trim() !== '') args.push(option + '=' + byId(id).value.trim());
        }
      }
      // The frequency, and the dish's flaws and the feed's position (which
      // bring the field analysis with them): in millimetres where the
      // frequency is given, else in wavelengths.
      const frequency = byId('frequency').value.trim();
      if (frequency !== '') args.push('--frequency=' + frequency);
      const unit = frequency !== '' ? '-mm' : '';
      for (const [id, option] of [['surface-rms', '--surface-rms' + unit], ['struts', '--struts'],
                                  ['strut-width', '--strut-width' + unit],
                                  ['feed-position', '--feed-position' + unit]]) {
        if (byId(id).value.trim() !== '') args.push(option + '=' + byId(id).value.trim());
      }
      // The offset dish: from the rim distances when either is given, else
      // from its parent paraboloid; an empty value is the option's to refuse.
      if (byId('offset').checked) {
        const value = (id) => byId(id).value.trim();
        if (value('rim-near') !== '' || value('rim-far') !== '') {
          args.push('--offset-rim' + unit + '=' + value('rim-near') + ',' + value('rim-far'));
        } else {
          args.push('--offset' + unit + '=' + value('focal-length') + ',' + value('clearance'));
        }
        if (value('feed-tilt') !== '') args.push('--feed-tilt=' + value('feed-tilt'));
        if (byId('e-plane-across').checked) args.push('--e-plane-across');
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

  const offsetAsked = () => fieldsSupported && byId('offset').checked;

  // Runs talvorin on a feed's answers, writing its page in format (svg,
  // eps or pdf), with csv the CSV file, and with beamFormat (and the beam
  // asked for) the beam page in that format.
  function runTalvorin(feed, patterns, format, csv, beamFormat) {
    const answers = answersOf(feed);
    const names = runNames(patterns);
    const args = answers.args.slice();
    if (csv) args.push('--csv', outCsv);
    if (csv && offsetAsked()) args.push('--offset-csv', outOffsetCsv);
    const beamName = beamFormat && wantsBeam() ? outBeam + '.' + beamFormat : null;
    if (beamName) args.push('--beam-page', beamName);
    args.push('--', names.e, names.h, outPage + '.' + format);
    const run = runProgram('talvorin', args, answers.input,
                           { [names.e]: patterns.e.bytes, [names.h]: patterns.h.bytes },
                           [outPage + '.' + format, outCsv, outOffsetCsv, ...(beamName ? [beamName] : [])]);
    run.names = names;
    return run;
  }

  // The beam is asked for where this build has the field analysis.
  function wantsBeam() { return fieldsSupported && byId('beam').checked; }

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

  function targetOf(message, feed, names, fromSim) {
    let target = controlOfMessage[message.name] || null;
    if (optionMessages.includes(message.name)) target = controlOfOption[message.values[0]] || null;
    if (target === 'feed') return feed.number !== 1 && feed.element('feed').value.trim() !== '' ? 'own-feed' : 'feed';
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
  function messagesOf(run, feed, names, fromSim, fallback) {
    const lines = run.stderr.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const out = [];
    lines.forEach((line, k) => {
      const message = run.messages[k] || { name: '', values: [] };
      if (message.name === 'files_specified') return;
      out.push({ text: line, name: message.name, values: message.values, target: targetOf(message, feed, names, fromSim) });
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

  // Shows one feed's messages in the list and beside the control at fault.
  function showMessages(feed, messages, patterns, names) {
    const list = byId('messages');
    for (const m of messages) {
      const item = document.createElement('li');
      if (feeds.length > 1) {
        const tag = document.createElement('span');
        tag.className = 'tag';
        tag.textContent = feedLabel(feed) + ': ';
        item.append(tag);
      }
      const text = document.createElement('span');
      text.className = 'text';
      text.textContent = m.text;
      item.append(text);
      if (/^Warning:/.test(m.text)) item.className = 'warning';
      list.append(item);

      // The dish's answers are shared by every feed; the files, the title
      // and a feed's own diameter are its own.
      const shared = ['dish', 'feed', 'colour', 'fields', 'f-over-d', 'noise', 'beam', 'elevation', 'sky-k',
                      'ground-k', 'receiver-k', ...unitIds, ...offsetIds, ...offsetBoxes];
      const role = m.target === 'own-feed' ? 'feed' : m.target;
      const own = role !== null && (m.target === 'own-feed' || !shared.includes(role));
      const control = role === null ? null : own ? feed.element(role) : byId(role);
      const place = role === null ? null : own ? feed.element(role + '-message') : byId(role + '-message');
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
            const shown = document.createElement('code');
            shown.className = 'refused-line';
            shown.textContent = 'line ' + number + ': ' + content;
            place.append(shown);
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

  // The CSV file's rows, as numbers by column name.
  function parseCsv(bytes) {
    const lines = decoder.decode(bytes).split('\n').filter((l) => l !== '');
    const header = lines[0].split(',');
    return lines.slice(1).map((line) => {
      const row = {};
      line.split(',').forEach((v, k) => { row[header[k]] = Number(v); });
      return row;
    });
  }

  const palette = ['#1f4e9c', '#c0392b', '#2e7d32', '#7b3fa0', '#d35400', '#00838f', '#5d4037', '#ad1457'];
  const dashes = ['', '8 4', '2 3', '10 3 2 3', '4 4', '12 4 4 4', '1 2', '6 2 2 2'];

  // The comparison graph: each feed's total efficiency (and aperture
  // efficiency, when its CSV file has it) against f/D from 0.25 to 1.0,
  // with a legend of each feed's title and best f/D.
  function comparisonSvg(series) {
    const left = 64, right = 620, top = 40, bottom = 330, width = 640;
    const legendTop = bottom + 66;
    const withAperture = series.some((s) => s.apertureKey);
    const height = legendTop + 22 * (Math.max(1, series.length) + (withAperture ? 1 : 0)) + 10;
    const x = (fd) => left + (fd - 0.25) / 0.75 * (right - left);
    const y = (pct) => bottom - pct / 100 * (bottom - top);
    const n = (v) => String(Math.round(v * 100) / 100);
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
    parts.push('<text x="' + left + '" y="24">Efficiency against f/D' +
               escapeXml(byId('dish').value.trim() !== '' ? ', dish ' + byId('dish').value.trim() + ' wavelengths' : '') +
               '</text>\n</g>\n');
    parts.push('<rect x="' + left + '" y="' + top + '" width="' + (right - left) + '" height="' + (bottom - top) +
               '" fill="none" stroke="black"/>\n');
    series.forEach((s, k) => {
      const colour = palette[k % palette.length];
      const dash = dashes[k % dashes.length];
      const dashAttr = dash ? ' stroke-dasharray="' + dash + '"' : '';
      const points = (key) => s.rows.map((r) => n(x(r.f_over_D)) + ',' + n(y(r[key]))).join(' ');
      parts.push('<polyline class="curve total" data-feed="' + s.number + '" clip-path="url(#plot-area)" fill="none" stroke="' +
                 colour + '" stroke-width="2"' + dashAttr + ' points="' + points('total_pct') + '"/>\n');
      if (s.apertureKey) {
        parts.push('<polyline class="curve aperture" data-feed="' + s.number + '" clip-path="url(#plot-area)" fill="none" stroke="' +
                   colour + '" stroke-width="1" stroke-dasharray="3 3" points="' + points(s.apertureKey) + '"/>\n');
      }
      const ly = legendTop + 22 * k;
      parts.push('<line x1="' + left + '" y1="' + (ly - 4) + '" x2="' + (left + 36) + '" y2="' + (ly - 4) + '" stroke="' +
                 colour + '" stroke-width="2"' + dashAttr + '/>\n');
      parts.push('<text class="legend" data-feed="' + s.number + '" x="' + (left + 44) + '" y="' + ly + '">' +
                 escapeXml(s.legend) + '</text>\n');
    });
    if (withAperture) {
      const ly = legendTop + 22 * series.length;
      parts.push('<line x1="' + left + '" y1="' + (ly - 4) + '" x2="' + (left + 36) + '" y2="' + (ly - 4) +
                 '" stroke="black" stroke-width="1" stroke-dasharray="3 3"/>\n');
      parts.push('<text class="key" x="' + (left + 44) + '" y="' + ly +
                 '">Thin dashes: aperture efficiency (field analysis); thick lines: total efficiency</text>\n');
    }
    if (series.length === 0) {
      parts.push('<text x="' + left + '" y="' + legendTop + '">No feed yet.</text>\n');
    }
    parts.push('</svg>\n');
    return parts.join('');
  }

  // A feed's curve and legend from its CSV numbers: the best f/D is that of
  // the row of the highest total efficiency.
  function seriesOf(feed, csvBytes) {
    const rows = parseCsv(csvBytes);
    let best = rows[0];
    for (const r of rows) if (r.total_pct > best.total_pct) best = r;
    const header = decoder.decode(csvBytes).split('\n')[0].split(',');
    const apertureKey = header.includes('aperture_pct') ? 'aperture_pct' : null;
    let legend = feedLabel(feed) + ': best f/D ' + best.f_over_D.toFixed(3) + ' (total ' + best.total_pct.toFixed(2) + '%)';
    if (apertureKey) {
      let bestAperture = rows[0];
      for (const r of rows) if (r[apertureKey] > bestAperture[apertureKey]) bestAperture = r;
      legend += '; aperture best at f/D ' + bestAperture.f_over_D.toFixed(3);
    }
    return { number: feed.number, rows, apertureKey, legend, best };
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

  // Runs every feed and shows the first feed's table, page and downloads,
  // every feed's messages, and the comparison of the feeds that ran.
  function recalculate() {
    if (pending !== 0) {
      clearTimeout(pending);
      pending = 0;
      setBusy(-1);
    }
    if (!core) return;
    const started = performance.now();
    programMs = 0;
    clearMessages();
    const series = [];
    let first = null;
    for (const feed of feeds) {
      const refused = [['e', 'e-file'], ['h', 'h-file'], ['sim', 'sim-file']].filter(([key]) => feed[key] && feed[key].tooLarge);
      if (refused.length > 0) {
        for (const [key, role] of refused) showMessages(feed, tooLargeMessages(role, feed[key].name), null, null);
        feed.result = null;
        if (feed.number === 1) first = { status: 1 };
        continue;
      }
      const patterns = patternsOf(feed);
      const fromSim = Boolean(feed.sim);
      offer(feed.element('download-e'), fromSim && patterns.e ? fixed(patterns.e.bytes, patterns.e.name, types.txt) : null);
      offer(feed.element('download-h'), fromSim && patterns.h ? fixed(patterns.h.bytes, patterns.h.name, types.txt) : null);
      if (patterns.run) {
        const simMessages = messagesOf(patterns.run, feed, null, true, 'sim-file')
          .map((m) => ({ text: m.text, target: 'sim-file' }));
        showMessages(feed, simMessages, null, null);
        if (patterns.run.status === 0) {
          const place = feed.element('sim-file-message');
          const info = document.createElement('span');
          info.className = 'info';
          info.textContent = patterns.run.stdout.replace(/\n$/, '');
          place.append(info);
        }
      }
      if (!patterns.e || !patterns.h) {
        feed.result = null;
        if (feed.number === 1) first = null;
        continue;
      }
      const run = runTalvorin(feed, patterns, 'svg', true, feed.number === 1 ? 'svg' : null);
      feed.result = run;
      feed.patterns = patterns;
      showMessages(feed, messagesOf(run, feed, run.names, fromSim, feed.number === 1 ? null : 'other'),
                   patterns, run.names);
      if (run.status === 0 && run.written[outCsv]) series.push(seriesOf(feed, run.written[outCsv]));
      if (feed.number === 1) first = run;
    }

    const feed1 = feeds[0];
    const stem = feed1.sim ? stemOf(feed1.sim.name) : feed1.e ? stemOf(feed1.e.name) : 'talvorin';
    if (first && first.status === 0) {
      // With an offset dish its block, from its geometry lines on, is shown
      // on its own; the two together are the console's bytes.
      const block = offsetAsked() ? first.stdout.indexOf('\n Offset dish:') : -1;
      byId('table').textContent = block < 0 ? first.stdout : first.stdout.slice(0, block + 1);
      byId('offset-table').textContent = block < 0 ? '' : first.stdout.slice(block + 1);
      offer(byId('download-offset-csv'),
            first.written[outOffsetCsv] ? fixed(first.written[outOffsetCsv], stem + '-offset.csv', types.csv) : null);
      const svgBytes = first.written[outPage + '.svg'];
      showSvg('page', decoder.decode(svgBytes), 'The page: ' + (byId('title').value || stem));
      offer(byId('download-svg'), fixed(svgBytes, stem + '.svg', types.svg));
      offer(byId('download-csv'), fixed(first.written[outCsv], stem + '.csv', types.csv));
      for (const format of ['eps', 'pdf']) {
        offer(byId('download-' + format), () => {
          const patterns = patternsOf(feed1);
          if (!patterns.e || !patterns.h) return null;
          const run = runTalvorin(feed1, patterns, format, false);
          const bytes = run.written[outPage + '.' + format];
          return run.status === 0 && bytes ? { bytes, name: stem + '.' + format, type: types[format] } : null;
        });
      }
      const beamBytes = first.written[outBeam + '.svg'];
      if (beamBytes) {
        showSvg('beam-page', decoder.decode(beamBytes), 'The beam page: ' + (byId('title').value || stem));
        offer(byId('download-beam-svg'), fixed(beamBytes, stem + '-beam.svg', types.svg));
        for (const format of ['eps', 'pdf']) {
          offer(byId('download-beam-' + format), () => {
            const patterns = patternsOf(feed1);
            if (!patterns.e || !patterns.h) return null;
            const run = runTalvorin(feed1, patterns, 'svg', false, format);
            const bytes = run.written[outBeam + '.' + format];
            return run.status === 0 && bytes ? { bytes, name: stem + '-beam.' + format, type: types[format] } : null;
          });
        }
      } else {
        clearBeam();
      }
      setState('Recalculated in ' + (performance.now() - started).toFixed(1) + ' ms.');
    } else {
      byId('table').textContent = '';
      byId('offset-table').textContent = '';
      clearSvg('page', 'The page: no page yet');
      clearBeam();
      for (const id of ['download-svg', 'download-csv', 'download-eps', 'download-pdf', 'download-offset-csv']) {
        offer(byId(id), null);
      }
      setState(first ? 'No table: see the messages.' :
        'Choose the E-plane and H-plane pattern files, or a simulator output file.');
    }

    const comparison = comparisonSvg(series);
    showSvg('comparison', comparison, 'Comparison graph of ' + series.length + ' feed' +
            (series.length === 1 ? '' : 's') + ': ' + series.map((s) => s.legend).join('; '));
    offer(byId('download-comparison'), series.length ? fixed(encoder.encode(comparison), 'comparison.svg', types.svg) : null);

    ++recalculations;
    const results = byId('results');
    results.dataset.recalculations = String(recalculations);
    results.dataset.milliseconds = String(performance.now() - started);
    results.dataset.programMilliseconds = String(programMs);
  }

  // ---- Several feeds ----------------------------------------------------

  function addFeed() {
    const number = nextFeedNumber++;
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
    const feed = makeFeed(root, number);
    feeds.push(feed);
    root.querySelector('[data-role="remove"]').addEventListener('click', () => {
      feeds.splice(feeds.indexOf(feed), 1);
      root.remove();
      byId('add-feed').focus();
      recalculate();
    });
    feed.element('e-file').focus();
    recalculate();
  }

  // ---- Start ------------------------------------------------------------

  function start() {
    setBusy(1); // until the program is ready
    feeds.push(makeFeed(byId('feed-set-1'), 1));
    for (const id of ['dish', 'feed', 'f-over-d', 'elevation', 'sky-k', 'ground-k', 'receiver-k', ...unitIds,
                      ...offsetIds]) {
      byId(id).addEventListener('input', schedule);
    }
    for (const id of ['colour', 'fields', 'noise', 'beam', ...offsetBoxes]) {
      byId(id).addEventListener('change', recalculate);
    }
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
      // Files chosen before the program was ready (or kept by the browser
      // on a reload) are read now.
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
