// The entry that browsers and bundlers (esbuild, Vite, webpack, Rollup) get: the WebAssembly is
// inside akkharin-wasm.js, so a bundle needs no asset copied beside it and no URL that its
// bundler must follow. createAkkharin({ wasmUrl }) fetches it from elsewhere instead.
//     import { createAkkharin } from 'akkharin';
//     const ak = await createAkkharin();
//     ak.convert('Eva.m me suta.m', { from: 'ascii', to: 'sinhala' });
import { instantiate } from './core.js';
import wasmBase64 from './akkharin-wasm.js';

export { AkkharinError } from './core.js';

function decoded(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

export async function createAkkharin(settings = {}) {
  return instantiate(settings, async (given) => (given.wasmUrl
    ? { where: given.wasmUrl, locateFile: (file) => (file.endsWith('.wasm') ? given.wasmUrl : file) }
    // locateFile too: else the loader makes the .wasm's URL from import.meta.url, which an iife
    // bundle has not.
    : { where: 'the WebAssembly inside the package', wasmBinary: decoded(wasmBase64), locateFile: (file) => file }));
}

export default createAkkharin;
