// Times the JavaScript package in Node on files, as the command line converts them: from reading
// the file to the new file written, best and median of RUNS, and the conversion in memory alone;
// a text also streamed through createConverter a MiB at a time, file to file, and through
// convertFile.
// Usage: node bench/web_package.mjs PACKAGE RUNS FROM TO FILE...
import fs from 'node:fs/promises';
import { openSync, readSync, writeSync, closeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, runs, from, to, ...files] = process.argv.slice(2);
const { createAkkharin } = await import(pathToFileURL(path.resolve(packageDir, 'node.js')).href);
const ak = await createAkkharin();
const out = await fs.mkdtemp(path.join(os.tmpdir(), 'akkharin-bench-'));
const seconds = (times) => {
  times.sort((a, b) => a - b);
  return `best ${times[0].toFixed(3)} s, median ${times[(times.length - 1) >> 1].toFixed(3)} s`;
};
for (const file of files) {
  const name = path.basename(file);
  const document = ak.documentExtensions().includes(path.extname(name).toLowerCase());
  const convert = (bytes) => (document ? ak.convertDocument(bytes, name, { from, to })
    : ak.convertText(bytes, { from, to, name }));
  const whole = [];
  const inMemory = [];
  for (let run = 0; run < Number(runs); ++run) {
    const start = performance.now();
    const bytes = await fs.readFile(file);
    const converting = performance.now();
    const result = convert(bytes);
    inMemory.push((performance.now() - converting) / 1000);
    await fs.writeFile(path.join(out, name), result.bytes);
    whole.push((performance.now() - start) / 1000);
  }
  console.log(`package ${name} --from ${from} --to ${to}: ${seconds(whole)} (in memory: ${seconds(inMemory)})`);
  if (document) continue;
  const streamed = [];
  for (let run = 0; run < Number(runs); ++run) {
    const start = performance.now();
    const input = openSync(file, 'r');
    const output = openSync(path.join(out, name), 'w');
    const converter = ak.createConverter({ from, to, name });
    const chunk = Buffer.alloc(1 << 20);
    for (let read; (read = readSync(input, chunk)) > 0;) writeSync(output, converter.convert(chunk.subarray(0, read)));
    writeSync(output, converter.finish());
    closeSync(input);
    closeSync(output);
    streamed.push((performance.now() - start) / 1000);
  }
  console.log(`package ${name} --from ${from} --to ${to}, streamed: ${seconds(streamed)}`);
  const filed = [];
  for (let run = 0; run < Number(runs); ++run) {
    const start = performance.now();
    await ak.convertFile(file, path.join(out, name), { from, to });
    filed.push((performance.now() - start) / 1000);
  }
  console.log(`package ${name} --from ${from} --to ${to}, convertFile: ${seconds(filed)}`);
}
await fs.rm(out, { recursive: true, force: true });
