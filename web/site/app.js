// The page: options, the text box converted as you type, and files; every conversion runs in a
// worker (worker.js), one for the text box and one for the files, so that the page never freezes.
const STORAGE_KEY = 'akkharin.options';
const DEFAULTS = { from: 'auto', to: 'unicode', mDot: 'below', lineEnd: '', replaceUnknown: false,
  documentFont: '' };
// Past this many bytes a result is offered as a download rather than shown in the box, which
// would take seconds to lay out on every change; a paste past this many characters is held aside
// and converted as it stands, since a text box that holds it takes seconds for every key (and for
// every reading of its value).
const SHOWN_AT_MOST = 1 << 20;
const EDITED_AT_MOST = 1 << 20;

const $ = (id) => document.getElementById(id);
const fromSelect = $('from');
const toSelect = $('to');
const lineEndSelect = $('line-end');
const replaceUnknownBox = $('replace-unknown');
const documentFontBox = $('document-font');
const textBox = $('text');
const resultBox = $('result');
const resultNote = $('result-note');
const resultStatus = $('result-status');
const fileList = $('file-list');
const fileStatus = $('file-status');
const downloadAllButton = $('download-all');
const clearButton = $('clear');

const windows1252 = new TextDecoder('windows-1252');

let schemes = [];
const isFont = (name) => schemes.some((scheme) => scheme.name === name && scheme.font);
const TYPED = 'Typed Pali (ASCII: aa, .t, ~n)';
const displayOf = (name) => (name === 'auto' ? 'Detect' : name === 'ascii' ? 'Typed Pali'
  : schemes.find((scheme) => scheme.name === name)?.display ?? name);

function loadOptions() {
  try {
    return { ...DEFAULTS, ...JSON.parse(localStorage.getItem(STORAGE_KEY) ?? '{}') };
  } catch {
    return { ...DEFAULTS };
  }
}

function currentOptions() {
  return {
    from: fromSelect.value,
    to: toSelect.value,
    mDot: document.querySelector('input[name="mdot"]:checked').value,
    lineEnd: lineEndSelect.value,
    replaceUnknown: replaceUnknownBox.checked,
    documentFont: documentFontBox.value.trim(),
  };
}

const isScript = (name) => schemes.some((scheme) => scheme.name === name && scheme.script);

// The choices as a conversion takes them: a script has no niggahita to choose, so none is sent.
function conversionOptions() {
  const options = currentOptions();
  return isScript(options.to) ? { ...options, mDot: '' } : options;
}

function saveOptions() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(currentOptions()));
  } catch {
    // Storage may be off (a private window); the choices then last as long as the page.
  }
}

// The schemes in three groups: what is typed on any keyboard or in Unicode, the old fonts, and the
// scripts.
const GROUPS = [
  ['Typed and Unicode', (scheme) => !scheme.font && !scheme.script],
  ['Old Pali fonts', (scheme) => scheme.font],
  ['Scripts', (scheme) => scheme.script],
];

function fillSelects(saved) {
  const option = (value, label) => new Option(label, value);
  fromSelect.append(option('auto', 'Detect'));
  for (const [label, belongs] of GROUPS) {
    for (const select of [fromSelect, toSelect]) {
      const group = element('optgroup', { label });
      for (const scheme of schemes.filter(belongs)) {
        group.append(option(scheme.name, scheme.name === 'ascii' ? TYPED : scheme.display));
      }
      select.append(group);
    }
  }
  const pick = (select, value, fallback) => {
    select.value = [...select.options].some((o) => o.value === value) ? value : fallback;
  };
  pick(fromSelect, saved.from, DEFAULTS.from);
  pick(toSelect, saved.to, DEFAULTS.to);
  pick(lineEndSelect, saved.lineEnd, DEFAULTS.lineEnd);
  const mDot = document.querySelector(`input[name="mdot"][value="${saved.mDot === 'above' ? 'above' : 'below'}"]`);
  mDot.checked = true;
  replaceUnknownBox.checked = Boolean(saved.replaceUnknown);
  documentFontBox.value = typeof saved.documentFont === 'string' ? saved.documentFont : '';
}

