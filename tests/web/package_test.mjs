// The JavaScript package against the native command line: the same input, options and name give
// the same bytes, the same warnings and, for a failure, the same message.
//     node --test tests/web/package_test.mjs   (AKKHARIN_CONVERT: the native akkharin-convert)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createHash } from 'node:crypto';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const cli = process.env.AKKHARIN_CONVERT ?? join(root, 'build/native/cli/akkharin-convert');
const packageDir = process.env.AKKHARIN_PACKAGE ?? join(root, 'build/web/package');
// Node's entry, as package.json's exports give it to Node.
const { createAkkharin } = await import(pathToFileURL(join(packageDir, 'node.js')).href);
const ak = await createAkkharin();

const work = mkdtempSync(join(tmpdir(), 'akkharin-package-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

// The command line on a file named name in the work folder: its output and what it said.
function runCli(name, bytes, args) {
  writeFileSync(join(work, name), bytes);
  const output = join(work, `out-${name}`);
  rmSync(output, { force: true });
  const run = spawnSync(cli, [...args, name, `out-${name}`], { cwd: work });
  const said = run.stderr.toString().split('\n').filter(Boolean)
    .map((line) => line.replace(/^akkharin-convert: /, ''));
  return { status: run.status, said, bytes: existsSync(output) ? readFileSync(output) : null };
}

function cliArgs(options) {
  const args = [];
  if (options.from) args.push('--from', options.from);
  if (options.to) args.push('--to', options.to);
  if (options.mDot) args.push('--m-dot', options.mDot);
  if (options.lineEnd) args.push('--line-end', options.lineEnd);
  if (options.replaceUnknown) args.push('--replace-unknown');
  if (options.unicodeFont) args.push('--unicode-font', options.unicodeFont);
  if (options.onlyFont) args.push('--only-font', options.onlyFont);
  if (options.allText) args.push('--all-text');
  return args;
}

// The command line's words for what to do, in the package's (its option names).
const inPackageWords = (message) => message
  .replace("(--replace-unknown writes '?')", "(replaceUnknown: true writes '?')")
  .replace(/: give --from$/, ': give the from option');

// The package and the command line on one input: equal bytes and warnings, or equal failures.
function assertSame(name, bytes, options, convert) {
  const native = runCli(name, bytes, cliArgs(options));
  native.said = native.said.map(inPackageWords);
  let ours;
  try {
    ours = convert();
  } catch (error) {
    assert.notEqual(native.status, 0, `the package failed where the command line did not: ${error.message}`);
    assert.deepEqual([...error.warnings, error.message], native.said);
    return 'failed';
  }
  assert.equal(native.status, 0, `the command line failed: ${native.said.join('; ')}`);
  assert.deepEqual(ours.warnings, native.said);
  assert.ok(Buffer.from(ours.bytes).equals(native.bytes), `${name} ${JSON.stringify(options)}: bytes differ`);
  return 'converted';
}

const schemes = ak.schemes().map((scheme) => scheme.name);
const scripts = ak.schemes().filter((scheme) => scheme.script).map((scheme) => scheme.name);
const dhammapada = readFileSync(join(root, 'samples/dhammapada.txt'));
// Typed text with every pattern, capitals, marks before other letters, a lone LF and CR LF, and
// what reads back differently.
const typed = Buffer.from(
  'Aananda .thaana ~naa.na "nga.m "m Eva.m me suta.m\r\nAaa .Taa .Dii .Nuu .Laa ~Naa "Naa .Maa\n' +
  'aA AA .x ~ "q  bhagavaa aa.t.t 1+1\n');

test('schemes are listed with their aliases and fonts\' names', () => {
  assert.deepEqual(ak.schemes().find((scheme) => scheme.name === 'leedsbit'),
    { name: 'leedsbit', aliases: ['2'], display: 'LeedsBit PaliTranslit', font: true });
  assert.deepEqual(schemes, ['ascii', 'unicode', 'csx', 'leedsbit', 'times-norman', 'vriromanpali', 'skt-times',
    'devanagari', 'bengali', 'gurmukhi', 'gujarati', 'telugu', 'kannada', 'malayalam', 'sinhala', 'myanmar',
    'thai', 'lao', 'khmer', 'tai-tham', 'tibetan', 'brahmi', 'cyrillic']);
  // The scripts with the line --list-schemes gives each.
  const sinhala = ak.schemes().find((scheme) => scheme.name === 'sinhala');
  assert.deepEqual({ ...sinhala, description: undefined },
    { name: 'sinhala', aliases: ['sinhalese'], display: 'Sinhala', font: false, script: true, description: undefined,
      language: 'si-LK' });
  const listed = spawnSync(cli, ['--list-schemes'], { encoding: 'utf8' }).stdout;
  assert.ok(listed.includes(sinhala.description), sinhala.description);
});

test('every direction gives the command line\'s bytes and warnings', () => {
  for (const [label, source] of [['dhammapada', dhammapada], ['typed', typed]]) {
    for (const from of schemes) {
      // Each scheme's text is what the command line makes of the typed text.
      const input = from === 'ascii' ? source : runCli('source.txt', source, ['--to', from, '--line-end', 'lf']).bytes;
      for (const to of schemes.filter((scheme) => scheme !== from)) {
        // A script has no dot to place: mDot 'above' into one is refused (a test of the options).
        for (const mDot of scripts.includes(to) ? ['below'] : ['below', 'above']) {
          for (const lineEnd of ['crlf', 'lf']) {
            const options = { from, to, mDot, lineEnd, name: `${label}.txt` };
            assertSame(`${label}.txt`, input, options, () => ak.convertText(input, options));
          }
        }
      }
    }
  }
});

test('lines longer than the package reads at once go into a script and back as on the command line', () => {
  // It reads 64 KiB at a time: a line of 192 kB is converted whole, one of 768 kB in pieces.
  for (const words of [6000, 24000]) {
    const roman = Buffer.from(`Evaṃ me sutaṃ\n${'buddhaṃ saraṇaṃ gacchāmi '.repeat(words)}\nend\n`);
    for (const script of ['sinhala', 'myanmar']) {
      const written = runCli('long.txt', roman, ['--from', 'unicode', '--to', script]).bytes;
      for (const [input, options] of [[roman, { from: 'unicode', to: script, name: 'long.txt' }],
        [written, { from: script, to: 'unicode', name: 'long.txt' }]]) {
        assertSame('long.txt', input, options, () => ak.convertText(input, options));
      }
    }
  }
});

test('unknown, damaged and undecided text says what the command line says', () => {
  const cases = [
    ['ś and Œ', Buffer.from('ok\nsa ś Œ\n'), { from: 'unicode', to: 'leedsbit' }],
    ['ś replaced', Buffer.from('ok\nsa ś Œ\n'), { from: 'unicode', to: 'csx', replaceUnknown: true }],
    ['not UTF-8', Buffer.from([0x61, 0x8c, 0x0a, 0x9a, 0x0a]), { from: 'unicode', to: 'csx' }],
    ['UTF-16', Buffer.from([0xff, 0xfe, 0x01, 0x01, 0x00, 0xdc, 0x0a, 0x00]), { from: 'unicode', to: 'leedsbit' }],
    ['ambiguous', Buffer.from('\u0100a '.repeat(30)), { from: 'unicode', to: 'ascii' }],
    ['auto, a font', runCli('s.txt', dhammapada, ['--to', 'csx']).bytes, { from: 'auto', to: 'unicode' }],
    ['auto, ASCII', Buffer.from('plain words\n'), { from: 'auto', to: 'unicode' }],
    ['auto, undecided', Buffer.from([0xf1, 0x20, 0x61, 0xf1]), { from: 'auto', to: 'unicode' }],
    ['NFC', Buffer.from('a\u0304 n\u0323\u0307 \u1e0d\u0307 A\u0301\u0323 \uac00\u11a8\n'), { from: 'unicode', to: 'ascii' }],
    ['Ctrl-Z, typed', Buffer.from('aa\r\n\x1asecond .thaana\r\n'), { from: 'ascii', to: 'csx' }],
    ['Ctrl-Z, Unicode', Buffer.from('a\r\n\x1asecond\r\n\x1a'), { from: 'unicode', to: 'csx' }],
    ['a PDF\'s start', Buffer.from('%PDF-1.4 Eva.m\n'), { from: 'ascii', to: 'csx' }],
  ];
  for (const [label, input, options] of cases) {
    const named = { ...options, name: 'in.txt' };
    assertSame('in.txt', input, named, () => ak.convertText(input, named));
  }
});

test('the version is the command line\'s', () => {
  assert.equal(`akkharin-convert ${ak.version()}\n`, execFileSync(cli, ['--version'], { encoding: 'utf8' }));
});

test('a failure tells its kind and place beside its message', () => {
  assert.throws(() => ak.convertText(Buffer.from('ok\nsa ś\n'), { from: 'unicode', to: 'csx' }),
    { kind: 'unknown-character', line: 2, column: 4, character: 0x15b, part: null, option: null });
  assert.throws(() => ak.convertText(Buffer.from('a'), { from: 'ascii', to: 'csx', mDot: 'middle' }),
    { kind: 'bad-option', option: 'mDot', line: null });
  assert.throws(() => ak.convertText(Buffer.from([0xf1, 0x20, 0x61, 0xf1]), { from: 'auto', to: 'unicode' }),
    { kind: 'undecided-scheme' });
  assert.throws(() => ak.convertDocument(Buffer.from('not a package'), 'x.docx', { from: 'leedsbit', to: 'unicode' }),
    { kind: 'not-a-document', part: null });
});

test('a text is named "text" unless a name is given', () => {
  assert.throws(() => ak.convertText(Buffer.from('ś'), { from: 'unicode', to: 'csx' }),
    { message: "text:1:1: U+015B cannot be written in CSX (replaceUnknown: true writes '?')" });
});

test('messages name the package\'s options, or the controls a front end names', async () => {
  const input = Buffer.from('a');
  assert.throws(() => ak.convertText(input, { to: 'klingon' }), { message: "unknown scheme 'klingon' (see schemes())" });
  assert.throws(() => ak.convertText(input, { mDot: 'middle' }), { message: "mDot takes 'below' or 'above', not 'middle'" });
  assert.throws(() => ak.convertText(input, { lineEnd: 'cr' }), { message: "lineEnd takes 'crlf' or 'lf', not 'cr'" });
  assert.throws(() => ak.convertText(input, { onlyFont: 'Arial', name: 'a.txt' }),
    { message: 'onlyFont applies to documents (.docx, .docm, .dotx, .dotm, .odt, .ott), not to a.txt' });
  // Refused where the command line refuses them, each option in the package's name.
  const refusals = [
    [() => ak.convertText(input, { sinhalaZwj: 'some' }), "sinhalaZwj takes 'bjt', 'none', 'common' or 'all', not 'some'"],
    [() => ak.convertText(input, { to: 'thai', mDot: 'above' }), 'mDot has no use with to thai, a script: it applies only into a Roman scheme or a font'],
    [() => ak.convertText(input, { to: 'thai', sinhalaZwj: 'all' }), 'sinhalaZwj has no use with to thai: it applies only into sinhala'],
    [() => ak.convertText(input, { unicodeFont: 'Arial', name: 'a.txt' }),
      'unicodeFont applies to documents (.docx, .docm, .dotx, .dotm, .odt, .ott), not to a.txt'],
    [() => ak.convertText(input, { allText: true }), 'allText needs from a font'],
    [() => ak.convertDocument(input, 'a.docx', { from: 'auto', allText: true }), 'allText needs from a font'],
  ];
  for (const [call, message] of refusals) {
    assert.throws(call, { message });
  }
  assert.throws(() => ak.convertText(Buffer.from([0xf1, 0x20, 0x61, 0xf1]), { from: 'auto', to: 'unicode' }),
    { message: /^cannot tell .* in text.*: give the from option$/ });
  const page = await createAkkharin({ controls: { replaceUnknown: 'the box', giveFrom: 'choose From' } });
  assert.throws(() => page.convertText(Buffer.from('ś'), { from: 'unicode', to: 'csx' }),
    { message: "text:1:1: U+015B cannot be written in CSX (the box writes '?')" });
  assert.throws(() => page.convertText(Buffer.from([0xf1, 0x20, 0x61, 0xf1]), { from: 'auto', to: 'unicode' }),
    { message: /: choose From$/ });
  await assert.rejects(createAkkharin({ controls: { replaceUnknown: 3 } }),
    { message: 'controls.replaceUnknown must be a string, not number 3' });
});

test('misspelt options and values of the wrong type are refused, naming the option', async () => {
  const input = Buffer.from('Eva.m');
  const cases = [
    [{ form: 'unicode' }, /^unknown option 'form' \(options are from, to, /],
    [{ linEnd: 'lf' }, /^unknown option 'linEnd'/],
    [{ replaceUnknown: 'false' }, { message: "option replaceUnknown must be true or false, not the string 'false'" }],
    [{ allText: 1 }, { message: 'option allText must be true or false, not number 1' }],
    [{ to: 2 }, { message: 'option to must be a string, not number 2' }],
    [{ from: ['ascii'] }, { message: 'option from must be a string, not an array' }],
  ];
  for (const [options, expected] of cases) {
    const message = expected instanceof RegExp ? { name: 'TypeError', message: expected } : { name: 'TypeError', ...expected };
    assert.throws(() => ak.convertText(input, options), message, JSON.stringify(options));
    assert.throws(() => ak.convertDocument(input, 'a.docx', options), message, JSON.stringify(options));
  }
  assert.throws(() => ak.convertText(input, 'unicode'), { message: "options must be an object, not the string 'unicode'" });
  await assert.rejects(createAkkharin({ wasmURL: 'x' }), { message: /^unknown setting 'wasmURL'/ });
  // What is given right still converts, null and undefined taking the default.
  assert.equal(Buffer.from(ak.convertText(input, { to: 'unicode', lineEnd: null, mDot: undefined }).bytes).toString(), 'Evaṃ');
});

test('the package loads through require(), bundles for the browser, and says which .wasm is missing', async () => {
  const required = execFileSync(process.execPath, ['-e', `
    require(${JSON.stringify(join(packageDir, 'node.cjs'))}).createAkkharin()
      .then((ak) => console.log(ak.schemes().length));`]).toString();
  assert.equal(required.trim(), String(schemes.length));
  // The conditions that a bundler or Node reads.
  const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
  assert.equal(manifest.exports['.'].browser, './inline.js');
  assert.deepEqual(manifest.exports['.'].node, { import: './node.js', require: './node.cjs' });
  assert.ok(manifest.license && !('repository' in manifest));
  // esbuild, as a browser project bundles it: the browser's entry, with nothing of Node's.
  const project = mkdtempSync(join(work, 'bundle-'));
  execFileSync('mkdir', ['-p', join(project, 'node_modules')]);
  execFileSync('cp', ['-r', packageDir, join(project, 'node_modules', 'akkharin')]);
  writeFileSync(join(project, 'entry.js'), "import { createAkkharin } from 'akkharin'; globalThis.start = createAkkharin;\n");
  const esbuild = join(root, 'web/node_modules/.bin/esbuild');
  execFileSync(esbuild, ['entry.js', '--bundle', '--platform=browser', '--format=esm', '--outfile=out.js'],
    { cwd: project, stdio: 'pipe' });
  const bundle = readFileSync(join(project, 'out.js'), 'utf8');
  // The WebAssembly inside it ("\0asm" in base64), so that nothing is to be copied beside it.
  assert.ok(!bundle.includes('node:fs') && /["']AGFzbQ/.test(bundle));
  // A package whose .wasm is gone says which file it wanted.
  rmSync(join(project, 'node_modules/akkharin/akkharin.wasm'));
  const { createAkkharin: withoutWasm } =
    await import(pathToFileURL(join(project, 'node_modules/akkharin/node.js')).href);
  await assert.rejects(withoutWasm(), { message: `cannot load the converter: ${join(project, 'node_modules/akkharin/akkharin.wasm')} is missing` });
});

test('detect and binarySignature tell what bytes are', () => {
  assert.deepEqual(ak.detect(Buffer.from('pañca')), { scheme: 'unicode', sure: true, alike: [], rivals: [],
    evidence: 'ñ×1, valid UTF-8', difference: '' });
  const signatures = [['%PDF-1.7\n', 'PDF'], ['\x89PNG\r\n\x1a\n', 'PNG'], ['\xff\xd8\xff\xe0', 'JPEG'],
    ['PK\x03\x04', 'ZIP'], ['\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1', 'OLE'], ['\x1f\x8b\x08', 'gzip'],
    ['Eva.m me', ''], ['', '']];
  for (const [start, kind] of signatures) {
    assert.equal(ak.binarySignature(Buffer.from(start, 'latin1')), kind, JSON.stringify(start));
  }
});

// Documents made by python-docx and odfpy (tests/documents/fixtures.py).
function makeDocuments() {
  const script = `
import sys
sys.path.insert(0, ${JSON.stringify(join(root, 'tests/documents'))})
import fixtures
folder = ${JSON.stringify(work)}
fixtures.make_styles_docx(folder + "/styles.docx")
fixtures.make_typed_docx(folder + "/typed.docx")
fixtures.make_unknown_docx(folder + "/unknown.docx")
fixtures.make_mixed_docx(folder + "/mixed.docx")
fixtures.make_stories_odt(folder + "/stories.odt")
`;
  execFileSync('/usr/bin/python3', ['-c', script]);
  return ['styles.docx', 'typed.docx', 'unknown.docx', 'mixed.docx', 'stories.odt']
    .map((name) => [name, readFileSync(join(work, name))]);
}

test('documents give the command line\'s bytes, and how many characters were converted', () => {
  const documents = makeDocuments();
  const optionSets = [
    { from: 'leedsbit', to: 'unicode' },
    { from: 'leedsbit', to: 'csx', mDot: 'above' },
    { from: 'leedsbit', to: 'unicode', allText: true },
    { from: 'ascii', to: 'unicode', unicodeFont: 'Gentium' },
    { from: 'ascii', to: 'skt-times', onlyFont: 'Arial' },
    { from: 'auto', to: 'unicode' },
    { from: 'unicode', to: 'csx' },
    { from: 'unicode', to: 'csx', replaceUnknown: true },
  ];
  const outcomes = new Set();
  for (const [name, bytes] of documents) {
    for (const options of optionSets) {
      outcomes.add(assertSame(`in-${name}`, bytes, options, () => ak.convertDocument(bytes, `in-${name}`, options)));
    }
  }
  assert.deepEqual([...outcomes].sort(), ['converted', 'failed']);
  const [, styles] = documents.find(([name]) => name === 'styles.docx');
  assert.ok(ak.convertDocument(styles, 'styles.docx', { from: 'leedsbit', to: 'unicode' }).converted > 0);
  const [, typedDocument] = documents.find(([name]) => name === 'typed.docx');
  const auto = ak.convertDocument(typedDocument, 'typed.docx', { from: 'auto', to: 'unicode' });
  assert.ok(ak.convertDocument(typedDocument, 'typed.docx', { from: 'ascii', to: 'unicode' }).converted > 0);
  assert.equal(typeof auto.converted, 'number');
});

test('a bad document throws the command line\'s message', () => {
  const [, good] = makeDocuments().find(([name]) => name === 'typed.docx');
  // The good document with its main part replaced, through Python's zipfile.
  const withPart = (xml) => {
    const script = `
import sys, zipfile
source = zipfile.ZipFile(sys.argv[1])
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as out:
    for item in source.infolist():
        data = source.read(item.filename)
        out.writestr(item, sys.argv[3].encode() if item.filename == "word/document.xml" else data)
`;
    execFileSync('/usr/bin/python3', ['-c', script, join(work, 'typed.docx'), join(work, 'part.docx'), xml]);
    return readFileSync(join(work, 'part.docx'));
  };
  const body = '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>';
  const cases = [
    ['not a ZIP archive', Buffer.from('just some text\n')],
    ['cut short', good.subarray(0, Math.floor(good.length / 2))],
    ['malformed XML', withPart(`<?xml version="1.0"?>\n${body}&xxe;</w:t></w:r></w:p></w:body></w:document>`)],
    ['a DOCTYPE', withPart(`<?xml version="1.0"?>\n<!DOCTYPE w:document [<!ENTITY a "b">]>\n${body}a</w:t></w:r></w:p></w:body></w:document>`)],
    ['an empty file', Buffer.alloc(0)],
  ];
  for (const [label, bytes] of cases) {
    const options = { from: 'ascii', to: 'unicode' };
    assert.equal(assertSame('bad.docx', bytes, options, () => ak.convertDocument(bytes, 'bad.docx', options)),
      'failed', label);
  }
});

test('zip packs the files for Python\'s zipfile to read back', () => {
  const files = [
    { name: 'verses.txt', bytes: Buffer.from('Eva\xb5 me', 'latin1') },
    { name: 'ānanda.docx', bytes: readFileSync(join(root, 'samples/dhammapada.txt')) },
  ];
  writeFileSync(join(work, 'all.zip'), ak.zip(files));
  const listing = execFileSync('/usr/bin/python3', ['-c', `
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for i in z.infolist():
        print(i.filename, hashlib.sha256(z.read(i)).hexdigest())
`, join(work, 'all.zip')]).toString();
  assert.equal(listing, files.map((f) => `${f.name} ${createHash('sha256').update(f.bytes).digest('hex')}\n`).join(''));
  assert.throws(() => ak.zip([files[0], files[0]]), { message: 'cannot make the archive: two files are named verses.txt' });
  assert.throws(() => ak.zip([]), { message: 'cannot make the archive: no files were given' });
});
