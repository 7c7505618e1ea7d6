// The page's conversions, off the main thread so that a large text or document never stops the
// page from answering. The page starts two of these: one for the text box, one for files (which
// it ends on "Clear the list", giving their memory back). Messages in:
//   {type: 'text', id, text, options}            -> 'text-done' {bytes, warnings, reading} | 'text-failed'
//   {type: 'convert', id, file, options}         -> 'progress', 'converting', 'done' | 'failed'
//   {type: 'zip', id, files: [{name, blob}]}     -> 'zipped' | 'failed'
//   {type: 'piece', id, blob, options}           -> 'piece-done' {bytes, warnings, stopped} | 'failed'
//   {type: 'warm'}                               -> nothing: the helpers for large files start
// and 'ready' or 'broken' once, when the converter has loaded. 'piece' is what a file worker asks
// of the helpers it starts for a large text file, each converting a part of it.
import { createAkkharin } from './akkharin/index.js';
import { readText } from './reading.js';
import { phrase, phraseFailure } from './messages.js';

// What the converter's messages tell a person to do, in the page's words.
const CONTROLS = { replaceUnknown: '“Replace unknown characters with ?”', giveFrom: 'choose From' };

const ready = createAkkharin({ controls: CONTROLS });
ready.then(
  () => postMessage({ type: 'ready' }),
  (error) => postMessage({ type: 'broken', message: String(error?.message ?? error) }));

// The old formats that only LibreOffice reads; the command line hands them to it, the page cannot.
const OLD_FORMATS = new Set(['doc', 'dot', 'rtf', 'wpd', 'sxw']);

function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

// Why a file that is neither a document nor text is refused, and what to do with it.
function refusal(kind) {
  const what = 'this page converts text files (.txt, or any file of plain text) and Word and ' +
    'LibreOffice documents and templates (.docx, .docm, .odt, .dotx, .dotm, .ott)';
  switch (kind) {
    case 'ZIP':
      return `This file is a ZIP file, not text: ${what}. A .docx, .docm or .odt document is a ZIP ` +
        'file inside: if this is one, give it its own extension and choose it again.';
    case 'OLE':
      return `This file is an old Word or Excel file, not text: ${what}. If it is a Word document, ` +
        'name it .doc, open it in Word or LibreOffice and save it as .docx or .odt.';
    case 'NUL':
      return `This file holds bytes that are not text (a NUL byte): ${what}.`;
    default:
      return `This file is a ${kind} file, not text: ${what}.`;
  }
}

// The file's kind by its name and, for any name but a document's, by its first bytes.
async function kindOf(ak, file) {
  const extension = extensionOf(file.name);
  if (file.size === 0) {
    return { refused: 'This file is empty: there is nothing in it to convert.' };
  }
  if (ak.documentExtensions().includes(`.${extension}`)) return { document: true };
  if (OLD_FORMATS.has(extension)) {
    return { refused: `This page cannot read .${extension} files: open it in Word or ` +
      'LibreOffice, save it as a Word document (.docx) and give the page that file.' };
  }
  const head = new Uint8Array(await file.slice(0, 65536).arrayBuffer());
  const signature = ak.binarySignature(head);
  if (signature) return { refused: refusal(signature) };
  // UTF-16 text begins with its byte order mark; any other text holds no NUL byte.
  const utf16 = (head[0] === 0xff && head[1] === 0xfe) || (head[0] === 0xfe && head[1] === 0xff);
  if (!utf16 && head.includes(0)) return { refused: refusal('NUL') };
  return { document: false };
}

// Reads the file in pieces to say how far it has come, straight into one buffer that is then
// handed to the core: the bytes are held once here, never a second time.
async function readWithProgress(id, file) {
  const bytes = new Uint8Array(file.size);
  const reader = file.stream().getReader();
  let loaded = 0;
  let lastPost = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    bytes.set(value, loaded);
    loaded += value.length;
    const now = performance.now();
    if (now - lastPost > 50) {
      postMessage({ type: 'progress', id, loaded, total: file.size });
      lastPost = now;
    }
  }
  postMessage({ type: 'progress', id, loaded, total: file.size });
  return loaded === bytes.length ? bytes : bytes.subarray(0, loaded);
}

// Bytes that are the whole of their own buffer, so handing the buffer over moves only them (never
// the core's memory).
function owned(bytes) {
  return bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength
    ? bytes : bytes.slice();
}

// A large text file is converted in pieces side by side, each by a helper worker from its own
// slice of the file, straight into the parts of the download. A text's lines convert each on its
// own, so pieces cut after a line feed give the bytes of the whole; a text that would have any
// warning, or is UTF-16, or whose scheme Detect is not sure of, is converted whole instead, so that
// what is said of it (with its lines' numbers) is the command line's.
const PIECES_FROM = 16 << 20;
const HELPERS = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
const LINE_FEED = 0x0a;
const CONTROL_Z = 0x1a;
let helpers = null;