function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// A worker that says when it is ready; messages posted before wait for it.
function startWorker(onMessage, first = null) {
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  const waiting = first ? [[first, []]] : [];
  let ready = false;
  worker.onmessage = (event) => {
    if (event.data.type === 'ready') {
      ready = true;
      for (const [message, transfer] of waiting.splice(0)) worker.postMessage(message, transfer);
      return;
    }
    if (event.data.type === 'broken') {
      resultStatus.textContent = `The converter could not start: ${event.data.message}`;
      resultStatus.classList.add('error');
      return;
    }
    onMessage(event.data);
  };
  return {
    post(message, transfer = []) {
      if (ready) worker.postMessage(message, transfer);
      else waiting.push([message, transfer]);
    },
    terminate() { worker.terminate(); },
  };
}

// --- The text box -----------------------------------------------------------------------------

let textWorker = null;
let textId = 0;
let textBusy = false;     // a conversion is under way in the worker
let textWanted = false;   // the text or the options changed since it started
let textTimer = 0;
let textPending = false; // a change waits for typing to pause
let textWorkerHeld = 0;   // the largest text the worker has held, to know when to give it back
let lastError = '';
let resultBytes = null;
let largeText = null;     // a paste too large for the text box, converted as it stands

// The result's exact bytes (a text box shows every line end as LF) as a file of its own.
let resultUrl = null;
function offerResult(bytes) {
  const link = $('save-result');
  if (resultUrl) URL.revokeObjectURL(resultUrl);
  resultUrl = bytes ? URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' })) : null;
  if (resultUrl) link.href = resultUrl;
  else link.removeAttribute('href');
  link.hidden = !resultUrl;
  resultBytes = bytes;
}

function resultText(bytes, to) {
  return isFont(to) ? windows1252.decode(bytes) : new TextDecoder('utf-8').decode(bytes);
}

function megabytes(size) {
  return `${(size / 1e6).toFixed(1)} MB`;
}

function showResult(bytes, to) {
  offerResult(bytes);
  // A script's result in its language, so that a screen reader takes that language's voice.
  const language = schemes.find((scheme) => scheme.name === to)?.language;
  if (language) resultBox.lang = language;
  else resultBox.removeAttribute('lang');
  const notes = [];
  if (bytes.length > SHOWN_AT_MOST) {
    resultBox.value = '';
    resultBox.placeholder = `The result is ${megabytes(bytes.length)}: too large to show here. ` +
      'Download it, or copy it with the button below.';
  } else {
    resultBox.placeholder = '';
    resultBox.value = resultText(bytes, to);
  }
  if (isFont(to)) {
    const display = displayOf(to);
    notes.push(`The bytes for ${display}, shown as your word processor shows them before the ` +
      `font is applied: paste them into a document and set its font to ${display}.`);
  }
  resultNote.textContent = notes.join(' ');
}

const HOW = {
  sure: 'sure',
  likely: 'likely, not sure',
  guess: 'a guess',
};

