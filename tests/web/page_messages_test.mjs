// Every message the page can show, in its own words: the converter's messages, provoked by inputs
// made for each (text, and documents made with python-docx and Python's zipfile), each said again
// by the page's messages.js; and the page's own words in its files. None may show the converter's
// words: an option (--), a scheme's internal name, a code point (U+), a place as text:1:1, a part's
// path, or another program.
// Run: node --test tests/web/page_messages_test.mjs (settings as tests/web/page_test.mjs)
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.AKKHARIN_SITE ?? path.join(root, 'build/web/site'));
const packageDir = path.join(root, 'build/web/package');

let ak;
let phrase;
let phraseFailure;
let KNOWN_KINDS;
let schemes;

before(async () => {
  ({ createAkkharin: ak } = await import(pathToFileURL(path.join(packageDir, 'node.js')).href));
  ak = await ak();
  ({ phrase, phraseFailure, KNOWN_KINDS } = await import(pathToFileURL(path.join(site, 'messages.js')).href));
  schemes = ak.schemes();
});

// What a message may not say.
function faults(text) {
  const names = schemes.flatMap((scheme) => [scheme.name, ...scheme.aliases])
    .filter((name) => /[a-z]/.test(name)).map((name) => name.replace(/-/g, '\\-'));
  const checks = [
    [/--/, 'an option'],
    [new RegExp(`(^|[^\\w-])(${names.join('|')})(?![\\w-])`), 'a scheme\'s internal name'],
    [/U\+[0-9A-F]/i, 'a code point'],
    [/\b[\w.-]+:\d+(:\d+)?\b/, 'a place as name:line:column'],
    [/\b[\w-]+\/[\w./-]+|\.xml\b|\.rels\b/, 'a part\'s path'],
    [/Windows program|command line|akkharin-convert|Akkharin\.exe/i, 'another program'],
  ];
  return checks.filter(([pattern]) => pattern.test(text)).map(([, what]) => what);
}

const text = (string) => new TextEncoder().encode(string);
const latin = (string) => Uint8Array.from(string, (c) => c.charCodeAt(0));

// Each conversion's messages: its warnings, and its failure (the error itself) after the
// warnings before it.
function said(convert) {
  try {
    return convert().warnings;
  } catch (error) {
    return [...(error.warnings ?? []), error];
  }
}

function documents(folder) {
  execFileSync('/usr/bin/python3', ['-', folder], {
    input: `
import sys, zipfile, docx
folder = sys.argv[1]
def save(name, runs):
    d = docx.Document()
    for text, font in runs:
        r = d.add_paragraph().add_run(text)
        if font: r.font.name = font
    d.save(folder + "/" + name)
save("leedsbit.docx", [("Eva\\u00b5 me suta\\u00b5 bhagav\\u0152 \\u0101 \\u015b", "LeedsBit PaliTranslit")])
save("many-unheld.docx", [("bhagav\\u0152 " + "\\u0101" * 30, "LeedsBit PaliTranslit")])
save("typed.docx", [("Eva.m me suta.m, bhagavaa saava.t.thiya.m viharati", None)])
save("unicode.docx", [("Eva\\u1e43 me suta\\u1e43 ekam samaya\\u1e43 bhagav\\u0101 s\\u0101vatthiya\\u1e43", None)])
save("english.docx", [("Thus have I heard, at one time, near the grove.", None)])
save("unknown.docx", [("su\\u015fa", None), ("paa", None)])
with zipfile.ZipFile(folder + "/empty-zip.docx", "w") as z:
    z.writestr("a.txt", "x")
d = zipfile.ZipFile(folder + "/leedsbit.docx")
with zipfile.ZipFile(folder + "/damaged.docx", "w") as z:
    for item in d.infolist():
        data = d.read(item)
        z.writestr(item, data.replace(b"</w:body>", b"<w:body>") if item.filename == "word/document.xml" else data)
` });
  return Object.fromEntries(fs.readdirSync(folder).map((name) => [name, fs.readFileSync(path.join(folder, name))]));
}

