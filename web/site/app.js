// The page: options, the text box converted as you type, and files; every conversion runs in a
// worker (worker.js), one for the text box and one for the files, so that the page never freezes.
const STORAGE_KEY = 'akkharin.options';
const DEFAULTS = { from: 'auto', to: 'unicode', mDot: 'below', lineEnd: 'crlf', replaceUnknown: false };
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
  };
}

function saveOptions() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(currentOptions()));
  } catch {
    // Storage may be off (a private window); the choices then last as long as the page.
  }
}

function fillSelects(saved) {
  const option = (value, label) => new Option(label, value);
  fromSelect.append(option('auto', 'Detect'));
  for (const scheme of schemes) {
    const label = scheme.name === 'ascii' ? TYPED : scheme.display;
    fromSelect.append(option(scheme.name, label));
    toSelect.append(option(scheme.name, label));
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
let textTimer = 0; // 0 when no conversion of the text box waits for typing to pause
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
  for (const name of choices) {
    const button = element('button', { type: 'button', class: 'small secondary' }, displayOf(name));
    button.addEventListener('click', () => {
      fromSelect.value = name;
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
  } else if (textTimer === 0) {
    // Not while typing has gone on since this text was sent: the result stays busy until the
    // newer text is done, so that nobody takes this one for it.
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
  textTimer = 0;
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
  textWorker.post({ type: 'text', id: ++textId, text, options: currentOptions() });
}

// Converts once typing pauses; a large text waits longer, so that its conversion does not follow
// every key.
function scheduleText(delay = typedText().length > 100_000 ? 400 : 60) {
  resultBox.setAttribute('aria-busy', 'true');
  clearTimeout(textTimer);
  textTimer = setTimeout(convertTextBox, delay);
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

// A file's message without the name shown above it: "thesis.docx:2:4: ..." says "Line 2, column
// 4: ...", "thesis.docx is not a ZIP archive" says "This file is not a ZIP archive".
function shortMessage(name, message) {
  const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);
  if (message.startsWith(`${name}:`)) {
    const rest = message.slice(name.length + 1).trim();
    const place = /^(\d+):(\d+): (.*)$/s.exec(rest);
    return place ? `Line ${place[1]}, column ${place[2]}: ${place[3]}` : capital(rest);
  }
  if (message.startsWith(`${name} `)) return `This file ${message.slice(name.length + 1)}`;
  return message;
}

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
  const options = currentOptions();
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

function finish(entry, { parts: pieces, warnings, document: isDocument, converted }) {
  entry.pending = false;
  const name = entry.file.name;
  const nothing = isDocument && converted === 0 && currentOptions().from === 'auto' && !entry.from;
  const shown = warnings.filter((warning) => !(nothing && warning.startsWith(`${name}: converted nothing`)));
  const parts = [element('span', { class: 'name' }, name)];
  if (nothing) {
    // The document is as it was: no link to it, and what to do instead.
    parts.push(element('span', { class: 'state nothing' }, 'nothing converted'));
    parts.push(element('p', { class: 'message' },
      'No text in it is in one of the old fonts, so nothing was changed. If it is typed Pali ' +
      '(bhagavaa, .thaana), convert it as typed Pali; if it is already in Unicode (bhagavā), it ' +
      'needs no converting, or choose a font in To to write it in one.'));
    const again = element('button', { type: 'button', class: 'small secondary' }, 'Convert it as typed Pali');
    again.addEventListener('click', () => {
      entry.from = 'ascii';
      startConversion(entry);
    });
    parts.push(again);
    announce(`${name}: nothing converted.`);
  } else {
    entry.blob = new Blob(pieces, { type: 'application/octet-stream' });
    entry.url = URL.createObjectURL(entry.blob);
    parts.push(element('span', { class: 'state done' }, 'converted'));
    const link = element('a', { href: entry.url, download: name, class: 'button small download' }, `Download ${name}`);
    parts.push(link);
    announce(`${name} converted.`);
  }
  entry.element.replaceChildren(...parts);
  performance.mark('akkharin:file-done');
  for (const warning of shown) {
    entry.element.append(element('p', { class: 'message warning' }, shortMessage(name, warning)));
  }
  entry.element.removeAttribute('aria-busy');
  updateButtons();
}

function fail(entry, message) {
  entry.pending = false;
  entry.element.replaceChildren(
    element('span', { class: 'name' }, entry.file.name),
    element('span', { class: 'state failed' }, 'not converted'),
    element('p', { class: 'message error', role: 'alert' }, shortMessage(entry.file.name, message)));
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
    .map((entry) => ({ name: entry.file.name, blob: entry.blob }));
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
      fail(entry, message.message);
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

function optionsChanged() {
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
  textWorker = startWorker(textOutcome);
  fileWorker = startWorker(fileOutcome, { type: 'warm' });
  for (const control of [fromSelect, toSelect, lineEndSelect, replaceUnknownBox,
    ...document.querySelectorAll('input[name="mdot"]')]) {
    control.addEventListener('change', optionsChanged);
  }
  textBox.addEventListener('input', () => scheduleText());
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
