// A large text converted on several threads in Node: cut into pieces of whole lines, each piece
// converted by a worker of its own, the outputs joined. Lines are converted each on its own, so
// the joined output is the whole's wherever the whole's conversion says nothing: a piece that
// warns or fails (a place's line number, a summary of the whole) sends the text back to be
// converted whole, as are texts that the engine reads as one (UTF-16, a Ctrl-Z, "auto").
import { Worker, MessageChannel, receiveMessageOnPort } from 'node:worker_threads';
import { availableParallelism } from 'node:os';

const LARGE = 16 << 20; // smaller texts take less time than the workers' hand-over
const WORKERS = Math.max(1, Math.min(availableParallelism() - 1, 8));

let pool = null;

function workers(compiled) {
  pool ??= Array.from({ length: WORKERS }, () => {
    const { port1, port2 } = new MessageChannel();
    const worker = new Worker(new URL('./parallel-worker.js', import.meta.url),
      { execArgv: [], workerData: { compiled, port: port2 }, transferList: [port2] });
    worker.unref();
    port1.unref();
    return { worker, port: port1 };
  });
  return pool;
}

// Where the pieces end: after a line end, about evenly; a piece may not begin with a UTF-8 byte
// order mark, which the engine drops at a text's start.
function cuts(bytes, count) {
  const ends = [];
  for (let i = 1; i < count; ++i) {
    let at = bytes.indexOf(0x0a, Math.floor((bytes.length * i) / count));
    while (at >= 0 && bytes[at + 1] === 0xef && bytes[at + 2] === 0xbb && bytes[at + 3] === 0xbf) {
      at = bytes.indexOf(0x0a, at + 1);
    }
    if (at < 0 || at + 1 >= bytes.length) break;
    if (ends.length === 0 || at + 1 > ends.at(-1)) ends.push(at + 1);
  }
  return [...ends, bytes.length];
}

export function nodeParallel(compiledOf) {
  return (bytes, options) => {
    if (bytes.length < LARGE || WORKERS < 2 || options.from.toLowerCase() === 'auto') return null;
    const start = bytes.subarray(0, 4);
    if ((start[0] === 0xff && start[1] === 0xfe) || (start[0] === 0xfe && start[1] === 0xff) ||
        bytes.indexOf(0x1a) >= 0) {
      return null;
    }
    const team = workers(compiledOf());
    const ends = cuts(bytes, team.length);
    if (ends.length < 2) return null;
    const done = new Int32Array(new SharedArrayBuffer(4));
    let begin = 0;
    ends.forEach((end, i) => {
      // A copy of its own (a Buffer's slice is a view), handed over whole.
      const piece = Uint8Array.prototype.slice.call(bytes, begin, end);
      team[i].port.postMessage({ piece, options, done }, [piece.buffer]);
      begin = end;
    });
    for (let finished; (finished = Atomics.load(done, 0)) < ends.length;) {
      Atomics.wait(done, 0, finished);
    }
    const results = ends.map((end, i) => receiveMessageOnPort(team[i].port).message);
    if (results.some((result) => result.error !== undefined || result.warnings.length > 0)) return null;
    const whole = new Uint8Array(results.reduce((sum, result) => sum + result.bytes.length, 0));
    let at = 0;
    for (const result of results) {
      whole.set(result.bytes, at);
      at += result.bytes.length;
    }
    return { bytes: whole, warnings: [] };
  };
}
