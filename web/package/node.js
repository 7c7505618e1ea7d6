// Node's entry: the same package, with akkharin.wasm read from the disk beside this file
// (Emscripten's loader cannot fetch a file path in Node), and large texts converted on several
// threads (node-parallel.js).
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { instantiate } from './core.js';
import { fileConverter } from './node-file.js';
import { nodeParallel } from './node-parallel.js';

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

// The module compiled once, for this thread and the workers of its converters, which are handed
// it rather than compile their own.
export function compiledSettings(compiled) {
  return {
    where: 'the compiled module',
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
      return {};
    },
  };
}

export async function createAkkharin(settings = {}) {
  let compiled;
  // The bytes given are compiled here too, so that the workers share them.
  const given = typeof settings === 'object' && settings?.wasmBinary ? settings : null;
  const api = await instantiate(given ? { ...given, wasmBinary: undefined } : settings, async (checked) => {
    const { where, wasmBinary } = given
      ? { where: 'wasmBinary', wasmBinary: given.wasmBinary }
      : await nodeModuleSettings(checked);
    try {
      compiled = await WebAssembly.compile(wasmBinary);
    } catch (error) {
      throw new Error(`cannot load the converter from ${where}: ${error?.message ?? error}`);
    }
    return compiledSettings(compiled);
  }, nodeParallel(() => compiled));
  return Object.freeze({ ...api, convertFile: fileConverter(api) });
}

export default createAkkharin;
