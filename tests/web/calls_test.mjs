// The package's calls held to the native command line: convert with strings and bytes in every
// direction, createConverter and converterStream with chunks cut anywhere (equal to the whole),
// each option from the bindings' one table, AkkharinError, and 500 MB in bounded memory.
//     node --test tests/web/calls_test.mjs   (AKKHARIN_CONVERT: the native akkharin-convert)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, extname } from 'node:path';
import { Readable, Writable } from 'node:stream';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const cli = process.env.AKKHARIN_CONVERT ?? join(root, 'build/native/cli/akkharin-convert');
const packageDir = process.env.AKKHARIN_PACKAGE ?? join(root, 'build/web/package');
const { createAkkharin, AkkharinError } = await import(pathToFileURL(join(packageDir, 'node.js')).href);
const ak = await createAkkharin();

const work = mkdtempSync(join(tmpdir(), 'akkharin-calls-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

// The command line on a file named name: its output (null when it failed), warnings and error.
function runCli(name, bytes, args) {
  writeFileSync(join(work, name), bytes);
  const output = join(work, `out${extname(name)}`);
  rmSync(output, { force: true });
  const run = spawnSync(cli, [...args, name, output], { cwd: work });
  const said = run.stderr.toString().split('\n').filter(Boolean)
    .map((line) => line.replace(/^akkharin-convert: /, ''))
    .map((line) => line.replace("(--replace-unknown writes '?')", "(replaceUnknown: true writes '?')")
      .replace(/: give --from$/, ': give the from option'));
  const failed = run.status !== 0;
  return {
    bytes: failed ? null : readFileSync(output),
    warnings: failed ? said.slice(0, -1) : said,
    error: failed ? said.at(-1) : null,
  };
}

// call() gives what the command line gave, or throws its message with the warnings before it.
function sameAsCli(run, call, label) {
  if (run.error !== null) {
    assert.throws(call, (error) => {
      assert.ok(error instanceof AkkharinError, `${label}: ${error}`);
      assert.deepEqual([error.message, error.warnings], [run.error, run.warnings], label);
      return true;
    }, label);
    return null;
  }
  return call();
}

const bytesOf = (made) => (typeof made === 'string' ? Buffer.from(made) : Buffer.from(made));
const schemes = ak.schemes();
const fonts = new Set(schemes.filter((scheme) => scheme.font).map((scheme) => scheme.name));
const typed = Buffer.concat([readFileSync(join(root, 'samples/dhammapada.txt')),
  Buffer.from('Aaa paa sa"mgha caf\xe9\r\nkya ndra\n\x1aafter\n', 'latin1')]);

function sampleIn(scheme) {
  if (scheme === 'ascii') return typed;
  const made = runCli('typed.txt', typed, ['--to', scheme, '--line-end', 'lf']).bytes;
  if (scheme === 'unicode') return Buffer.concat([made, Buffer.from('śa Œ ṁ Ā\r\n')]);
  return fonts.has(scheme) ? Buffer.concat([made, Buffer.from([0xa9, 0x80, 0xff, 0xd7, 0x20, 0x78, 0x0d, 0x0a])]) : made;
}

// A seeded generator, so that a failing cut can be found again.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function cuts(data, next, most) {
  const pieces = [];
  for (let at = 0; at < data.length;) {
    const roll = next();
    const size = roll < 0.1 ? 0 : roll < 0.4 ? 1 + Math.floor(next() * 3) : 1 + Math.floor(next() * most);
    pieces.push(data.slice(at, at + size));
    at += size;
  }
  return pieces;
}

function streamed(pieces, options) {
  const converter = ak.createConverter(options);
  const made = pieces.map((piece) => converter.convert(piece));
  made.push(converter.finish());
  const whole = typeof made[0] === 'string' ? made.join('') : Buffer.concat(made.map((m) => Buffer.from(m)));
  return { whole, warnings: converter.warnings };
}

test('every direction, as a string, as bytes and in chunks, gives the command line\'s text', () => {
  for (const { name: from } of schemes) {
    const data = sampleIn(from);
    const text = fonts.has(from) ? null : new TextDecoder().decode(data);
    const textRun = text === null ? null : runCli('text', Buffer.from(text), ['--from', from]);
    for (const { name: to } of schemes) {
      const options = { from, to };
      const label = `${from} to ${to}`;
      const run = runCli('text', data, ['--from', from, '--to', to]);
      const made = sameAsCli(run, () => ak.convertText(data, options), label);
      if (made) {
        assert.ok(Buffer.from(made.bytes).equals(run.bytes), label);
        assert.deepEqual(made.warnings, run.warnings, label);
      }
      const next = random(from.length * 31 + to.length);
      const chunked = sameAsCli(run, () => streamed(cuts(data, next, 5000), options), label);
      if (chunked) {
        assert.ok(chunked.whole.equals(run.bytes), `${label}, in chunks`);
        assert.deepEqual(chunked.warnings, run.warnings, `${label}, in chunks`);
      }
      if (text !== null) {
        const asText = runCli('text', Buffer.from(text), ['--from', from, '--to', to]);
        const got = sameAsCli(asText, () => ak.convert(text, options), `${label}, a string`);
        if (got !== null) {
          assert.equal(typeof got, fonts.has(to) ? 'object' : 'string', label);
          assert.ok(bytesOf(got).equals(asText.bytes), `${label}, a string`);
          const pieces = [text.slice(0, 5), text.slice(5, 6), text.slice(6, 7), text.slice(7)];
          assert.ok(bytesOf(streamed(pieces, options).whole).equals(asText.bytes), `${label}, string chunks`);
        }
      }
      void textRun;
    }
  }
});

test('text in, text out, and no line end added', () => {
  assert.equal(ak.convert('Eva.m me suta.m'), 'Evaṃ me sutaṃ');
  assert.equal(ak.convert('Eva.m\r\nme\n', { lineEnd: 'lf' }), 'Evaṃ\nme\n');
  // Typed text into a font is the Windows program's conversion, which writes CR LF.
  assert.deepEqual(ak.convert('Eva.m', { to: 'csx' }), new Uint8Array([0x45, 0x76, 0x61, 0xfc, 0x0d, 0x0a]));
  assert.equal(new TextDecoder().decode(ak.convert(new Uint8Array([0x45, 0x76, 0x61, 0xfc]), { from: 'csx', to: 'ascii' })), 'Eva.m');
  assert.throws(() => ak.convert('Eva', { from: 'csx' }), TypeError);
});

// Cuts that a reader gets wrong: inside UTF-8, inside a typed letter (a|a, .|t), between CR and
// LF, at a Ctrl-Z, inside a Sinhala cluster.
const UNITS = ['a', 'aa', '.t', '.m', '"n', '~n', 'ii', 'bh', ' ', '\r\n', '\n', '\r', 'ā', 'ṃ', 'ñ',
  '\u0323', 'ś', 'Œ', '\x1a', 'k', 'y', 'r', 'é', 'ක්‍ය'];
const DIRECTIONS = [['ascii', 'unicode'], ['ascii', 'csx'], ['unicode', 'ascii'], ['unicode', 'sinhala'],
  ['sinhala', 'unicode'], ['unicode', 'myanmar'], ['leedsbit', 'unicode'], ['auto', 'unicode']];

test('random texts cut at random give the whole text\'s output', () => {
  for (const [from, to] of DIRECTIONS) {
    const next = random(from.length * 7 + to.length);
    for (let round = 0; round < 40; ++round) {
      const units = Array.from({ length: Math.floor(next() * 400) }, () => UNITS[Math.floor(next() * UNITS.length)]);
      const data = next() < 0.8 ? Buffer.from(units.join('')) : Buffer.from(units.join(''), 'latin1');
      const options = { from, to, replaceUnknown: next() < 0.7 };
      let whole;
      try {
        whole = ak.convertText(data, options);
      } catch (error) {
        assert.throws(() => streamed(cuts(data, next, 40), options),
          { message: error.message, warnings: error.warnings });
        continue;
      }
      const chunked = streamed(cuts(data, next, 40), options);
      assert.ok(chunked.whole.equals(Buffer.from(whole.bytes)), `${from} to ${to}: ${JSON.stringify(data.toString('latin1'))}`);
      assert.deepEqual(chunked.warnings, whole.warnings);
    }
  }
});

test('converterStream pipes Node\'s streams and web streams', async () => {
  const data = Buffer.concat(Array.from({ length: 50 }, () => typed));
  const run = runCli('text', data, ['--from', 'ascii', '--to', 'sinhala']);
  const parts = [];
  await pipeline(Readable.from(cuts(data, random(5), 10000)), ak.converterStream({ to: 'sinhala' }),
    new Writable({ write(chunk, encoding, done) { parts.push(Buffer.from(chunk)); done(); } }));
  assert.ok(Buffer.concat(parts).equals(run.bytes));
  const text = new TextDecoder().decode(data);
  const out = [];
  await ReadableStream.from([text.slice(0, 1000), text.slice(1000)])
    .pipeThrough(ak.converterStream({ to: 'sinhala' }))
    .pipeTo(new WritableStream({ write(chunk) { out.push(chunk); } }));
  assert.equal(out.join(''), new TextDecoder().decode(runCli('text', Buffer.from(text), ['--to', 'sinhala']).bytes));
});

test('an error tells its code, kind and place, and a stream\'s the same as the whole\'s', () => {
  const data = Buffer.from('x\xa3\nsa \u015b\n', 'latin1');
  const cases = [
    [() => ak.convert(Buffer.from('x\xa3\n\u015b\n', 'utf8'), { from: 'unicode', to: 'leedsbit' }),
      { code: 'ERR_AKKHARIN_UNKNOWN_CHARACTER', kind: 'unknown-character', line: 2, column: 1, character: 0x15b }],
    [() => ak.convert('a', { mDot: 'middle' }), { code: 'ERR_AKKHARIN_BAD_OPTION', kind: 'bad-option', option: 'mDot', line: null }],
    [() => ak.convertDocument(Buffer.from('PK'), 'x.txt', { from: 'leedsbit' }), { kind: 'not-a-document' }],
    [() => ak.convertDocument(Buffer.from('not a zip'), 'x.docx', { from: 'leedsbit' }), { kind: 'not-a-document' }],
  ];
  for (const [call, expected] of cases) {
    assert.throws(call, (error) => error instanceof AkkharinError && error instanceof Error &&
      Object.entries(expected).every(([key, value]) => error[key] === value) && error.name === 'AkkharinError');
  }
  void data;
  const stream = ak.createConverter({ from: 'unicode', to: 'csx' });
  stream.convert(Buffer.from('ok\nsa '));
  assert.throws(() => { stream.convert(Buffer.from('\u015b\n')); stream.finish(); },
    { code: 'ERR_AKKHARIN_UNKNOWN_CHARACTER', line: 2, column: 4 });
});

const optionTable = JSON.parse(readFileSync(join(root, 'tests/bindings/options.json'), 'utf8')).cases;

function makeDocuments(names) {
  execFileSync('/usr/bin/python3', ['-c', `
import sys
sys.path.insert(0, ${JSON.stringify(join(root, 'tests/documents'))})
import fixtures
for name in sys.argv[1:]:
    getattr(fixtures, "make_" + name.replace(".", "_"))(${JSON.stringify(work)} + "/" + name)
`, ...names]);
}

test('each option gives what the command line gives with it, on an input where it matters', () => {
  makeDocuments([...new Set(optionTable.filter((c) => c.document).map((c) => c.document))]);
  for (const option of optionTable) {
    const name = option.document ?? option.named ?? 'text';
    const data = option.document ? readFileSync(join(work, option.document)) : Buffer.from(option.text);
    const base = ['--from', option.from, '--to', option.to];
    const given = runCli(name, data, [...base, ...option.cli]);
    const plain = runCli(option.named ? 'text' : name, data, base);
    // A binding that ignored the option would give the plain output, which differs.
    assert.notDeepEqual([given.bytes, given.warnings, given.error], [plain.bytes, plain.warnings, plain.error], option.name);
    const options = { from: option.from, to: option.to, ...option.javascript };
    if (option.document) {
      const made = sameAsCli(given, () => ak.convertDocument(data, name, options), option.name);
      assert.ok(Buffer.from(made.bytes).equals(given.bytes), option.name);
      assert.deepEqual(made.warnings, given.warnings, option.name);
      continue;
    }
    const made = sameAsCli(given, () => ak.convertText(data, options), option.name);
    if (made) {
      assert.ok(Buffer.from(made.bytes).equals(given.bytes), option.name);
      assert.deepEqual(made.warnings, given.warnings, option.name);
    }
    const chunked = sameAsCli(given, () => streamed([data.subarray(0, 3), data.subarray(3)], options), option.name);
    if (chunked) assert.ok(chunked.whole.equals(given.bytes), `${option.name}, in chunks`);
  }
});

// Node itself takes some 44 MB, the engine's two instances (this thread's and the converter's
// worker) some 25; strings are freed as they go, Uint8Arrays only when V8 collects them (it lets
// up to 64 MB of them wait), hence their own bound.
test('500 MB go through a converter in less than 100 MB as strings, 120 MB as bytes', () => {
  const script = join(work, 'memory.mjs');
  writeFileSync(script, `
    import { createAkkharin } from ${JSON.stringify(pathToFileURL(join(packageDir, 'node.js')).href)};
    import { readFileSync } from 'node:fs';
    const ak = await createAkkharin();
    const sample = readFileSync(${JSON.stringify(join(root, 'samples/dhammapada.txt'))});
    const bytes = Buffer.alloc(1 << 20);
    for (let at = 0; at < bytes.length; at += sample.length) sample.copy(bytes, at);
    const chunk = process.argv[2] === 'text' ? bytes.toString() : bytes;
    const converter = ak.createConverter({ from: 'ascii', to: 'unicode' });
    let total = 0;
    for (let i = 0; i < 500; ++i) total += converter.convert(chunk).length;
    total += converter.finish().length;
    const peak = readFileSync('/proc/self/status', 'utf8').match(/VmHWM:\\s+(\\d+)/)[1];
    console.log(total, Math.round(peak / 1024));`);
  for (const [kind, most] of [['text', 100], ['bytes', 120]]) {
    const [total, mib] = execFileSync(process.execPath, [script, kind]).toString().split(' ').map(Number);
    assert.ok(total > 450 * 2 ** 20 && mib < most, `${kind}: ${total} out, ${mib} MiB resident at most`);
  }
});

// Past 16 MiB a text goes through several workers in pieces of whole lines, and back whole where
// those would not say what the whole says.
test('a large text converted on several threads is the command line\'s, warnings and all', () => {
  const lines = Buffer.concat(Array.from({ length: 15000 }, () => typed.subarray(0, typed.indexOf(0x1a))));
  const cases = [
    ['typed', lines, { from: 'ascii', to: 'leedsbit' }],
    ['into Sinhala', Buffer.from(runCli('u.txt', lines, ['--to', 'unicode']).bytes), { from: 'unicode', to: 'sinhala' }],
    ['a byte order mark starting a line', Buffer.concat([lines, Buffer.from('\ufeffEva.m\n'), lines]), { from: 'ascii', to: 'unicode' }],
    ['a line that warns', Buffer.concat([lines, Buffer.from('caf\xe9\n', 'latin1'), lines]), { from: 'ascii', to: 'unicode' }],
    ['a character that stops it', Buffer.concat([Buffer.from(runCli('u.txt', lines, ['--to', 'unicode']).bytes), Buffer.from('\u015b\n')]),
      { from: 'unicode', to: 'csx' }],
  ];
  for (const [label, data, options] of cases) {
    assert.ok(data.length > 16 << 20, label);
    const run = runCli('big.txt', data, ['--from', options.from, '--to', options.to]);
    const made = sameAsCli(run, () => ak.convertText(data, { ...options, name: 'big.txt' }), label);
    if (made) {
      assert.ok(Buffer.from(made.bytes).equals(run.bytes), label);
      assert.deepEqual(made.warnings, run.warnings, label);
    }
  }
});

test('convertFile writes what the command line writes, all or nothing', async () => {
  const folder = mkdtempSync(join(work, 'files-'));
  const source = join(folder, 'typed.txt');
  writeFileSync(source, typed);
  const made = join(folder, 'sinhala.txt');
  const run = runCli('typed.txt', typed, ['--to', 'sinhala']);
  assert.deepEqual(await ak.convertFile(source, made, { to: 'sinhala' }),
    { warnings: run.warnings.map((warning) => warning.replace('typed.txt', source)) });
  assert.ok(readFileSync(made).equals(run.bytes));
  // A failure leaves the output that was there, and nothing beside it.
  const unicode = join(folder, 'unicode.txt');
  writeFileSync(unicode, Buffer.concat([Buffer.from('x'.repeat(3 << 20)), Buffer.from('\n\u015b\n')]));
  await assert.rejects(ak.convertFile(unicode, made, { from: 'unicode', to: 'csx' }),
    (error) => error instanceof AkkharinError && error.kind === 'unknown-character' && error.line === 2);
  assert.ok(readFileSync(made).equals(run.bytes));
  assert.deepEqual(readdirSync(folder).sort(), ['sinhala.txt', 'typed.txt', 'unicode.txt']);
  await assert.rejects(ak.convertFile(source, join(folder, '.', 'typed.txt')), /into itself/);
  assert.ok(readFileSync(source).equals(typed));
});
