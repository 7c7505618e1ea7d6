// Akkharin in JavaScript: the converter's own core, compiled to WebAssembly. This entry fetches
// akkharin.wasm beside it, new URL('./akkharin.wasm', import.meta.url), or from wasmUrl: for a
// page that serves the package's folder as it is. Bundlers get inline.js, whose WebAssembly is
// inside it; Node gets node.js.
//     import { createAkkharin } from 'akkharin/url';
//     const ak = await createAkkharin();
//     ak.convert('Eva.m me suta.m', { from: 'ascii', to: 'sinhala' });
import { instantiate } from './core.js';

export { AkkharinError } from './core.js';

export async function createAkkharin(settings = {}) {
  return instantiate(settings, async (given) => {
    const wasmUrl = given.wasmUrl ?? new URL('./akkharin.wasm', import.meta.url).href;
    return { where: wasmUrl, locateFile: (file) => (file.endsWith('.wasm') ? wasmUrl : file) };
  });
}

export default createAkkharin;