// Which reading Detect took, how sure it is, and the others, each a click away.
function showReading(reading, offer) {
  const box = $('reading');
  const offers = $('reading-offers');
  offers.replaceChildren();
  const choices = offer ?? (reading && reading.how !== 'chosen' ? reading.others : null);
  if (!choices || choices.length === 0) {
    box.hidden = true;
    return;
  }
  let text;
  if (reading.how === 'chosen') {
    text = `From is ${displayOf(reading.scheme)}. Read it instead as:`;
  } else {
    const alike = reading.alike?.length ? `; ${reading.alike.map(displayOf).join(', ')} would read it the same` : '';
    const why = reading.evidence ? ` (${reading.evidence})` : '';
    text = `Detect read this as ${displayOf(reading.scheme)}: ${HOW[reading.how]}${why}${alike}.` +
      (reading.how === 'sure' ? '' : ' If that is wrong, read it as:');
  }
  $('reading-text').textContent = text;
  // A sure reading keeps the others folded away; an unsure one shows them.
  let holder = offers;
  if (reading.how === 'sure') {
    const more = element('details');
    more.append(element('summary', {}, 'Read it otherwise'));
    holder = element('div', { class: 'offers' });
    more.append(holder);
    offers.append(more);
  }
  // An offer stands for every reading that gives its result: "LeedsBit PaliTranslit or Times_Norman".
  for (const offer of choices) {
    const names = Array.isArray(offer) ? offer : [offer];
    const all = names.map(displayOf);
    const label = all.length <= 3 ? all.join(' or ')
      : `${all.slice(0, 2).join(', ')} or ${all.length - 2} more alike`;
    const button = element('button', { type: 'button', class: 'small secondary', title: all.join(', '),
      'data-readings': names.join(' ') }, label);
    button.addEventListener('click', () => {
      fromSelect.value = names[0];
      optionsChanged();
    });
    holder.append(button);
  }
  box.hidden = false;
}

function textOutcome(message) {
  if (message.id !== textId) return; // an older text's
  textBusy = false;
  if (textWanted) {
    scheduleText(0);
  } else if (!textPending) {
    // The Result is settled only when no change waits for its pause either: a result that
    // arrives while the next key's timer runs is the text before that key.
    resultBox.removeAttribute('aria-busy');
  }
  const options = currentOptions();
  resultStatus.classList.remove('error');
  if (message.type === 'text-done') {
    showResult(message.bytes, message.to ?? options.to);
    resultStatus.textContent = message.warnings.join('\n');
    lastError = '';
  } else {
    offerResult(null);
    resultBox.value = '';
    resultNote.textContent = '';
    // Said once: the status is polite, and keeps its words while they stay the same, so that a
    // screen reader does not hear the failure again on every key.
    if (message.message !== lastError) {
      resultStatus.textContent = [...(message.warnings ?? []), message.message].join('\n');
      lastError = message.message;
    }
    resultStatus.classList.add('error');
  }
  showReading(message.reading, message.offer);
}

function emptyText() {
  resultBox.removeAttribute('aria-busy');
  offerResult(null);
  resultBox.value = '';
  resultBox.placeholder = '';
  resultNote.textContent = '';
  resultStatus.textContent = '';
  resultStatus.classList.remove('error');
  lastError = '';
  showReading(null);
  // A worker that held a large text gives its memory back only by ending.
  if (textWorkerHeld > 8 * SHOWN_AT_MOST && !textBusy) {
    textWorker.terminate();
    textWorker = startWorker(textOutcome);
    textWorkerHeld = 0;
  }
}

const typedText = () => largeText ?? textBox.value;

function holdLargeText(text) {
  largeText = text;
  textBox.value = '';
  textBox.hidden = true;
  $('large-text-size').textContent = `${megabytes(new Blob([text]).size)} of text pasted: too ` +
    'large to edit here, so it is converted as it stands.';
  $('large-text').hidden = false;
  $('large-text').focus();
  scheduleText();
}

function releaseLargeText(edit) {
  const text = largeText;
  largeText = null;
  $('large-text').hidden = true;
  textBox.hidden = false;
  textBox.value = edit ? text : '';
  textBox.focus();
  scheduleText(0);
}

function pasted(event) {
  const text = event.clipboardData?.getData('text/plain') ?? '';
  if (text.length < EDITED_AT_MOST) return;
  event.preventDefault();
  const value = textBox.value;
  holdLargeText(value.slice(0, textBox.selectionStart) + text + value.slice(textBox.selectionEnd));
}

