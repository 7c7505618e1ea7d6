// Akkharin in JavaScript: the converter's own core, compiled to WebAssembly, for browsers (pages
// and workers, through a bundler or as they are) and Node alike; this is the browser's entry,
// which fetches akkharin.wasm beside it (node.js reads it from the disk).
//     import { createAkkharin } from 'akkharin';
//     const ak = await createAkkharin();
//     const { bytes, warnings } = ak.convertText(input, { from: 'ascii', to: 'unicode' });
import { instantiate } from './core.js';

export async function createAkkharin(settings = {}) {
  return instantiate(settings, async (given) => {
    const wasmUrl = given.wasmUrl ?? new URL('./akkharin.wasm', import.meta.url).href;
    return { where: wasmUrl, locateFile: (file) => (file.endsWith('.wasm') ? wasmUrl : file) };
  });
}

export default createAkkharin;
