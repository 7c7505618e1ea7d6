// The package's core, shared by its entries (index.js and inline.js for browsers and bundlers,
// node.js for Node): the options checked, the WebAssembly module wrapped, text in and out as
// strings, failures thrown as AkkharinErrors.
import createAkkharinModule from './akkharin.js';

// A conversion that cannot be done: message is the command line's words, code and kind what a
// program branches on, line, column, part, paragraph, character (a code point) and option where
// it was (null where that is not known), warnings what was said before it.
export class AkkharinError extends Error {
  constructor(result) {
    super(result.error);
    this.name = 'AkkharinError';
    this.kind = result.kind ?? 'other';
    this.code = `ERR_AKKHARIN_${this.kind.toUpperCase().replaceAll('-', '_')}`;
    this.warnings = result.warnings ?? [];
    for (const key of ['line', 'column', 'part', 'paragraph', 'character', 'option']) {
      this[key] = result[key] ?? null;
    }
  }
}

// What messages tell a person to do: the core says it in this package's words ("replaceUnknown:
// true", "give the from option"), or in a front end's own (createAkkharin({ controls })).
const CONTROLS = ['replaceUnknown', 'giveFrom'];

const STRINGS = ['from', 'to', 'mDot', 'lineEnd', 'unicodeFont', 'onlyFont', 'scriptFont', 'sinhalaZwj', 'devanagariZwj', 'bengaliVa', 'name'];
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
export function coreOptions(options, controls) {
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

export function asBytes(bytes, what) {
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

export function outcome(result) {
  if (result.error !== undefined) {
    throw new AkkharinError(result);
  }
  return result.converted === undefined
    ? { bytes: result.bytes, warnings: result.warnings }
    : { bytes: result.bytes, warnings: result.warnings, converted: result.converted };
}

export function controlsOf(given) {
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

// The WebAssembly module, loaded from the .wasm that moduleSettings gives (a browser fetches it
// beside this module unless told otherwise), and the controls that its messages name.
export async function loadCore(settings, moduleSettings) {
  const given = refuseUnknown(settings, SETTINGS, 'settings');
  const controls = controlsOf(given.controls);
  const { where, ...wasm } = given.wasmBinary
    ? { where: 'wasmBinary', wasmBinary: given.wasmBinary }
    : await moduleSettings(given);
  try {
    return { core: await createAkkharinModule(wasm), controls };
  } catch (error) {
    // Emscripten's own words ("Build with -s ASSERTIONS=1") say nothing of which file it wanted.
    throw new Error(`cannot load the converter from ${where}: ${error?.message ?? error}`);
  }
}

// The package's calls on the module; parallel(bytes, options), the entry's own, converts a large
// text on several threads, or says null.
export async function instantiate(settings, moduleSettings, parallel) {
  const { core, controls } = await loadCore(settings, moduleSettings);
  const fonts = fontNames(core.schemes());
  // A text's options with the package's defaults: typed ASCII into Unicode.
  const textOptions = (options) => {
    const core_ = coreOptions(options, controls);
    core_.from ||= 'ascii';
    core_.to ||= 'unicode';
    return core_;
  };
  const isFont = (name) => fonts.has(name.toLowerCase());
  // A string is its UTF-8; a font's text is bytes.
  const textInput = (text, core_) => {
    if (typeof text !== 'string') {
      return asBytes(text, 'text');
    }
    if (isFont(core_.from)) {
      throw new TypeError(`a font's text is a Uint8Array, not a string (from: '${core_.from}')`);
    }
    return encoder.encode(text);
  };
  const textResult = (text, core_, result) => {
    const made = outcome(result);
    return typeof text === 'string' && !isFont(core_.to)
      ? { text: decoder.decode(made.bytes), warnings: made.warnings }
      : made;
  };
  const api = {
    // The engine's version, as akkharin-convert --version gives it: '2.0.0.1'.
    version() {
      return core.version();
    },
    // [{ name: 'leedsbit', aliases: ['2'], display: 'LeedsBit PaliTranslit', font: true }, ...]
    schemes() {
      return core.schemes();
    },
    // The extensions of the documents that convertDocument reads: ['.docx', '.docm', '.dotx',
    // '.dotm', '.odt', '.ott'].
    documentExtensions() {
      return core.documentExtensions();
    },
    // How --from auto reads these bytes: { scheme (null when undecided), sure, alike, rivals,
    // evidence, difference }, as the command line decides from a file's first MiB.
    detect(bytes) {
      return core.detect(asBytes(bytes, 'bytes'));
    },
    // How Detect reads text typed or pasted (a string), however short: as detect does, or, when
    // its characters are a font's bytes as Windows-1252 shows them and read as Pali in that font,
    // the font, with windows1252 true.
    detectPasted(text) {
      if (typeof text !== 'string') {
        throw new TypeError(`text must be a string, not ${describe(text)}`);
      }
      return core.detectPasted(text);
    },
    // 'PDF', 'PNG', 'JPEG', 'ZIP', 'OLE' or 'gzip' when the bytes begin as such a file, else ''.
    binarySignature(bytes) {
      return core.binarySignature(asBytes(bytes, 'bytes').subarray(0, 16));
    },
    // A text converted as `akkharin-convert` converts a text file: a string gives a string
    // (a Uint8Array into a font), bytes give bytes. options.name is the file's name in messages
    // ("text" if not given).
    convert(text, options = {}) {
      const made = api.convertText(text, options);
      return made.text ?? made.bytes;
    },
    // The same with the whole report: { text, warnings } for a string, else { bytes, warnings }.
    convertText(text, options = {}) {
      const core_ = textOptions(options);
      const input = textInput(text, core_);
      // A large text may go through the entry's workers, in pieces of whole lines; what they
      // cannot give exactly as the whole's (null) is converted here.
      const made = (parallel && parallel(input, core_)) ?? core.convertText(input, core_);
      return textResult(text, core_, made);
    },
    // A .docx, .docm or .odt document, of the format that name's extension says; converted is
    // the number of characters converted.
    convertDocument(bytes, name, options = {}) {
      if (typeof name !== 'string') {
        throw new TypeError(`a document's name must be a string, not ${describe(name)}`);
      }
      for (const key of ['lineEnd', 'name']) {
        if (options?.[key] !== undefined && options?.[key] !== null) {
          throw new TypeError(`option ${key} applies to text, not to documents`);
        }
      }
      const core_ = coreOptions(options, controls);
      core_.to ||= 'unicode';
      return outcome(core.convertDocument(asBytes(bytes, 'bytes'), name, core_));
    },
    // A text that comes in chunks cut anywhere (inside a character, a typed letter, between CR
    // and LF): convert(chunk) gives what the chunks so far make, finish() the rest, together the
    // whole text's output; warnings fills as they are said. Strings give strings (bytes into a
    // font), bytes give bytes.
    createConverter(options = {}) {
      const core_ = textOptions(options);
      return new Converter(new EngineStream(core, core_), core_, isFont);
    },
    // The same as a TransformStream of strings or Uint8Arrays, for web streams and, through
    // Duplex.fromWeb, Node's.
    converterStream(options = {}) {
      const converter = api.createConverter(options);
      return new TransformStream({
        transform(chunk, controller) {
          const made = converter.convert(chunk);
          if (made.length > 0) controller.enqueue(made);
        },
        flush(controller) {
          const made = converter.finish();
          if (made.length > 0) controller.enqueue(made);
        },
      });
    },
    // The first paragraphs (at most most, 5 if not given) of a document's text, as strings: what
    // a front end shows of a document before and after its conversion. [] for one that cannot be
    // read.
    paragraphs(bytes, name, most = 5) {
      if (typeof name !== 'string') {
        throw new TypeError(`a document's name must be a string, not ${describe(name)}`);
      }
      return core.paragraphs(asBytes(bytes, 'bytes'), name, Math.max(0, Math.floor(most)));
    },
    // files: [{ name, bytes }] -> the bytes of one .zip archive that holds them.
    zip(files) {
      const entries = Array.from(files, (file) => ({
        name: String(file.name ?? ''),
        bytes: asBytes(file.bytes, `the bytes of ${file.name}`),
      }));
      return outcome(core.zip(entries)).bytes;
    },
  };
  return Object.freeze(api);
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Every name, alias and code of a font, in lower case.
function fontNames(schemes) {
  return new Set(schemes.filter((scheme) => scheme.font)
    .flatMap((scheme) => [scheme.name, ...scheme.aliases].map((name) => name.toLowerCase())));
}

// The engine's converter of a text in chunks, which it converts on this thread as they come:
// convert(bytes) or convertString(text) and finish() give { bytes, warnings }, bytes a view
// into the module's memory, good until the next call; or throw the AkkharinError, again at each
// call after. Its memory in the module is let go once it has finished or failed, or, for one
// dropped before its end, once it is collected.
const unfreed = new FinalizationRegistry((chunked) => chunked.delete());

class EngineStream {
  #chunked;
  #failure = null;

  constructor(core, options) {
    const chunked = new core.ChunkedText(options);
    const failure = chunked.failure();
    if (failure !== undefined) {
      chunked.delete();
      throw new AkkharinError(failure);
    }
    this.#chunked = chunked;
    unfreed.register(this, chunked, this);
  }

  convert(bytes) {
    return this.#step((chunked) => {
      chunked.room(bytes.length).set(bytes);
      return chunked.convert(bytes.length);
    }, false);
  }

  // A string's UTF-8, written straight into the module's memory.
  convertString(text) {
    return this.#step((chunked) => chunked.convert(
      encoder.encodeInto(text, chunked.room(3 * text.length)).written), false);
  }

  finish() {
    return this.#step((chunked) => chunked.finish(), true);
  }

  #step(call, last) {
    if (this.#failure) throw this.#failure;
    let result = call(this.#chunked);
    if (result.error !== undefined) this.#failure = new AkkharinError(result);
    // The last bytes out of the module's memory before the converter there is let go.
    if (last && !this.#failure) result = { bytes: result.bytes.slice(), warnings: result.warnings };
    if (last || this.#failure) {
      unfreed.unregister(this);
      this.#chunked.delete();
      this.#chunked = null;
    }
    if (this.#failure) throw this.#failure;
    return result;
  }
}

// A text converted as it comes: chunks in, strings or bytes out, as the first chunk is.
class Converter {
  #stream;
  #from;
  #fontOut;
  #asText = null;
  #held = ''; // a lone high surrogate that the next chunk completes
  #decoder = new TextDecoder();
  #finished = false;
  warnings = [];

  constructor(stream, options, isFont) {
    this.#stream = stream;
    this.#from = options.from;
    this.#fontOut = isFont(options.to);
    if (isFont(options.from)) this.#from = null;
  }

  #input(chunk) {
    if (this.#finished) throw new TypeError('this converter has finished');
    const asText = typeof chunk === 'string';
    if (asText && this.#from === null) {
      throw new TypeError("a font's text is a Uint8Array, not a string");
    }
    this.#asText ??= asText;
    if (this.#asText !== asText) throw new TypeError('chunks of one text are all strings or all bytes');
    if (!asText) return asBytes(chunk, 'a chunk');
    let text = this.#held + chunk;
    this.#held = '';
    const last = text.charCodeAt(text.length - 1);
    if (last >= 0xd800 && last <= 0xdbff) {
      this.#held = text.slice(-1);
      text = text.slice(0, -1);
    }
    return text;
  }

  #send(input) {
    return typeof input === 'string' ? this.#stream.convertString(input) : this.#stream.convert(input);
  }

  // Out of the module's memory before the next call writes over it.
  #output(made, last) {
    this.warnings.push(...made.warnings);
    if (!this.#asText || this.#fontOut) return made.bytes.slice();
    return this.#decoder.decode(made.bytes, { stream: !last });
  }

  convert(chunk) {
    return this.#output(this.#send(this.#input(chunk)), false);
  }

  finish() {
    // A high surrogate that no chunk completed is written as U+FFFD, as TextEncoder writes it.
    const held = this.#held === '' ? null : this.#output(this.#send(this.#input('')), false);
    this.#finished = true;
    const end = this.#output(this.#stream.finish(), true);
    if (held === null) return end;
    return typeof end === 'string' ? held + end : concat([held, end]);
  }
}

export function concat(parts) {
  const size = parts.reduce((sum, part) => sum + part.length, 0);
  const whole = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}
