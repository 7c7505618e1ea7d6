// The page: options, the text box converted as you type, and files converted in a worker.
import { createAkkharin } from './akkharin/index.js';

const STORAGE_KEY = 'akkharin.options';
const DEFAULTS = { from: 'auto', to: 'unicode', mDot: 'below', lineEnd: 'crlf', replaceUnknown: false };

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
const downloadAllButton = $('download-all');
const clearButton = $('clear');

// Windows-1252 both ways: an old font's bytes are shown, and read back, as the characters a word
// processor shows for them before the font is applied; that is also what pasting into a document
// in that font needs.
const windows1252 = new TextDecoder('windows-1252');
const toWindows1252 = new Map();
for (let byte = 0; byte < 256; ++byte) {
  toWindows1252.set(windows1252.decode(Uint8Array.of(byte)).codePointAt(0), byte);
}

function encodeWindows1252(text) {
  const bytes = new Uint8Array(text.length);
  let length = 0;
  let line = 1;
  let column = 1;
  for (const character of text) {
    const byte = toWindows1252.get(character.codePointAt(0));
    if (byte === undefined) {
      const code = character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
      throw new Error(`text:${line}:${column}: U+${code} ${character} is not a character of an ` +
        'old font (they show as Windows-1252 characters before the font is applied)');
    }
    bytes[length++] = byte;
    if (character === '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return bytes.subarray(0, length);
}

let schemes = [];
const isFont = (name) => schemes.some((scheme) => scheme.name === name && scheme.font);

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
    const label = scheme.font ? scheme.display : scheme.display || scheme.name;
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

// --- The text box -----------------------------------------------------------------------------

let ak = null;

function inputBytes(text, from) {
  // A font's text is pasted as its Windows-1252 characters; "Detect" reads such text that way
  // too when it holds nothing else, and real Unicode Pali (ā, ṃ are not in Windows-1252) as UTF-8.
  if (isFont(from)) return encodeWindows1252(text);
  if (from === 'auto' && /[^\x00-\x7f]/.test(text)) {
    try {
      return encodeWindows1252(text);
    } catch {
      // not an old font's text
    }
  }
  return new TextEncoder().encode(text);
}

// The result's exact bytes (a text box shows every line end as LF) as a file of its own.
let resultUrl = null;
function offerResult(bytes) {
  const link = $('save-result');
  if (resultUrl) URL.revokeObjectURL(resultUrl);
  resultUrl = bytes ? URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' })) : null;
  if (resultUrl) link.href = resultUrl;
  else link.removeAttribute('href');
  link.hidden = !resultUrl;
}

function showResult(bytes, to) {
  offerResult(bytes);
  if (isFont(to)) {
    resultBox.value = windows1252.decode(bytes);
    const display = schemes.find((scheme) => scheme.name === to)?.display ?? to;
    resultNote.textContent = `The bytes for ${display}, shown as your word processor shows them ` +
      `before the font is applied: paste them into a document and set its font to ${display}.`;
  } else {
    resultBox.value = new TextDecoder('utf-8').decode(bytes);
    resultNote.textContent = '';
  }
}

function convertTextBox() {
  if (!ak) return;
  const options = currentOptions();
  resultStatus.classList.remove('error');
  resultStatus.removeAttribute('role');
  if (textBox.value === '') {
    offerResult(null);
    resultBox.value = '';
    resultNote.textContent = '';
    resultStatus.textContent = '';
    return;
  }
  try {
    const input = inputBytes(textBox.value, options.from);
    const { bytes, warnings } = ak.convertText(input, { ...options, name: 'text' });
    showResult(bytes, options.to);
    resultStatus.textContent = warnings.join('\n');
  } catch (error) {
    offerResult(null);
    resultBox.value = '';
    resultNote.textContent = '';
    resultStatus.textContent = error.message;
    resultStatus.classList.add('error');
    resultStatus.setAttribute('role', 'alert');
  }
}

async function copyResult() {
  const status = $('copy-status');
  try {
    await navigator.clipboard.writeText(resultBox.value);
  } catch {
    resultBox.select();
    document.execCommand('copy');
  }
  status.textContent = 'Copied.';
  setTimeout(() => { status.textContent = ''; }, 2000);
}

// --- Files ------------------------------------------------------------------------------------

const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const entries = new Map(); // id -> { file, element, bytes, url, options }
let nextId = 1;
let workerReady = false;
const waitingForWorker = [];

function post(message, transfer = []) {
  if (workerReady) worker.postMessage(message, transfer);
  else waitingForWorker.push([message, transfer]);
}

function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

function releaseEntry(entry) {
  if (entry.url) URL.revokeObjectURL(entry.url);
  entry.url = null;
  entry.bytes = null;
}

function updateButtons() {
  clearButton.disabled = entries.size === 0;
  refreshArchive();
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
  post({ type: 'convert', id, file: entry.file, options: currentOptions() });
  updateButtons();
}

function addFiles(files) {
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
    const entry = { file, element: element('li'), bytes: null, url: null };
    fileList.append(entry.element);
    startConversion(entry);
  }
}

function finish(entry, { bytes, warnings }) {
  entry.pending = false;
  entry.bytes = bytes;
  entry.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = element('a', { href: entry.url, download: entry.file.name }, `Download ${entry.file.name}`);
  entry.element.replaceChildren(
    element('span', { class: 'name' }, entry.file.name),
    element('span', { class: 'state done' }, 'converted'),
    link);
  link.classList.add('download');
  for (const warning of warnings) {
    entry.element.append(element('p', { class: 'message warning' }, warning));
  }
  entry.element.removeAttribute('aria-busy');
  updateButtons();
}

function fail(entry, message) {
  entry.pending = false;
  entry.element.replaceChildren(
    element('span', { class: 'name' }, entry.file.name),
    element('span', { class: 'state' }, 'not converted'),
    element('p', { class: 'message error', role: 'alert' }, message));
  entry.element.removeAttribute('aria-busy');
  updateButtons();
}

// "Download all" is a link to an archive made in the worker whenever no conversion is left, so
// that it is a download the person asks for (a browser blocks a second one a page starts itself).
let zipUrl = null;
let zipId = 0;
function refreshArchive() {
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = null;
  downloadAllButton.removeAttribute('href');
  downloadAllButton.setAttribute('aria-disabled', 'true');
  const all = [...entries.values()];
  const files = all.filter((entry) => entry.bytes)
    .map((entry) => ({ name: entry.file.name, bytes: entry.bytes.slice() }));
  if (files.length === 0 || all.some((entry) => entry.pending)) return;
  zipId = nextId++;
  post({ type: 'zip', id: zipId, files }, files.map((file) => file.bytes.buffer));
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'ready') {
    workerReady = true;
    for (const [waiting, transfer] of waitingForWorker.splice(0)) worker.postMessage(waiting, transfer);
    return;
  }
  if (message.id === zipId && (message.type === 'zipped' || message.type === 'failed')) {
    if (message.type === 'zipped') {
      zipUrl = URL.createObjectURL(new Blob([message.bytes], { type: 'application/zip' }));
      downloadAllButton.href = zipUrl;
      downloadAllButton.removeAttribute('aria-disabled');
    } else {
      resultStatus.textContent = message.message;
    }
    return;
  }
  if (message.type === 'broken') {
    resultStatus.textContent = `The converter could not start: ${message.message}`;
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
};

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

$('files').addEventListener('change', (event) => {
  addFiles([...event.target.files]);
  event.target.value = '';
});
clearButton.addEventListener('click', () => {
  for (const entry of entries.values()) {
    releaseEntry(entry);
    entry.element.remove();
  }
  entries.clear();
  updateButtons();
});

// --- Start ------------------------------------------------------------------------------------

function optionsChanged() {
  saveOptions();
  convertTextBox();
  // The files follow the options too, so the links always give what the choices say.
  const current = new Set(entries.values());
  for (const entry of current) startConversion(entry);
}

async function start() {
  ak = await createAkkharin();
  schemes = ak.schemes();
  fillSelects(loadOptions());
  for (const control of [fromSelect, toSelect, lineEndSelect, replaceUnknownBox,
    ...document.querySelectorAll('input[name="mdot"]')]) {
    control.addEventListener('change', optionsChanged);
  }
  textBox.addEventListener('input', convertTextBox);
  $('copy').addEventListener('click', copyResult);
  convertTextBox();
  document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
  resultStatus.textContent = `The converter could not start: ${error.message}`;
  resultStatus.classList.add('error');
});