function convertTextBox() {
  if (typedText() === '') {
    ++textId;
    textBusy = false;
    textWanted = false;
    emptyText();
    return;
  }
  if (textBusy) {
    textWanted = true;
    return;
  }
  textWanted = false;
  textBusy = true;
  const text = typedText();
  textWorkerHeld = Math.max(textWorkerHeld, text.length);
  textWorker.post({ type: 'text', id: ++textId, text, options: conversionOptions() });
}

// Converts once typing pauses; a large text waits longer, so that its conversion does not follow
// every key.
function scheduleText(delay = typedText().length > 100_000 ? 400 : 60) {
  resultBox.setAttribute('aria-busy', 'true');
  clearTimeout(textTimer);
  textPending = true;
  textTimer = setTimeout(() => {
    textPending = false;
    convertTextBox();
  }, delay);
}

let copyTimer;

async function copyResult() {
  const status = $('copy-status');
  if (!resultBytes || resultBytes.length === 0) {
    status.textContent = 'There is no result to copy yet.';
  } else {
    const text = resultBox.value || resultText(resultBytes, currentOptions().to);
    try {
      await navigator.clipboard.writeText(text);
      status.textContent = 'Copied.';
    } catch {
      status.textContent = 'The browser did not let the page copy: select the result and copy it.';
    }
  }
  // The last copy's words stay their three seconds, whatever an earlier one said.
  clearTimeout(copyTimer);
  copyTimer = setTimeout(() => { status.textContent = ''; }, 3000);
}

// --- Files ------------------------------------------------------------------------------------

let fileWorker = null;
const entries = new Map(); // id -> { file, element, blob, url, from, pending }
let nextId = 1;

function releaseEntry(entry) {
  if (entry.url) URL.revokeObjectURL(entry.url);
  entry.url = null;
  entry.blob = null;
}

function updateButtons() {
  clearButton.disabled = entries.size === 0;
  const all = [...entries.values()];
  downloadAllButton.disabled = all.some((entry) => entry.pending) || !all.some((entry) => entry.blob);
}

function startConversion(entry) {
  releaseEntry(entry);
  if (entry.id !== undefined) entries.delete(entry.id);
  const id = nextId++;
  entry.id = id;
  entry.element.replaceChildren(
    element('span', { class: 'name' }, entry.file.name),
    element('span', { class: 'state' }, 'converting…'),
    element('progress', { max: '1', 'aria-label': `Converting ${entry.file.name}` }));
  entry.element.setAttribute('aria-busy', 'true');
  entries.set(id, entry);
  entry.pending = true;
  const options = conversionOptions();
  if (entry.from) options.from = entry.from;
  fileWorker.post({ type: 'convert', id, file: entry.file, options });
  updateButtons();
}

function addFiles(files) {
  // User Timing marks, from the files given to each one's link or message (bench/web_page.mjs).
  performance.mark('akkharin:files-given');
  for (const file of files) {
    // One name, one output, as the command line's output folder has it: a file given again
    // replaces the one of its name.
    for (const [id, entry] of entries) {
      if (entry.file.name === file.name) {
        releaseEntry(entry);
        entry.element.remove();
        entries.delete(id);
      }
    }
    const entry = { file, element: element('li'), blob: null, url: null };
    fileList.append(entry.element);
    startConversion(entry);
  }
}

function announce(text) {
  fileStatus.textContent = text;
}

// The name a converted file is downloaded as, so that it is not taken for the original: the
// target after the name, "monk-leedsbit (Sinhala).docx".
function convertedName(name, to) {
  const dot = name.lastIndexOf('.');
  const target = to === 'ascii' ? 'Typed Pali' : to === 'unicode' ? 'Unicode' : displayOf(to);
  return dot > 0 ? `${name.slice(0, dot)} (${target})${name.slice(dot)}` : `${name} (${target})`;
}

