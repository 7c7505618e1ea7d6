// The worker of a streaming converter in Node (node-stream.js): it loads the module, waits for
// its first turn and converts the text as it comes.
import { workerData } from 'node:worker_threads';
import { loadCore } from './core.js';
import { compiledSettings } from './node.js';
import { Shared } from './stream-shared.js';

const shared = new Shared(workerData.buffer);
let result;
try {
  const { core } = await loadCore({}, async () => compiledSettings(workerData.compiled));
  shared.waitForTurn();
  result = core.convertTextStream(workerData.options, (most) => shared.read(most),
    (view) => shared.write(view), (warning) => shared.say(warning));
} catch (error) {
  result = { error: `cannot convert: ${error?.message ?? error}`, warnings: [], kind: 'other' };
  shared.waitForTurn();
}
if (result.error === undefined) {
  shared.handToMain(Shared.done);
} else {
  shared.handToMain(Shared.failed, result);
}