function helper() {
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  const waiting = new Map();
  worker.postMessage({ type: 'warm', nested: true });
  const started = new Promise((resolve) => {
    worker.onmessage = ({ data }) => {
      if (data.type === 'ready') resolve();
      else if (data.type === 'broken') resolve();
      else {
        waiting.get(data.id)?.(data);
        waiting.delete(data.id);
      }
    };
  });
  let next = 0;
  return async (blob, options) => {
    await started;
    const id = ++next;
    return new Promise((resolve) => {
      waiting.set(id, resolve);
      worker.postMessage({ type: 'piece', id, blob, options });
    });
  };
}

async function piece({ id, blob, options }) {
  const ak = await ready;
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const stopped = bytes.includes(CONTROL_Z);
  const result = ak.convertText(bytes, options);
  const out = owned(result.bytes);
  postMessage({ type: 'piece-done', id, bytes: out, warnings: result.warnings, stopped }, [out.buffer]);
}

async function inPieces(ak, file, options) {
  if (file.size < PIECES_FROM || HELPERS < 2) return null;
  const head = new Uint8Array(await file.slice(0, 1 << 20).arrayBuffer());
  if ((head[0] === 0xff && head[1] === 0xfe) || (head[0] === 0xfe && head[1] === 0xff)) return null;
  let { from } = options;
  if (from === 'auto') {
    const guess = ak.detect(head);
    if (!guess.scheme || !guess.sure || guess.alike.length > 0) return null;
    from = guess.scheme;
  }
  const cuts = [0];
  for (let k = 1; k < HELPERS; ++k) {
    const near = Math.floor((file.size * k) / HELPERS);
    const window = new Uint8Array(await file.slice(near, near + 65536).arrayBuffer());
    const lineFeed = window.indexOf(LINE_FEED);
    if (lineFeed < 0) return null; // a line too long to find its end nearby
    cuts.push(near + lineFeed + 1);
  }
  cuts.push(file.size);
  helpers ??= Array.from({ length: HELPERS }, helper);
  const results = await Promise.all(cuts.slice(0, -1).map((start, k) =>
    helpers[k](file.slice(start, cuts[k + 1]), { ...options, from, name: file.name })));
  const parts = [];
  for (const result of results) {
    if (result.type !== 'piece-done' || result.warnings.length > 0) return null;
    parts.push(result.bytes);
    if (result.stopped) break; // reading stops at a Ctrl-Z, as the command line's does
  }
  return parts;
}

// The page's choices that a text takes.
const textOptions = ({ from, to, mDot, lineEnd, replaceUnknown }) => ({ from, to, mDot, lineEnd, replaceUnknown });

// The font chosen for a document's converted text, as the option of its target: a script's, or
// Unicode's and the typed scheme's; a font's text always gets the font.
function documentFont(ak, { to, documentFont: font }) {
  if (!font) return {};
  const target = ak.schemes().find((scheme) => scheme.name === to);
  if (target?.font) return {};
  return target?.script ? { scriptFont: font } : { unicodeFont: font };
}

async function convert({ id, file, options }) {
  const ak = await ready;
  const kind = await kindOf(ak, file);
  if (kind.refused) {
    postMessage({ type: 'failed', id, message: kind.refused, refused: true });
    return;
  }
  if (!kind.document) {
    postMessage({ type: 'converting', id });
    const started = performance.now();
    const parts = await inPieces(ak, file, textOptions(options));
    if (parts) {
      postMessage({ type: 'done', id, parts, warnings: [], document: false,
        milliseconds: performance.now() - started }, parts.map((part) => part.buffer));
      return;
    }
  }
  let input = await readWithProgress(id, file);
  postMessage({ type: 'converting', id });
  const started = performance.now();
  const said = (messages) => messages.map((message) =>
    phrase(message, { name: file.name, schemes: ak.schemes(), file: true }));
  let result;
  try {
    result = kind.document
      ? ak.convertDocument(input, file.name, {
        from: options.from, to: options.to, mDot: options.mDot,
        replaceUnknown: options.replaceUnknown, ...documentFont(ak, options),
      })
      : ak.convertText(input, { ...textOptions(options), name: file.name });
  } catch (error) {
    const failure = phraseFailure(error, { name: file.name, schemes: ak.schemes(), file: true, to: options.to });
    // What Detect could not choose between, each a reading to take in one click.
    const offer = error.kind === 'undecided-scheme' ? ak.detect(input).rivals : [];
    postMessage({ type: 'failed', id, message: failure.text, warnings: said(error.warnings ?? []), offer });
    return;
  }
  // What the document was and became, its first paragraphs each, and the fonts its converted
  // text was in, those the converter says it converted from.
  const fonts = ak.schemes().filter((scheme) => scheme.font && (options.from === scheme.name ||
    result.warnings.some((warning) => / converted \d+ characters? from /.test(warning) &&
      warning.includes(scheme.display))));
  const preview = kind.document
    ? { before: ak.paragraphs(input, file.name, PREVIEWED), after: ak.paragraphs(result.bytes, file.name, PREVIEWED),
      fonts: fonts.map((scheme) => scheme.display) }
    : null;
  input = null;
  const bytes = owned(result.bytes);
  postMessage({ type: 'done', id, parts: [bytes], warnings: said(result.warnings), document: kind.document,
    converted: result.converted, preview, milliseconds: performance.now() - started }, [bytes.buffer]);
}