// Why nothing in a document was converted, and what to do, by what was asked.
function nothingToDo(options) {
  const to = displayOf(options.to);
  if (options.from === 'auto') {
    if (isFont(options.to)) {
      return 'Nothing was converted: no text in it is in one of the old fonts. To write its ' +
        `Unicode text in ${to}, choose Unicode (UTF-8) in From.`;
    }
    if (options.to === 'unicode') {
      return 'Nothing to do: no text in it is in one of the old fonts, nor typed Pali, so it ' +
        'is in Unicode already. If it is typed Pali after all (bhagavaa, .thaana), convert it as ' +
        'typed Pali.';
    }
    return `Nothing was converted: no text in it is in one of the old fonts, and its text reads ` +
      'as neither typed Pali nor Pali in Unicode. Choose in From what it is written in.';
  }
  if (isFont(options.from)) {
    return `Nothing was converted: no text in it is in ${displayOf(options.from)}. Choose Detect ` +
      'in From to find the fonts it uses.';
  }
  return 'Nothing was converted: it holds no text to convert.';
}

// A converted document's first paragraphs, before and after, each in the font it is shown in,
// and the words that changed marked.
function previewOf(preview, options) {
  const box = element('details', { class: 'preview' });
  box.append(element('summary', {}, 'Preview: the first paragraphs before and after'));
  const pairs = preview.before.map((before, k) => [before, preview.after[k] ?? '']);
  let changed = 0;
  let words = 0;
  const table = element('div', { class: 'preview-pairs' });
  for (const [before, after] of pairs) {
    const wordsBefore = before.split(/(\s+)/);
    const now = after.split(/(\s+)/);
    const sameShape = wordsBefore.length === now.length;
    const shown = element('p', { class: 'after', lang: 'und' });
    now.forEach((word, k) => {
      if (/^\s*$/.test(word)) {
        shown.append(word);
        return;
      }
      ++words;
      if (!sameShape || wordsBefore[k] !== word) {
        ++changed;
        shown.append(element('mark', {}, word));
      } else {
        shown.append(word);
      }
    });
    const was = element('p', { class: 'before' }, before);
    // Each in its font where this computer has it: the old font it was in, the font it gets.
    if (preview.fonts?.length === 1) was.style.fontFamily = `"${preview.fonts[0]}", "Akkharin Result", serif`;
    const font = isFont(options.to) ? displayOf(options.to) : options.documentFont;
    if (font) shown.style.fontFamily = `"${font}", "Akkharin Result", serif`;
    table.append(was, shown);
  }
  box.append(element('p', { class: 'note' }, 'Before, as the document stores it (text in an old ' +
    'font shows here as it does without that font, unless this computer has the font), and ' +
    `after, in ${displayOf(options.to)}: ` +
    `${changed} of ${words} words in these paragraphs changed, marked. Look for words that should ` +
    'have stayed as they were, such as English typed in a Pali font.'));
  if (isFont(options.to)) {
    box.append(element('p', { class: 'note' }, `The text after is ${displayOf(options.to)}'s ` +
      'bytes, shown as a word processor shows them before the font is applied.'));
  }
  box.append(table);
  return box;
}

