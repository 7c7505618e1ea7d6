// The package's core, shared by its browser (index.js) and Node (node.js) entries: the options
// checked, the WebAssembly module wrapped, failures thrown as Errors.
import createAkkharinModule from './akkharin.js';

// What messages tell a person to do: the core says it in this package's words ("replaceUnknown:
// true", "give the from option"), or in a front end's own (createAkkharin({ controls })).
const CONTROLS = ['replaceUnknown', 'giveFrom'];

const STRINGS = ['from', 'to', 'mDot', 'lineEnd', 'unicodeFont', 'onlyFont', 'scriptFont', 'sinhalaZwj', 'name'];
const BOOLEANS = ['replaceUnknown', 'allText'];
const OPTIONS = new Set([...STRINGS, ...BOOLEANS]);
const SETTINGS = new Set(['wasmBinary', 'wasmUrl', 'controls']);

function describe(value) {
  if (typeof value === 'string') return `the string '${value}'`;
  if (Array.isArray(value)) return 'an array';
  return value === null ? 'null' : `${typeof value} ${String(value)}`;
}

function refuseUnknown(object, known, what) {
  if (object === undefined || object === null) return {};
  if (typeof object !== 'object' || Array.isArray(object)) {
    throw new TypeError(`${what} must be an object, not ${describe(object)}`);
  }
  for (const key of Object.keys(object)) {
    if (!known.has(key)) {
      throw new TypeError(`unknown ${what.replace(/s$/, '')} '${key}' (${what} are ${[...known].join(', ')})`);
    }
  }
  return object;
}

// Every option as the core takes it: a string ("" for the command line's default) or a boolean.
// A misspelt name or a value of the wrong type is refused, naming the option, rather than left to
// the default.
function coreOptions(options, controls) {
  const given = refuseUnknown(options, OPTIONS, 'options');
  const core = { controls };
  for (const key of STRINGS) {
    const value = given[key];
    if (value !== undefined && value !== null && typeof value !== 'string') {
      throw new TypeError(`option ${key} must be a string, not ${describe(value)}`);
    }
    core[key] = value ?? '';
  }
  for (const key of BOOLEANS) {
    const value = given[key];
    if (value !== undefined && value !== null && typeof value !== 'boolean') {
      throw new TypeError(`option ${key} must be true or false, not ${describe(value)}`);
    }
    core[key] = value ?? false;
  }
  return core;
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

function outcome(result) {
  if (result.error !== undefined) {
    const error = new Error(result.error);
    error.warnings = result.warnings;
    // What a program branches on, and where: null where it is not known.
    for (const key of ['kind', 'line', 'column', 'part', 'paragraph', 'character', 'option']) {
      error[key] = result[key] ?? null;
    }
    throw error;
  }
  return result.converted === undefined
    ? { bytes: result.bytes, warnings: result.warnings }
    : { bytes: result.bytes, warnings: result.warnings, converted: result.converted };
}

function controlsOf(given) {
  const controls = refuseUnknown(given, new Set(CONTROLS), 'controls');
  const names = Object.fromEntries(CONTROLS.map((key) => [key, ''])); // '': the package's own
  for (const [key, value] of Object.entries(controls)) {
    if (typeof value !== 'string' || value === '') {
      throw new TypeError(`controls.${key} must be a string, not ${describe(value)}`);
    }
    names[key] = value;
  }
  return names;
}

// The module loaded from the .wasm that moduleSettings gives; a browser fetches it beside this
// module unless told otherwise.
export async function instantiate(settings, moduleSettings) {
  const given = refuseUnknown(settings, SETTINGS, 'settings');
  const controls = controlsOf(given.controls);
  const { where, ...wasm } = given.wasmBinary
    ? { where: 'wasmBinary', wasmBinary: given.wasmBinary }
    : await moduleSettings(given);
  let core;
  try {
    core = await createAkkharinModule(wasm);
  } catch (error) {
    // Emscripten's own words ("Build with -s ASSERTIONS=1") say nothing of which file it wanted.
    throw new Error(`cannot load the converter from ${where}: ${error?.message ?? error}`);
  }
  return Object.freeze({
    // [{ name: 'leedsbit', aliases: ['2'], display: 'LeedsBit PaliTranslit', font: true }, ...]
    schemes() {
      return core.schemes();
    },
    // The extensions of the documents that convertDocument reads: ['.docx', '.docm', '.odt'].
    documentExtensions() {
      return core.documentExtensions();
    },
    // How --from auto reads these bytes: { scheme (null when undecided), sure, alike, rivals,
    // evidence, difference }, as the command line decides from a file's first MiB.
    detect(bytes) {
      return core.detect(asBytes(bytes, 'bytes'));
    },
    // 'PDF', 'PNG', 'JPEG', 'ZIP', 'OLE' or 'gzip' when the bytes begin as such a file, else ''.
    binarySignature(bytes) {
      return core.binarySignature(asBytes(bytes, 'bytes').subarray(0, 16));
    },
    // A text file's bytes converted as `akkharin-convert` converts them. options.name is the
    // file's name in messages ("text" if not given).
    convertText(bytes, options = {}) {
      const core_ = coreOptions(options, controls);
      return outcome(core.convertText(asBytes(bytes, 'bytes'), core_));
    },
    // A .docx, .docm or .odt document, of the format that name's extension says; converted is
    // the number of characters converted.
    convertDocument(bytes, name, options = {}) {
      if (typeof name !== 'string') {
        throw new TypeError(`a document's name must be a string, not ${describe(name)}`);
      }
      const core_ = coreOptions(options, controls);
      return outcome(core.convertDocument(asBytes(bytes, 'bytes'), name, core_));
    },
    // files: [{ name, bytes }] -> the bytes of one .zip archive that holds them.
    zip(files) {
      const entries = Array.from(files, (file) => ({
        name: String(file.name ?? ''),
        bytes: asBytes(file.bytes, `the bytes of ${file.name}`),
      }));
      return outcome(core.zip(entries)).bytes;
    },
  });
}