const PREVIEWED = 4; // paragraphs of a document shown before and after

// An entry's name as a browser cleans a download's: no folders, no characters that Windows
// refuses or that turn the name around, not a device's name, never empty.
function cleanName(name) {
  const replaced = name
    .replace(/[\u0000-\u001f\u007f<>:"/\\|?*]/g, '_')
    .replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069\u061c]/g, '_');
  const dot = replaced.lastIndexOf('.');
  let stem = dot >= 0 ? replaced.slice(0, dot) : replaced;
  let extension = dot >= 0 ? replaced.slice(dot).replace(/[\s.]+$/, '') : '';
  stem = stem.replace(/^[\s.]+|[\s.]+$/g, '');
  if (extension === '.') extension = '';
  if (stem === '') stem = 'file';
  if (/^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\.|$)/i.test(stem)) stem = `_${stem}`;
  return stem + extension;
}

async function zip({ id, files }) {
  const ak = await ready;
  const taken = new Set();
  const entries = [];
  for (const { name, blob } of files) {
    const base = cleanName(name);
    const dot = base.lastIndexOf('.');
    let clean = base;
    for (let n = 2; taken.has(clean.toLowerCase()); ++n) {
      clean = dot > 0 ? `${base.slice(0, dot)} (${n})${base.slice(dot)}` : `${base} (${n})`;
    }
    taken.add(clean.toLowerCase());
    entries.push({ name: clean, bytes: new Uint8Array(await blob.arrayBuffer()) });
  }
  const bytes = owned(ak.zip(entries));
  postMessage({ type: 'zipped', id, bytes }, [bytes.buffer]);
}

async function text({ id, text: typed, options }) {
  const ak = await ready;
  const result = readText(ak, typed, textOptions(options));
  if (result.bytes) {
    const bytes = owned(result.bytes);
    postMessage({ ...result, type: 'text-done', id, to: options.to, bytes }, [bytes.buffer]);
  } else {
    postMessage({ ...result, type: 'text-failed', id });
  }
}

// The files' worker starts its helpers at once, so that a large file does not wait for them, and
// each of them and itself runs the main directions on a small text a few times: the browser
// compiles WebAssembly quickly at first and well only for functions it has seen run, and a long
// conversion stays in the code it began with.
const WARM_UP = ['Eva.m me suta.m eka.m samaya.m bhagavaa ~naa.na "nga .thaana .da .la\r\n'];
async function warm({ nested = false } = {}) {
  if (!nested && HELPERS >= 2) {
    helpers ??= Array.from({ length: HELPERS }, helper);
  }
  const ak = await ready;
  const typed = new TextEncoder().encode(WARM_UP[0].repeat(2000));
  const unicode = ak.convertText(typed, { from: 'ascii', to: 'unicode' }).bytes;
  const font = ak.convertText(typed, { from: 'ascii', to: 'leedsbit' }).bytes;
  for (let round = 0; round < 3; ++round) {
    for (const [bytes, from, to] of [[typed, 'ascii', 'leedsbit'], [typed, 'ascii', 'unicode'],
      [unicode, 'unicode', 'leedsbit'], [font, 'leedsbit', 'unicode'], [font, 'leedsbit', 'csx']]) {
      ak.convertText(bytes, { from, to });
    }
  }
}

const JOBS = { zip, convert, text, piece, warm };
let queue = Promise.resolve();
self.onmessage = (event) => {
  const message = event.data;
  const job = JOBS[message.type];
  if (!job) return;
  queue = queue.then(() => job(message)).catch((error) => {
    postMessage({ type: message.type === 'text' ? 'text-failed' : 'failed', id: message.id,
      message: String(error?.message ?? error) });
  });
};