function finish(entry, { parts: pieces, warnings, document: isDocument, converted, preview }) {
  entry.pending = false;
  const name = entry.file.name;
  const options = { ...currentOptions(), ...(entry.from ? { from: entry.from } : {}) };
  const nothing = isDocument && converted === 0;
  // Said by the page once, in its words, for a document with nothing converted.
  const shown = warnings.filter((warning) => !(nothing && warning.kind === 'nothing-converted'));
  const parts = [element('span', { class: 'name' }, name)];
  if (nothing) {
    // The document is as it was: no link to it, and what to do instead.
    parts.push(element('span', { class: 'state nothing' }, 'nothing converted'));
    parts.push(element('p', { class: 'message' }, nothingToDo(options)));
    if (options.from === 'auto') {
      const again = element('button', { type: 'button', class: 'small secondary' }, 'Convert it as typed Pali');
      again.addEventListener('click', () => {
        entry.from = 'ascii';
        startConversion(entry);
      });
      parts.push(again);
    }
    announce(`${name}: nothing converted.`);
  } else {
    entry.blob = new Blob(pieces, { type: 'application/octet-stream' });
    entry.url = URL.createObjectURL(entry.blob);
    entry.saveAs = convertedName(name, options.to);
    parts.push(element('span', { class: 'state done' }, 'converted'));
    const link = element('a', { href: entry.url, download: entry.saveAs, class: 'button small download' },
      `Download ${entry.saveAs}`);
    parts.push(link);
    parts.push(element('p', { class: 'message saved-as' }, `Downloads as “${entry.saveAs}”; the ` +
      'original stays as it was.'));
    announce(`${name} converted, to be saved as ${entry.saveAs}.`);
  }
  entry.element.replaceChildren(...parts);
  performance.mark('akkharin:file-done');
  // Three of a kind are shown; the rest of that kind wait folded below them.
  const seen = new Map();
  const folded = [];
  for (const warning of shown) {
    seen.set(warning.kind, (seen.get(warning.kind) ?? 0) + 1);
    const line = element('p', { class: 'message warning' }, warning.text);
    if (seen.get(warning.kind) > 3) folded.push(line);
    else entry.element.append(line);
  }
  if (folded.length > 0) {
    const more = element('details', { class: 'message more' });
    more.append(element('summary', {}, `${folded.length} more like these`), ...folded);
    entry.element.append(more);
  }
  if (!nothing && preview && preview.before.length > 0) {
    entry.element.append(previewOf(preview, options));
  }
  entry.element.removeAttribute('aria-busy');
  updateButtons();
}

function fail(entry, message, warnings = [], offer = []) {
  entry.pending = false;
  entry.element.replaceChildren(
    element('span', { class: 'name' }, entry.file.name),
    element('span', { class: 'state failed' }, 'not converted'),
    ...warnings.map((warning) => element('p', { class: 'message warning' }, warning.text)),
    element('p', { class: 'message error', role: 'alert' }, message));
  if (offer.length > 0) {
    const offers = element('div', { class: 'offers', role: 'group', 'aria-label': `Readings of ${entry.file.name}` });
    for (const name of offer) {
      const button = element('button', { type: 'button', class: 'small secondary' }, `Convert it from ${displayOf(name)}`);
      button.addEventListener('click', () => {
        entry.from = name;
        startConversion(entry);
      });
      offers.append(button);
    }
    entry.element.append(offers);
  }
  performance.mark('akkharin:file-done');
  entry.element.removeAttribute('aria-busy');
  updateButtons();
}

// "Download all": the archive is made when asked for, in the file worker, and given as a download
// of the click that asked.
let zipId = 0;
let zipUrl = null;
function downloadAll() {
  const files = [...entries.values()].filter((entry) => entry.blob)
    .map((entry) => ({ name: entry.saveAs ?? entry.file.name, blob: entry.blob }));
  if (files.length === 0) return;
  zipId = nextId++;
  downloadAllButton.disabled = true;
  downloadAllButton.textContent = 'Making the archive…';
  fileWorker.post({ type: 'zip', id: zipId, files });
}

function zipOutcome(message) {
  downloadAllButton.textContent = 'Download all';
  updateButtons();
  if (message.type === 'failed') {
    announce(message.message);
    return;
  }
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = URL.createObjectURL(new Blob([message.bytes], { type: 'application/zip' }));
  const link = $('download-all-link');
  link.href = zipUrl;
  link.click();
}

function fileOutcome(message) {
  if (message.id === zipId && (message.type === 'zipped' || message.type === 'failed')) {
    zipOutcome(message);
    return;
  }
  const entry = entries.get(message.id);
  if (!entry || entry.id !== message.id) return; // a file since given again or cleared
  const progress = entry.element.querySelector('progress');
  switch (message.type) {
    case 'progress':
      if (progress && message.total > 0) progress.value = message.loaded / message.total;
      break;
    case 'converting':
      if (progress) progress.removeAttribute('value');
      break;
    case 'done':
      finish(entry, message);
      break;
    case 'failed':
      fail(entry, message.message, message.warnings, message.offer);
      break;
  }
}

