// Writes akkharin.wasm as a module of the package (akkharin-wasm.js), for its inline entry.
//     node inline-wasm.mjs akkharin.wasm akkharin-wasm.js
import { readFileSync, writeFileSync } from 'node:fs';

const [wasm, module] = process.argv.slice(2);
writeFileSync(module, `// ${wasm.split('/').pop()} in base64, made by the build\n` +
  `export default '${readFileSync(wasm).toString('base64')}';\n`);
