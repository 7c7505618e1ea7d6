// Akkharin in JavaScript: the converter's own core, compiled to WebAssembly, for Node 18+ and
// browsers (pages and workers) alike.
//     import { createAkkharin } from 'akkharin';
//     const ak = await createAkkharin();
//     const { bytes, warnings } = ak.convertText(input, { from: 'ascii', to: 'unicode' });
import createAkkharinModule from './akkharin.js';

const runsInNode =
  typeof process === 'object' && typeof process.versions?.node === 'string' &&
  typeof window === 'undefined' && typeof importScripts !== 'function';

// Emscripten's loader cannot fetch a file path in Node, so Node reads the .wasm itself; a browser
// fetches it beside this module.
async function moduleSettings(settings) {
  if (settings.wasmBinary) {
    return { wasmBinary: settings.wasmBinary };
  }
  if (runsInNode) {
    const { readFile } = await import('node:fs/promises');
    return { wasmBinary: await readFile(new URL('./akkharin.wasm', import.meta.url)) };
  }
  const wasmUrl = settings.wasmUrl ?? new URL('./akkharin.wasm', import.meta.url).href;
  return { locateFile: (file) => (file.endsWith('.wasm') ? wasmUrl : file) };
}

function asBytes(bytes, what) {
  if (bytes instanceof Uint8Array) {
    return bytes;
  }
  if (bytes instanceof ArrayBuffer) {
    return new Uint8Array(bytes);
  }
  if (ArrayBuffer.isView(bytes)) {
    return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }
  throw new TypeError(`${what} must be a Uint8Array`);
}

function text(value) {
  return value === undefined || value === null ? '' : String(value);
}

// Every option as the core takes it: a string ("" for the command line's default) or a boolean.
function coreOptions(options = {}) {
  return {
    from: text(options.from),
    to: text(options.to),
    mDot: text(options.mDot),
    lineEnd: text(options.lineEnd),
    replaceUnknown: Boolean(options.replaceUnknown),
    allText: Boolean(options.allText),
    unicodeFont: text(options.unicodeFont),
    onlyFont: text(options.onlyFont),
    scriptFont: text(options.scriptFont),
    sinhalaZwj: text(options.sinhalaZwj),
    name: text(options.name),
  };
}

function outcome(result) {
  if (result.error !== undefined) {
    const error = new Error(result.error);
    error.warnings = result.warnings;
    throw error;
  }
  return { bytes: result.bytes, warnings: result.warnings };
}

export async function createAkkharin(settings = {}) {
  const core = await createAkkharinModule(await moduleSettings(settings));
  return Object.freeze({
    // [{ name: 'leedsbit', aliases: ['2'], display: 'LeedsBit PaliTranslit', font: true }, ...]
    schemes() {
      return core.schemes();
    },
    // A text file's bytes converted as `akkharin-convert` converts them. options.name is the
    // file's name in messages ("text" if not given).
    convertText(bytes, options = {}) {
      return outcome(core.convertText(asBytes(bytes, 'bytes'), coreOptions(options)));
    },
    // A .docx, .docm or .odt document, of the format that name's extension says.
    convertDocument(bytes, name, options = {}) {
      return outcome(
        core.convertDocument(asBytes(bytes, 'bytes'), text(name), coreOptions(options)));
    },
    // files: [{ name, bytes }] -> the bytes of one .zip archive that holds them.
    zip(files) {
      const entries = Array.from(files, (file) => ({
        name: text(file.name),
        bytes: asBytes(file.bytes, `the bytes of ${file.name}`),
      }));
      return outcome(core.zip(entries)).bytes;
    },
  });
}

export default createAkkharin;