function clearFiles() {
  for (const entry of entries.values()) {
    releaseEntry(entry);
    entry.element.remove();
  }
  entries.clear();
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = null;
  // WebAssembly's memory only grows: ending the worker is what gives it back.
  fileWorker.terminate();
  fileWorker = startWorker(fileOutcome, { type: 'warm' });
  announce('The list is cleared.');
  updateButtons();
}

// Dropping anywhere on the page: the overlay shows while files are dragged over it.
const overlay = $('drop-overlay');
let dragDepth = 0;
const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
document.addEventListener('dragenter', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  ++dragDepth;
  overlay.hidden = false;
});
document.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) overlay.hidden = true;
});
document.addEventListener('drop', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  dragDepth = 0;
  overlay.hidden = true;
  addFiles([...event.dataTransfer.files]);
});

// --- Offline ----------------------------------------------------------------------------------

async function offerOffline() {
  const status = $('offline-status');
  if (!('serviceWorker' in navigator)) return;
  try {
    await navigator.serviceWorker.register(new URL('./service-worker.js', import.meta.url), { scope: './' });
    await navigator.serviceWorker.ready;
    status.textContent = 'This page is kept in your browser: it opens and converts without a network.';
    document.documentElement.dataset.offline = 'true';
  } catch {
    // A host without HTTPS, or a private window: the page works, only not offline.
  }
}

// --- Start ------------------------------------------------------------------------------------

// Text converted into an old font always gets that font: the document font has no say then; nor
// has the niggahita's dot in a script, which has a letter of its own for it.
function showDocumentFont() {
  documentFontBox.disabled = isFont(toSelect.value);
  for (const radio of document.querySelectorAll('input[name="mdot"]')) radio.disabled = isScript(toSelect.value);
}

function optionsChanged() {
  showDocumentFont();
  saveOptions();
  scheduleText(0);
  // The files follow the options too, so the links always give what the choices say.
  const current = new Set(entries.values());
  for (const entry of current) {
    entry.from = null;
    startConversion(entry);
  }
}

async function start() {
  const { createAkkharin } = await import('./akkharin/index.js');
  // The main thread only lists the schemes; every conversion is the workers'.
  const ak = await createAkkharin();
  schemes = ak.schemes();
  fillSelects(loadOptions());
  showDocumentFont();
  textWorker = startWorker(textOutcome);
  fileWorker = startWorker(fileOutcome, { type: 'warm' });
  for (const control of [fromSelect, toSelect, lineEndSelect, replaceUnknownBox, documentFontBox,
    ...document.querySelectorAll('input[name="mdot"]')]) {
    control.addEventListener('change', optionsChanged);
  }
  textBox.addEventListener('input', () => scheduleText());
  // On a phone the keyboard takes half the screen: the Text box goes to its top, so that the
  // Result below it stays in view while typing.
  const narrow = window.matchMedia('(max-width: 44rem)');
  textBox.addEventListener('focus', () => {
    if (narrow.matches) textBox.closest('.text').scrollIntoView({ block: 'start' });
  });
  textBox.addEventListener('paste', pasted);
  $('edit-large').addEventListener('click', () => releaseLargeText(true));
  $('clear-large').addEventListener('click', () => releaseLargeText(false));
  $('copy').addEventListener('click', copyResult);
  $('files').addEventListener('change', (event) => {
    addFiles([...event.target.files]);
    event.target.value = '';
  });
  clearButton.addEventListener('click', clearFiles);
  downloadAllButton.addEventListener('click', downloadAll);
  convertTextBox();
  document.documentElement.dataset.ready = 'true';
  offerOffline();
}

start().catch((error) => {
  resultStatus.textContent = `The converter could not start: ${error.message}`;
  resultStatus.classList.add('error');
});
