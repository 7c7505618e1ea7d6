// Node's entry: the same package, with akkharin.wasm read from the disk beside this file
// (Emscripten's loader cannot fetch a file path in Node), and converters of streamed text that
// run the engine in a worker thread (node-stream.js).
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { instantiate } from './core.js';
import { nodeStreamer } from './node-stream.js';

export { AkkharinError } from './core.js';

export async function nodeModuleSettings(given) {
  const url = given.wasmUrl ?? new URL('./akkharin.wasm', import.meta.url);
  const file = String(url).startsWith('file:') ? fileURLToPath(url) : String(url);
  let wasmBinary;
  try {
    wasmBinary = await readFile(file);
  } catch (error) {
    throw new Error(error.code === 'ENOENT'
      ? `cannot load the converter: ${file} is missing`
      : `cannot load the converter: cannot read ${file}: ${error.message}`);
  }
  return { where: file, wasmBinary };
}

export async function createAkkharin(settings = {}) {
  return instantiate(settings, nodeModuleSettings, nodeStreamer(settings ?? {}));
}

export default createAkkharin;
