// Converts the page's files off the main thread, one at a time, so that a large document never
// stops the page from answering. Messages in: {type: 'convert', id, file, options} and
// {type: 'zip', id, files: [{name, bytes}]}; out: 'ready', 'broken', 'progress', 'converting',
// 'done', 'failed', 'zipped'.
import { createAkkharin } from './akkharin/index.js';

const ready = createAkkharin();
ready.then(
  () => postMessage({ type: 'ready' }),
  (error) => postMessage({ type: 'broken', message: String(error?.message ?? error) }));

// The old formats that only LibreOffice reads; the command line hands them to it, the page cannot.
const OLD_FORMATS = new Set(['doc', 'rtf', 'wpd', 'sxw']);
const DOCUMENTS = new Set(['docx', 'docm', 'odt']);

function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

// Reads the file in pieces to say how far it has come; the conversion itself is one call into the
// core and can only be shown as under way.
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

async function convert({ id, file, options }) {
  const extension = extensionOf(file.name);
  if (OLD_FORMATS.has(extension)) {
    throw new Error(
      `${file.name}: this page cannot read .${extension} files; open it in Word or LibreOffice, ` +
      'save it as a Word document (.docx) and give the page that file');
  }
  const ak = await ready;
  const input = await readWithProgress(id, file);
  postMessage({ type: 'converting', id });
  const started = performance.now();
  const result = DOCUMENTS.has(extension)
    ? ak.convertDocument(input, file.name, {
      from: options.from, to: options.to, mDot: options.mDot,
      replaceUnknown: options.replaceUnknown,
    })
    : ak.convertText(input, { ...options, name: file.name });
  const bytes = owned(result.bytes);
  postMessage({ type: 'done', id, bytes, warnings: result.warnings,
    milliseconds: performance.now() - started }, [bytes.buffer]);
}

async function zip({ id, files }) {
  const ak = await ready;
  const bytes = owned(ak.zip(files));
  postMessage({ type: 'zipped', id, bytes }, [bytes.buffer]);
}

let queue = Promise.resolve();
self.onmessage = (event) => {
  const message = event.data;
  const job = message.type === 'zip' ? zip : convert;
  queue = queue.then(() => job(message)).catch((error) => {
    postMessage({ type: 'failed', id: message.id, message: String(error?.message ?? error) });
  });
};
