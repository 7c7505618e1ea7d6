// A worker of node-parallel.js: converts each piece it is handed, and hands back its output.
import { workerData } from 'node:worker_threads';
import { loadCore } from './core.js';
import { compiledSettings } from './node.js';

const { core } = await loadCore({}, async () => compiledSettings(workerData.compiled));
const { port } = workerData;
port.on('message', ({ piece, options, done }) => {
  const result = core.convertText(piece, options);
  port.postMessage(result, result.bytes ? [result.bytes.buffer] : []);
  Atomics.add(done, 0, 1);
  Atomics.notify(done, 0);
});
