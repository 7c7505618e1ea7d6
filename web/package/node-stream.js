// Node's converter of a text that comes in chunks: the engine runs in a worker thread of its own
// and reads the text as the command line reads a file, waiting for each chunk, so that memory
// stays bounded and the output is the whole text's whatever the cuts. The two threads take turns
// over one SharedArrayBuffer: the main thread puts a chunk in and waits; the worker converts until
// it needs more (or its output is full) and hands the turn back with what it wrote and said.
import { Worker } from 'node:worker_threads';
import { AkkharinError } from './core.js';
import { Shared } from './stream-shared.js';

// compiled: the WebAssembly module, which each worker instantiates.
export function nodeStreamer(compiled) {
  return (options) => new WorkerStream(compiled, options);
}

// The workers of converters dropped before their end, which would otherwise wait for good.
const dropped = new FinalizationRegistry((worker) => worker.terminate());

class WorkerStream {
  #shared = new Shared();
  #worker;
  #message = Shared.needInput; // the worker, not yet started, wants the first input
  #failure = null;

  constructor(compiled, options) {
    // execArgv: none of the program's own (--input-type would keep the worker from loading).
    this.#worker = new Worker(new URL('./stream-worker.js', import.meta.url), {
      execArgv: [],
      // Its garbage is small views made at each read and write: a small young generation keeps
      // them from piling up.
      resourceLimits: { maxYoungGenerationSizeMb: 2 },
      workerData: { buffer: this.#shared.buffer, compiled, options },
    });
    this.#worker.unref();
    dropped.register(this, this.#worker, this);
  }

  convert(bytes) {
    return this.#run(bytes, false);
  }

  finish() {
    const made = this.#run(new Uint8Array(0), true);
    dropped.unregister(this);
    return made;
  }

  #run(bytes, last) {
    if (this.#failure) throw this.#failure;
    const shared = this.#shared;
    const parts = [];
    const warnings = [];
    let at = 0;
    while (this.#message !== Shared.done && this.#message !== Shared.failed) {
      if (this.#message === Shared.needInput) {
        if (at < bytes.length) {
          at += shared.putInput(bytes.subarray(at));
        } else if (last) {
          shared.end();
        } else {
          break; // all given: the worker waits for the next chunk
        }
      }
      this.#message = shared.handToWorker(parts, warnings);
    }
    if (this.#message === Shared.failed) {
      this.#failure = new AkkharinError(shared.failure());
      throw this.#failure;
    }
    return { bytes: Shared.joined(parts), warnings };
  }
}
