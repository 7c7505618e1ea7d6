// The buffer that a streaming converter's two threads share, and their turns over it
// (node-stream.js on the main thread, stream-worker.js in the worker).
const INPUT = 1 << 20;
const OUTPUT = 4 << 20;
const SAID = 1 << 20;
const HEADER = 64;
// Int32 slots of the header.
const TURN = 0; // whose turn: MAIN or WORKER
const MESSAGE = 1; // why the worker handed the turn back
const INPUT_LENGTH = 2;
const OUTPUT_LENGTH = 3;
const SAID_LENGTH = 4;
const ENDED = 5; // no more input will come
const MAIN = 0;
const WORKER = 1;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Shared {
  static needInput = 1;
  static outputFull = 2;
  static done = 3;
  static failed = 4;

  constructor(buffer = new SharedArrayBuffer(HEADER + INPUT + OUTPUT + SAID)) {
    this.buffer = buffer;
    this.slots = new Int32Array(buffer, 0, HEADER / 4);
    this.input = new Uint8Array(buffer, HEADER, INPUT);
    this.output = new Uint8Array(buffer, HEADER + INPUT, OUTPUT);
    this.said = new Uint8Array(buffer, HEADER + INPUT + OUTPUT, SAID);
    this.inputRead = 0; // the worker's: how far into the input it has read
    this.sayings = []; // the worker's: said since the last turn
  }

  static joined(parts) {
    if (parts.length === 1) return parts[0];
    const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // ---- The main thread's side.

  // Puts as much of bytes as fits; returns how much.
  putInput(bytes) {
    const count = Math.min(bytes.length, INPUT);
    this.input.set(bytes.subarray(0, count));
    this.slots[INPUT_LENGTH] = count;
    return count;
  }

  end() {
    this.slots[ENDED] = 1;
  }

  // Lets the worker run until it hands the turn back; takes what it wrote and said.
  handToWorker(parts, warnings) {
    Atomics.store(this.slots, TURN, WORKER);
    Atomics.notify(this.slots, TURN);
    Atomics.wait(this.slots, TURN, WORKER);
    const written = this.slots[OUTPUT_LENGTH];
    if (written > 0) parts.push(this.output.slice(0, written));
    this.slots[OUTPUT_LENGTH] = 0;
    const message = this.slots[MESSAGE];
    if (message !== Shared.failed && this.slots[SAID_LENGTH] > 0) {
      warnings.push(...JSON.parse(decoder.decode(this.said.slice(0, this.slots[SAID_LENGTH]))));
      this.slots[SAID_LENGTH] = 0;
    }
    return message;
  }

  failure() {
    return JSON.parse(decoder.decode(this.said.slice(0, this.slots[SAID_LENGTH])));
  }

  // ---- The worker's side.

  waitForTurn() {
    Atomics.wait(this.slots, TURN, MAIN);
  }

  // The engine's read: at most most bytes, waiting for the main thread's next chunk; none at
  // the end.
  read(most) {
    for (;;) {
      const length = this.slots[INPUT_LENGTH];
      if (this.inputRead < length) {
        const count = Math.min(most, length - this.inputRead);
        // A view: the engine copies it into its memory at once.
        const bytes = this.input.subarray(this.inputRead, this.inputRead + count);
        this.inputRead += count;
        return bytes;
      }
      if (this.slots[ENDED] === 1) return new Uint8Array(0);
      this.slots[INPUT_LENGTH] = 0;
      this.inputRead = 0;
      this.handToMain(Shared.needInput);
    }
  }

  // The engine's write, of a view into its memory that is copied at once.
  write(view) {
    let at = 0;
    while (at < view.length) {
      const written = this.slots[OUTPUT_LENGTH];
      const count = Math.min(view.length - at, OUTPUT - written);
      this.output.set(view.subarray(at, at + count), written);
      this.slots[OUTPUT_LENGTH] = written + count;
      at += count;
      if (at < view.length) this.handToMain(Shared.outputFull);
    }
  }

  say(warning) {
    this.sayings.push(warning);
  }

  // Hands the turn to the main thread with what was said, and waits for it back unless the
  // conversion is over (done, or failed with result).
  handToMain(message, result) {
    const said = encoder.encode(JSON.stringify(result ?? this.sayings)).subarray(0, SAID);
    this.sayings = [];
    this.said.set(said);
    this.slots[SAID_LENGTH] = said.length;
    this.slots[MESSAGE] = message;
    Atomics.store(this.slots, TURN, MAIN);
    Atomics.notify(this.slots, TURN);
    if (message !== Shared.done && message !== Shared.failed) {
      Atomics.wait(this.slots, TURN, MAIN);
    }
  }
}