test('every message the page can show is in its own words, and each kind is met', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'akkharin-messages-'));
  const files = documents(folder);
  fs.rmSync(folder, { recursive: true, force: true });
  const stopped = latin('Eva.m me\r\nsuta.m\x1aafter');
  const utf16 = Uint8Array.from([0xff, 0xfe, 0x61, 0, 0x00, 0xd8, 0x62, 0, 0x0a, 0]);
  const textCases = [ // bytes, options
    [text('ab\nxśy'), { from: 'unicode', to: 'csx' }],
    [text('ab\nxśy'), { from: 'unicode', to: 'csx', replaceUnknown: true }],
    [latin('ok\nab \x8c\n'), { from: 'unicode', to: 'leedsbit' }],
    [latin('ok\nab \xe9\n'), { from: 'unicode', to: 'unicode' }],
    [utf16, { from: 'unicode', to: 'unicode' }],
    [latin('\xf1\n'), { from: 'auto', to: 'unicode' }],
    [latin('Müller schläft, Größe über alles; die Straße ist schön und grün.\n'), { from: 'auto', to: 'unicode' }],
    [latin('Eva\xb5 me suta\xb5, bhagav\x8c dhamma\xb5 sara\xf6a\xb5 gacch\x8cmi.\r\n'), { from: 'auto', to: 'unicode' }],
    [text('Hello world\n'), { from: 'auto', to: 'unicode' }],
    [text('bhagavaa\n'), { from: 'auto', to: 'unicode' }],
    [stopped, { from: 'ascii', to: 'leedsbit' }],
    [text('ok\npaa\n'), { from: 'unicode', to: 'ascii' }],
    [text('paa '.repeat(30)), { from: 'unicode', to: 'ascii' }],
    [latin('\xeea\r\n'), { from: 'leedsbit', to: 'ascii' }],
  ];
  const messages = [];
  const messagesFaults = [];
  for (const [bytes, options] of textCases) {
    for (const message of said(() => ak.convertText(bytes, { ...options, name: 'text' }))) {
      messages.push({ message, name: 'text', to: options.to });
    }
  }
  const documentCases = [
    ['leedsbit.docx', { from: 'auto', to: 'unicode' }],
    ['leedsbit.docx', { from: 'auto', to: 'csx' }],
    ['many-unheld.docx', { from: 'auto', to: 'unicode' }],
    ['typed.docx', { from: 'auto', to: 'unicode' }],
    ['unicode.docx', { from: 'auto', to: 'sinhala' }],
    ['english.docx', { from: 'auto', to: 'unicode' }],
    ['unknown.docx', { from: 'unicode', to: 'csx' }],
    ['unknown.docx', { from: 'unicode', to: 'ascii' }],
    ['empty-zip.docx', { from: 'auto', to: 'unicode' }],
    ['damaged.docx', { from: 'auto', to: 'unicode' }],
  ];
  for (const [name, options] of documentCases) {
    for (const message of said(() => ak.convertDocument(files[name], name, options))) {
      messages.push({ message, name, file: true, to: options.to });
    }
  }
  for (const [name, bytes] of [['broken.docx', text('not a ZIP archive\n')],
    ['protected.docx', Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, ...new Uint8Array(600)])]]) {
    for (const message of said(() => ak.convertDocument(bytes, name, { from: 'auto', to: 'unicode' }))) {
      messages.push({ message, name, file: true });
    }
  }
  // What the converter says of documents too large or strangely built to make here, as it says it.
  for (const message of [
    'big.docx is refused: word/document.xml would unpack to 5000000000 bytes, more than 2000000000',
    'big.docx: left as it was, not converted: word/afchunk.docx, a document inserted whole into word/document.xml; and 3 more',
    'big.docx: 12 more characters that are no characters of their fonts',
    'out of memory while converting big.docx',
  ]) {
    messages.push({ message, name: 'big.docx', file: true });
  }

  // What Detect's reading says of its evidence, shown beside the Text box's result.
  const pastes = ['mahatà bhikkhusaïghena saddhiü', 'sammŒsambuddhassa bhagavato arahato ﬁ',
    'Müller café pañca – naïve', 'Eva.m me suta.m'];
  for (const evidence of [...textCases.map(([bytes]) => ak.detect(bytes).evidence),
    ...pastes.map((paste) => ak.detectPasted(paste).evidence)]) {
    for (const fault of faults(evidence)) messagesFaults.push(`${fault} in the evidence "${evidence}"`);
  }

  const met = new Set();
  const problems = [];
  // A choice the converter refuses.
  messages.push({ message: said(() => ak.convertText(text('a'), { mDot: 'sideways' })).at(-1), name: 'text' });
  for (const { message, name, file, to } of messages) {
    const { kind, text: shown } = typeof message === 'string' ? phrase(message, { name, schemes, file })
      : phraseFailure(message, { name, schemes, file, to });
    if (process.env.AKKHARIN_SHOW_MESSAGES) console.log(`${kind}\n  ${message.message ?? message}\n  ${shown}`);
    met.add(kind);
    if (kind === 'other') problems.push(`not phrased: ${message.message ?? message}`);
    for (const fault of faults(shown)) problems.push(`${fault} in "${shown}" (from "${message.message ?? message}")`);
  }
  assert.deepEqual(problems, []);
  const unmet = KNOWN_KINDS.filter((kind) => !met.has(kind));
  assert.deepEqual(unmet, [], `kinds no input here provoked: ${unmet.join(', ')}`);
});

test('the page\'s own words hold none of the converter\'s', () => {
  // Every string and template in the page's scripts, and the text of its page.
  const problems = [];
  for (const file of ['app.js', 'worker.js', 'reading.js', 'messages.js']) {
    const source = fs.readFileSync(path.join(site, file), 'utf8').replace(/^\s*\/\/.*$/gm, '');
    for (const [literal] of source.matchAll(/'(?:[^'\\\n]|\\.)*'|`(?:[^`\\]|\\.)*`/g)) {
      // Only what reads as words: a message, a label.
      const words = literal.slice(1, -1).replace(/\$\{[^}]*\}/g, '1');
      if (!/[a-z]+ [a-z]+ [a-z]+/i.test(words) || /^[\w.:/-]*$/.test(words)) continue;
      for (const fault of faults(words)) problems.push(`${file}: ${fault} in ${literal}`);
    }
  }
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
    .replace(/<!--[\s\S]*?-->/g, '').replace(/<(script|style|head)[\s\S]*?<\/\1>/g, '')
    .replace(/<[^>]+>/g, ' ');
  for (const fault of faults(html)) problems.push(`index.html: ${fault}`);
  assert.deepEqual(problems, []);
});
