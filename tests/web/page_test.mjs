// The page in real Chromium, used as a person uses it: typing, picking and dropping files,
// downloading them; every download is compared byte for byte with the native command line's
// output for the same file and options.
// Run: node --test tests/web/page_test.mjs
// Settings: AKKHARIN_SITE (default build/web/site), AKKHARIN_CONVERT (default
// build/native/cli/akkharin-convert), AKKHARIN_CHROMIUM (default: chromium on PATH),
// NODE_PATH to a folder holding playwright-core when web/node_modules does not.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.AKKHARIN_SITE ?? path.join(root, 'build/web/site'));
const converter = path.resolve(
  process.env.AKKHARIN_CONVERT ?? path.join(root, 'build/native/cli/akkharin-convert'));
const screenshots = path.join(root, 'build/web/screenshots');
const python = '/usr/bin/python3'; // Debian's, which has python3-docx
// playwright-core from web/node_modules (npm ci in web/), else from NODE_PATH.
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

// The page's own server (scripts/web-serve): the site's folder with the headers a static host
// is told to send, the Content-Security-Policy among them. Resolves to { origin, stop }.
function serve(folder) {
  const child = spawn(python, [path.join(root, 'scripts/web-serve'), '--port', '0', folder],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.once('error', reject);
    child.stdout.once('data', (line) => {
      const url = /http:\/\/\S+/.exec(String(line))[0].replace(/\/$/, '');
      resolve({ origin: url, stop: () => child.kill() });
    });
  });
}

// The page's words for the converter's messages.
const { phrase } = await import(new URL(`file://${path.join(site, 'messages.js')}`).href);

let server;
let origin;
let browser;
let work;

function makeFixtures(folder) {
  fs.copyFileSync(path.join(root, 'samples/dhammapada.txt'), path.join(folder, 'dhammapada.txt'));
  fs.writeFileSync(path.join(folder, 'verse.txt'), 'Eva.m me suta.m\r\nAananda "n ~n .t .d .n .l\r\n');
  fs.writeFileSync(path.join(folder, 'broken.docx'), 'this is not a ZIP archive\n');
  fs.writeFileSync(path.join(folder, 'old.doc'), 'an old Word file\n');
  // Files that are not text: the page refuses each, saying what it converts.
  fs.writeFileSync(path.join(folder, 'thesis.pdf'), Buffer.concat([Buffer.from('%PDF-1.4\n%\xe2\xe3\n1 0 obj\n', 'latin1'),
    Buffer.from([0x1a, 0, 0x80, 0xff]), Buffer.alloc(4000, 0x41)]));
  fs.writeFileSync(path.join(folder, 'photo.png'), Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'));
  fs.writeFileSync(path.join(folder, 'data.bin'), Buffer.from('Eva.m\0me suta.m\n'));
  // Text by its content, whatever its name.
  fs.writeFileSync(path.join(folder, 'README'), 'Eva.m me suta.m\n');
  execFileSync(python, ['-', folder], {
    input: `
import sys, docx
folder = sys.argv[1]
d = docx.Document()
p = d.add_paragraph()
r = p.add_run("Eva\\u00b5 me suta\\u00b5 ek\\u0152 samaya\\u00b5 bhagav\\u0152 ")
r.font.name = "LeedsBit PaliTranslit"
p.add_run("thus have I heard ").bold = True
for _ in range(40):
    r = d.add_paragraph().add_run("sa\\u00bagha\\u00b5 pa\\u2013\\u2013\\u0152 nibb\\u0152na\\u00b5 ")
    r.font.name = "LeedsBit PaliTranslit"
d.save(folder + "/thesis.docx")
import zipfile
with zipfile.ZipFile(folder + "/archive.zip", "w") as z:
    z.writestr("a.txt", "Eva.m")
t = docx.Document()
t.add_paragraph("Eva.m me suta.m, bhagavaa saava.t.thiya.m")
t.save(folder + "/typed.docx")
u = docx.Document()
u.add_paragraph("Eva\\u1e43 me suta\\u1e43: eka\\u1e43 samaya\\u1e43 bhagav\\u0101 s\\u0101vatthiya\\u1e43 viharati")
u.add_paragraph("Thus have I heard.")
u.save(folder + "/unicode.docx")
m = docx.Document()
r = m.add_paragraph().add_run("bhagav\u0152 " + "\u0101 " * 12)
r.font.name = "LeedsBit PaliTranslit"
m.save(folder + "/unheld.docx")
open(folder + "/empty.txt", "wb").close()
open(folder + "/empty.docx", "wb").close()
` });
  const profile = path.join(folder, 'profile');
  execFileSync('soffice', [`-env:UserInstallation=file://${profile}`, '--headless', '--convert-to',
    'odt', '--outdir', folder, path.join(folder, 'typed.docx')], { stdio: 'ignore' });
  fs.rmSync(profile, { recursive: true, force: true });
}

// The command line on NAMES in FOLDER with --output-dir: its outputs and its messages by file.
function cliConvert(folder, names, args) {
  const out = fs.mkdtempSync(path.join(work, 'cli-'));
  const run = spawnSync(converter, [...args, '-d', out, ...names], { cwd: folder, encoding: 'utf8' });
  const outputs = {};
  for (const name of names) {
    const file = path.join(out, name);
    if (fs.existsSync(file)) outputs[name] = fs.readFileSync(file);
  }
  const messages = run.stderr.split('\n').filter(Boolean).map((line) => line.replace(/^akkharin-convert: /, ''));
  return { outputs, messages };
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'akkharin/akkharin.wasm')), `no page in ${site}; run scripts/web`);
  assert.ok(fs.existsSync(converter), `no converter at ${converter}; build the native preset`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'akkharin-page-'));
  fs.mkdirSync(path.join(work, 'in'));
  makeFixtures(path.join(work, 'in'));
  server = await serve(site);
  origin = server.origin;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // launch() gives the browser a new empty --user-data-dir of its own (and refuses one given here).
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args,
    chromiumSandbox: false });
  fs.mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// A fresh page whose every request is recorded.
// A fresh page whose every request is recorded; longTasks() gives the tasks over 50 ms since load.
async function openPage({ width = 1280, height = 800, colorScheme = 'light', at = origin } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme, acceptDownloads: true });
  await context.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(`${at}/`);
  await page.waitForSelector('html[data-ready="true"]');
  return { context, page, requests, problems };
}

function assertOwnOrigin(requests) {
  assert.ok(requests.length > 0);
  for (const url of requests) {
    assert.ok(url.startsWith('blob:') || new URL(url).origin === origin, `a request left the page's origin: ${url}`);
  }
}

async function choose(page, { from, to, mDot = 'below', lineEnd = '' }) {
  // Exact: a file's progress bar, "Converting stopped.txt", is labelled with "to" in it too.
  await page.getByLabel('From', { exact: true }).selectOption(from);
  await page.getByLabel('To', { exact: true }).selectOption(to);
  // A script has no niggahita to choose: the page greys the choice out then.
  const dot = page.locator(`input[name="mdot"][value="${mDot}"]`);
  if (await dot.isEnabled()) await dot.check();
  await page.getByLabel('Line end').selectOption(lineEnd);
}

// The text box is converted in a worker once typing pauses: the Result is busy until then.
async function settled(page) {
  await page.waitForSelector('#result:not([aria-busy="true"])', { timeout: 30_000 });
}

async function typeText(page, text) {
  await page.getByLabel('Text').fill(text);
  await settled(page);
}

async function download(page, locator) {
  // Headless Chromium here drops a download clicked within about a second of the previous one
  // once the options have replaced the links (the cause is not known; it is not the page's
  // archive or links, which download when clicked a second later); a person is slower.
  await page.waitForTimeout(1000);
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), locator.click()]);
  return fs.readFileSync(await file.path());
}

const fileItem = (page, name) => page.locator('#file-list li', {
  has: page.locator('.name', { hasText: new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) }) });

async function waitForFiles(page, names) {
  for (const name of names) {
    await fileItem(page, name).locator('a[download], [role="alert"], .nothing').first().waitFor({ timeout: 60_000 });
  }
}

// The command line on TEXT (UTF-8, or bytes) with ARGS: stdout's bytes.
const cliText = (text, args) => execFileSync(converter, [...args, '-', '-'],
  { input: typeof text === 'string' ? Buffer.from(text, 'utf8') : text, maxBuffer: 1 << 30 });
// Windows-1252 as a browser has it (Node's TextDecoder reads the label as Latin-1): 0x80 to 0x9F
// are these, the rest of the bytes their own code points.
const WINDOWS_1252_C1 = '€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ';
const decode1252 = (bytes) => [...bytes].map((byte) => (byte >= 0x80 && byte < 0xa0
  ? WINDOWS_1252_C1[byte - 0x80] : String.fromCharCode(byte))).join('');
const OLD_FONTS = ['csx', 'leedsbit', 'times-norman', 'vriromanpali', 'skt-times'];
const shownAs = (bytes, to) => (OLD_FONTS.includes(to) ? decode1252(bytes) : bytes.toString('utf8'))
  .replaceAll('\r\n', '\n');
const asWindows1252 = (text) => Buffer.from([...text].map((c) => {
  const c1 = WINDOWS_1252_C1.indexOf(c);
  if (c1 >= 0) return 0x80 + c1;
  if (c.codePointAt(0) < 0x100) return c.codePointAt(0);
  throw new Error(`${c} is not Windows-1252`);
}));

test('typing converts as you type, shows a font\'s bytes as Windows-1252, and remembers the choices', async () => {
  const { context, page, requests, problems } = await openPage();
  const cases = [
    { from: 'auto', to: 'unicode', text: 'Eva.m me suta.m', expected: 'Evaṃ me sutaṃ' },
    { from: 'ascii', to: 'unicode', mDot: 'above', text: 'sa"mgha.m', expected: 'saṁghaṁ' },
    { from: 'unicode', to: 'ascii', text: 'Ānanda', expected: 'Aananda' },
    { from: 'ascii', to: 'leedsbit', text: 'Eva.m me suta.m\nbhagavaa' },
    { from: 'ascii', to: 'csx', lineEnd: 'lf', text: 'Aananda ~n "n .t' },
  ];
  for (const entry of cases) {
    await choose(page, entry);
    await page.getByLabel('Text').fill('');
    await page.getByLabel('Text').pressSequentially(entry.text);
    await settled(page);
    const cli = cliText(entry.text, ['--from', entry.from, '--to', entry.to, '--m-dot', entry.mDot ?? 'below',
      ...(entry.lineEnd ? ['--line-end', entry.lineEnd] : [])]);
    const shown = shownAs(cli, entry.to);
    // A text box shows every line end as LF; the result's own download keeps the bytes.
    if (entry.expected) assert.equal(shown.replace(/\n$/, ''), entry.expected);
    assert.equal(await page.getByLabel('Result').inputValue(), shown, JSON.stringify(entry));
    assert.ok((await download(page, page.getByRole('link', { name: 'Download the result' }))).equals(cli),
      JSON.stringify(entry));
  }

  // A character the font cannot show: where the command line says it is, in the page's words with
  // the character itself and the page's checkbox, said once in the polite status (not an alert
  // that each key would repeat).
  await choose(page, { from: 'unicode', to: 'leedsbit' });
  await typeText(page, 'ab\nxśy');
  const cli = spawnSync(converter, ['--from', 'unicode', '--to', 'leedsbit', '-', '-'],
    { input: 'ab\nxśy', encoding: 'utf8' });
  assert.notEqual(cli.status, 0);
  assert.match(cli.stderr, /:2:2: U\+015B cannot be written in LeedsBit PaliTranslit/);
  assert.equal(await page.locator('#result-status').innerText(), 'Line 2, column 2: “ś” cannot be ' +
    'written in LeedsBit PaliTranslit: no letter of it stands for that. Tick “Replace unknown ' +
    'characters with ?” to write ? for it, or choose another To.');
  assert.equal(await page.getByRole('alert').count(), 0);
  await page.getByLabel(/Replace unknown/).check();
  await settled(page);
  assert.equal(await page.getByLabel('Result').inputValue(),
    shownAs(cliText('ab\nxśy', ['--from', 'unicode', '--to', 'leedsbit', '--replace-unknown']), 'leedsbit'));
  await page.getByLabel(/Replace unknown/).uncheck();

  // The choices survive a reload.
  await choose(page, { from: 'leedsbit', to: 'skt-times', mDot: 'above', lineEnd: 'lf' });
  await page.getByLabel(/Replace unknown/).check();
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.getByLabel('From').inputValue(), 'leedsbit');
  assert.equal(await page.getByLabel('To').inputValue(), 'skt-times');
  assert.equal(await page.getByLabel('Line end').inputValue(), 'lf');
  assert.ok(await page.locator('input[name="mdot"][value="above"]').isChecked());
  assert.ok(await page.getByLabel(/Replace unknown/).isChecked());

  assertOwnOrigin(requests);
  assert.deepEqual(problems, []);
  await context.close();
});

// The sample's first lines in one font, as the Windows-1252 text a word processor pastes.
function sampleLines(font, count) {
  const bytes = cliText(fs.readFileSync(path.join(root, 'samples/dhammapada.txt')), ['--from', 'ascii', '--to', font, '--line-end', 'lf']);
  return decode1252(bytes).split('\n')
    .filter((line) => /[\x80-\uffff]/.test(line) && line.length > 12).slice(0, count);
}

test('Detect reads pasted Unicode as Unicode and an old font\'s paste as the font, one stray character or not', async () => {
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'auto', to: 'unicode' });
  const leedsbit = 'Namo tassa bhagavato arahato sammŒsambuddhassa';
  const asLeedsBit = (text) => shownAs(cliText(asWindows1252(text), ['--from', 'leedsbit', '--to', 'unicode']), 'unicode');
  // A row of the alphabet typed in a font, as a paste shows its bytes.
  const inFont = (typed, font) => shownAs(cliText(typed, ['--from', 'ascii', '--to', font]), font).trimEnd();
  const cases = [
    // Unicode that holds only Windows-1252's letters stays as it is.
    ['pañca', 'Unicode (UTF-8)', shownAs(cliText('pañca', ['--from', 'unicode', '--to', 'unicode']), 'unicode')],
    ['Añña', 'Unicode (UTF-8)', 'Añña'],
    ['café', 'Unicode (UTF-8)', 'café'],
    ['Müller: bhagavaa', 'Unicode (UTF-8)', 'Müller: bhagavaa'],
    ['Then – as the Buddha said – he went', 'Unicode (UTF-8)', 'Then – as the Buddha said – he went'],
    ['Müller café pañca – naïve', 'Unicode (UTF-8)', 'Müller café pañca – naïve'],
    ['mahatā bhikkhusaṅghena', 'Unicode (UTF-8)', 'mahatā bhikkhusaṅghena'],
    // A row of the alphabet's syllables reads as the font in which they come in the alphabet's order.
    [inFont('ca cha ja jha ~na', 'csx'), 'CSX', 'ca cha ja jha ña'],
    [inFont('ka kha ga gha "na', 'skt-times'), 'Skt Times', 'ka kha ga gha ṅa'],
    // A short line of CSX whose characters are all ordinary letters of Western languages.
    ['mahatà bhikkhusaïghena saddhiü', 'CSX', 'mahatā bhikkhusaṅghena saddhiṃ'],
    // One character outside Windows-1252 in a font's paste does not make it Unicode.
    [leedsbit, 'LeedsBit PaliTranslit', asLeedsBit(leedsbit)],
    [`${leedsbit} ﬁne`, 'LeedsBit PaliTranslit', asLeedsBit(`${leedsbit} fine`)],
    [`${leedsbit}\u200b`, 'LeedsBit PaliTranslit', asLeedsBit(leedsbit)],
    [`\ufeff${leedsbit}`, 'LeedsBit PaliTranslit', asLeedsBit(leedsbit)],
    [`${leedsbit} ā`, 'LeedsBit PaliTranslit', asLeedsBit(`${leedsbit} ?`)],
  ];
  for (const [text, reading, expected] of cases) {
    await typeText(page, text);
    assert.equal(await page.getByLabel('Result').inputValue(), expected, text);
    assert.match(await page.locator('#reading-text').innerText(), new RegExp(`^Detect read this as ${reading.replace(/[()]/g, '\\$&')}: `), text);
    assert.ok(!(await page.locator('#result-status').getAttribute('class')).includes('error'), text);
  }
  assert.equal(await page.locator('#result-status').innerText(),
    'Line 1, column 48: “ā” is in none of the old fonts: it was written as ?.');

  // A remembered font refuses real Unicode, and offers Detect in one click.
  await choose(page, { from: 'leedsbit', to: 'unicode' });
  await typeText(page, 'bhagavā');
  assert.match(await page.locator('#result-status').innerText(), /^Line 1, column 7: “ā” is in none of the old fonts, .*Choose Detect or Unicode in From, or tick “Replace unknown characters with \?”/);
  // "Replace unknown characters with ?" holds on this path too.
  await page.getByLabel(/Replace unknown/).check();
  await settled(page);
  assert.equal(await page.getByLabel('Result').inputValue(), shownAs(cliText('bhagav?', ['--from', 'leedsbit', '--to', 'unicode']), 'unicode'));
  await page.getByLabel(/Replace unknown/).uncheck();
  await settled(page);
  await page.getByRole('group', { name: 'Other readings' }).getByRole('button', { name: 'Detect' }).click();
  await settled(page);
  assert.equal(await page.getByLabel('From').inputValue(), 'auto');
  assert.equal(await page.getByLabel('Result').inputValue(), 'bhagavā');
  assert.deepEqual(problems, []);
  await context.close();
});

test('Detect never refuses a short paste: it takes the likeliest reading and offers the others in one click', async () => {
  const { context, page, problems } = await openPage();
  const fonts = ['csx', 'leedsbit', 'times-norman', 'vriromanpali', 'skt-times'];
  let wrong = 0;
  let lines = 0;
  for (const font of fonts) {
    for (const line of sampleLines(font, 4)) {
      ++lines;
      await choose(page, { from: 'auto', to: 'unicode' });
      await typeText(page, line);
      const status = page.locator('#result-status');
      assert.ok(!(await status.getAttribute('class')).includes('error'), `${font}: ${line}: ${await status.innerText()}`);
      assert.notEqual(await page.getByLabel('Result').inputValue(), '', `${font}: ${line}`);
      const said = await page.locator('#reading-text').innerText();
      assert.match(said, /^Detect read this as .*: (sure|likely, not sure|a guess)/);
      const truth = shownAs(cliText(asWindows1252(line), ['--from', font, '--to', 'unicode']), 'unicode');
      if (await page.getByLabel('Result').inputValue() === truth) continue;
      // Wrong, and never sure: the right font is a click away, on the one offer of the readings
      // that give its result.
      ++wrong;
      assert.doesNotMatch(said, /: sure/, `${font}: ${line}`);
      const offers = page.getByRole('group', { name: 'Other readings' });
      await offers.locator(`button[data-readings~="${font}"]`).click();
      await settled(page);
      assert.equal(await page.getByLabel('Result').inputValue(), truth, `${font}: ${line}`);
    }
  }
  assert.equal(lines, 20);
  assert.ok(wrong <= 2, `${wrong} of ${lines} lines read wrongly`);
  assert.deepEqual(problems, []);
  await context.close();
});

const FILES = ['dhammapada.txt', 'verse.txt', 'thesis.docx', 'typed.odt', 'typed.docx', 'broken.docx', 'old.doc'];

// The name a converted file is saved as: what it became after its name.
const TARGET_NAMES = { unicode: 'Unicode', ascii: 'Typed Pali', leedsbit: 'LeedsBit PaliTranslit',
  csx: 'CSX', sinhala: 'Sinhala' };
const savedAs = (name, to) => name.replace(/(\.[^.]*)?$/, (extension) => ` (${TARGET_NAMES[to]})${extension}`);

async function checkFiles(page, options, names) {
  const input = path.join(work, 'in');
  const cliNames = names.filter((name) => !name.endsWith('.doc'));
  const cli = cliConvert(input, cliNames, ['--from', options.from, '--to', options.to]);
  await waitForFiles(page, names);
  // Download all: one .zip holding every converted file, each as the command line wrote it.
  const zipBytes = await download(page, page.getByRole('button', { name: 'Download all' }));
  const zipFile = path.join(work, `all-${Date.now()}.zip`);
  fs.writeFileSync(zipFile, zipBytes);
  const listed = execFileSync('unzip', ['-Z1', zipFile], { encoding: 'utf8' }).split('\n').filter(Boolean);
  assert.deepEqual(listed.sort(), Object.keys(cli.outputs).map((name) => savedAs(name, options.to)).sort());
  for (const name of Object.keys(cli.outputs)) {
    assert.ok(execFileSync('unzip', ['-p', zipFile, savedAs(name, options.to)], { maxBuffer: 1 << 30 })
      .equals(cli.outputs[name]), name);
  }
  for (const name of cliNames) {
    const item = fileItem(page, name);
    if (cli.outputs[name]) {
      const bytes = await download(page, item.locator('a[download]'));
      assert.equal(await item.locator('a[download]').getAttribute('download'), savedAs(name, options.to));
      assert.match(await item.innerText(), new RegExp(`Downloads as “${savedAs(name, options.to).replace(/[()]/g, '\\$&')}”`));
      assert.ok(bytes.equals(cli.outputs[name]), `${name}: the page's bytes differ from the command line's`);
    } else {
      // The command line refuses it too; the page says the same in its words.
      const alert = (await item.getByRole('alert').innerText()).trim();
      const expected = cli.messages.map((message) => phrase(message, { name, file: true }).text);
      assert.ok(expected.includes(alert), `${name}: "${alert}" is none of ${JSON.stringify(expected)}`);
    }
  }
  const old = fileItem(page, 'old.doc');
  if (names.includes('old.doc')) {
    assert.match(await old.getByRole('alert').innerText(), /cannot read \.doc files.*\(\.docx\)/);
  }
  return cli;
}

test('files picked with the file input convert in the worker to the command line\'s bytes; a failing file shows its message', async () => {
  const { context, page, requests, problems } = await openPage();
  const options = { from: 'ascii', to: 'unicode' };
  await choose(page, options);
  await page.getByLabel('Choose files').setInputFiles(FILES.map((name) => path.join(work, 'in', name)));
  const cli = await checkFiles(page, options, FILES);
  assert.ok(!cli.outputs['broken.docx'] && cli.outputs['typed.odt'] && cli.outputs['dhammapada.txt']);
  // A success is said in the status region, a failure in an alert.
  assert.match(await page.getByRole('status').filter({ hasText: 'converted' }).innerText(),
    /converted, to be saved as .* \(Unicode\)\.\w+\.$/);

  // Changing the options converts the files again.
  const changed = { from: 'ascii', to: 'leedsbit' };
  await choose(page, changed);
  await checkFiles(page, changed, FILES);
  assertOwnOrigin(requests);
  assert.deepEqual(problems, []);
  await context.close();
});

test('only text and documents are converted; anything else is refused, saying what the page converts', async () => {
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'leedsbit', to: 'unicode' });
  const names = ['thesis.pdf', 'photo.png', 'archive.zip', 'data.bin', 'README'];
  await page.getByLabel('Choose files').setInputFiles(names.map((name) => path.join(work, 'in', name)));
  await waitForFiles(page, names);
  const refusals = {
    'thesis.pdf': /^This file is a PDF file, not text: this page converts text files \(\.txt, or any file of plain text\) and Word and LibreOffice documents and templates \(\.docx, \.docm, \.odt, \.dotx, \.dotm, \.ott\)\.$/,
    'photo.png': /^This file is a PNG file, not text: /,
    'archive.zip': /^This file is a ZIP file, not text: .*give it its own extension/,
    'data.bin': /^This file holds bytes that are not text \(a NUL byte\): /,
  };
  for (const [name, refusal] of Object.entries(refusals)) {
    const item = fileItem(page, name);
    assert.equal(await item.locator('.state').innerText(), 'not converted', name);
    assert.match(await item.getByRole('alert').innerText(), refusal, name);
    assert.equal(await item.locator('a[download]').count(), 0, name);
  }
  // A file of plain text converts whatever its name.
  const bytes = await download(page, fileItem(page, 'README').locator('a[download]'));
  assert.ok(bytes.equals(cliText(fs.readFileSync(path.join(work, 'in/README')), ['--from', 'leedsbit', '--to', 'unicode'])));
  assert.deepEqual(problems, []);
  await context.close();
});

test('under Detect a document with nothing to convert says so and converts as typed in one click', async () => {
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'auto', to: 'unicode' });
  await page.getByLabel('Choose files').setInputFiles(['typed.docx', 'thesis.docx'].map((name) => path.join(work, 'in', name)));
  await waitForFiles(page, ['typed.docx', 'thesis.docx']);
  const cli = cliConvert(path.join(work, 'in'), ['typed.docx', 'thesis.docx'], ['--from', 'auto', '--to', 'unicode']);
  const typed = fileItem(page, 'typed.docx');
  if (!cli.messages.includes('typed.docx: converted nothing: no text is in one of the fonts')) {
    // The detector read the typed document as typed: then it is converted as the command line does.
    assert.ok((await download(page, typed.locator('a[download]'))).equals(cli.outputs['typed.docx']));
  } else {
    assert.equal(await typed.locator('.state').innerText(), 'nothing converted');
    assert.equal(await typed.locator('.done').count(), 0);
    assert.equal(await typed.locator('a[download]').count(), 0);
    assert.match(await typed.innerText(), /Nothing to do: .*If it is typed Pali after all/);
    await typed.getByRole('button', { name: 'Convert it as typed Pali' }).click();
    const asTyped = cliConvert(path.join(work, 'in'), ['typed.docx'], ['--from', 'ascii', '--to', 'unicode']);
    await typed.locator('a[download]').waitFor();
    assert.ok((await download(page, typed.locator('a[download]'))).equals(asTyped.outputs['typed.docx']));
  }
  assert.equal(await fileItem(page, 'thesis.docx').locator('.state').innerText(), 'converted');
  assert.match(await fileItem(page, 'thesis.docx').innerText(), /Converted \d+ characters from LeedsBit PaliTranslit/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('files dropped on the page convert offline once it is loaded; "Download all" cleans hostile names', async () => {
  const { context, page, requests, problems } = await openPage({ colorScheme: 'dark' });
  const options = { from: 'leedsbit', to: 'unicode' };
  await choose(page, options);
  await context.setOffline(true);
  const names = ['thesis.docx', 'broken.docx', 'verse.txt'];
  const files = names.map((name) => ({ name, bytes: [...fs.readFileSync(path.join(work, 'in', name))] }));
  const transfer = await page.evaluateHandle((files) => {
    const data = new DataTransfer();
    for (const file of files) data.items.add(new File([new Uint8Array(file.bytes)], file.name));
    return data;
  }, files);
  const target = page.locator('header');
  for (const type of ['dragenter', 'dragover']) await target.dispatchEvent(type, { dataTransfer: transfer });
  assert.ok(await page.locator('#drop-overlay').isVisible());
  await page.screenshot({ path: path.join(screenshots, 'page-dragging-dark.png') });
  await target.dispatchEvent('drop', { dataTransfer: transfer });
  assert.ok(await page.locator('#drop-overlay').isHidden());
  await checkFiles(page, options, names);

  // Names that would climb out of a folder, turn around, name a device or nothing at all.
  await page.getByRole('button', { name: 'Clear the list' }).click();
  const hostile = ['..\\..\\..\\Windows\\System32\\evil.txt', 'invoice\u202Etxt.exe', 'con.txt', ' .txt', 'a/b.txt'];
  const dropped = await page.evaluateHandle((names) => {
    const data = new DataTransfer();
    for (const name of names) data.items.add(new File(['Eva.m me suta.m\n'], name));
    return data;
  }, hostile);
  await target.dispatchEvent('drop', { dataTransfer: dropped });
  for (const name of hostile) await fileItem(page, name).locator('a[download]').waitFor();
  const zipFile = path.join(work, 'hostile.zip');
  fs.writeFileSync(zipFile, await download(page, page.getByRole('button', { name: 'Download all' })));
  const listed = execFileSync('unzip', ['-Z1', zipFile], { encoding: 'utf8' }).split('\n').filter(Boolean);
  assert.deepEqual(listed.sort(), ['_.._.._Windows_System32_evil (Unicode).txt', 'invoice_txt (Unicode).exe',
    'con (Unicode).txt', '(Unicode).txt', 'a_b (Unicode).txt'].sort());
  assertOwnOrigin(requests);
  assert.deepEqual(problems, []);
  await context.close();
});

test('Detect on a document in no font: Unicode into a script is converted, into Unicode there is nothing to do, said once', async () => {
  const { context, page, problems } = await openPage();
  const input = path.join(work, 'in');
  await choose(page, { from: 'auto', to: 'sinhala' });
  await page.getByLabel('Choose files').setInputFiles(path.join(input, 'unicode.docx'));
  const item = fileItem(page, 'unicode.docx');
  await item.locator('a[download]').waitFor({ timeout: 60_000 });
  const cli = cliConvert(input, ['unicode.docx'], ['--from', 'auto', '--to', 'sinhala']);
  assert.ok((await download(page, item.locator('a[download]'))).equals(cli.outputs['unicode.docx']));
  assert.equal(await item.locator('a[download]').getAttribute('download'), 'unicode (Sinhala).docx');
  assert.match(await item.innerText(), /its text is Pali in Unicode: it was converted from Unicode\./);
  // The preview: the first paragraphs before and after, the changed words marked.
  await item.getByText('Preview: the first paragraphs before and after').click();
  const before = await item.locator('.preview-pairs .before').allInnerTexts();
  const after = await item.locator('.preview-pairs .after').allInnerTexts();
  assert.deepEqual(before, ['Evaṃ me sutaṃ: ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati', 'Thus have I heard.']);
  assert.equal(after[0], 'එවං මෙ සුතං: එකං සමයං භගවා සාවත්ථියං විහරති');
  assert.equal(await item.locator('.preview-pairs .after').first().locator('mark').count(), 8);
  assert.match(await item.locator('.preview').innerText(), /\d+ of \d+ words in these paragraphs changed/);
  await page.screenshot({ path: path.join(screenshots, 'page-preview.png'), fullPage: true });

  // Into Unicode the document needs nothing: said once, with no download and no second warning.
  await choose(page, { from: 'auto', to: 'unicode' });
  await item.locator('.nothing').waitFor({ timeout: 60_000 });
  assert.equal(await item.locator('a[download]').count(), 0);
  const messages = await item.locator('.message').allInnerTexts();
  assert.deepEqual(messages.filter((m) => /nothing|Nothing/.test(m)), [messages[0]]);
  assert.match(messages[0], /^Nothing to do: no text in it is in one of the old fonts, nor typed Pali, so it is in Unicode already/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a file Detect cannot decide says which readings it could be, each a click away', async () => {
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'auto', to: 'unicode' });
  fs.writeFileSync(path.join(work, 'ambiguous.txt'), Buffer.from([0xf1, 0x0a]));
  await page.getByLabel('Choose files').setInputFiles(path.join(work, 'ambiguous.txt'));
  const item = fileItem(page, 'ambiguous.txt');
  await item.getByRole('alert').waitFor();
  assert.match(await item.getByRole('alert').innerText(), /^It could be in .*CSX.*: choose in From which it is in\.$/);
  await item.getByRole('button', { name: 'Convert it from CSX' }).click();
  await item.locator('a[download]').waitFor();
  assert.equal(await item.locator('a[download]').getAttribute('download'), 'ambiguous (Unicode).txt');
  const cli = cliConvert(work, ['ambiguous.txt'], ['--from', 'csx', '--to', 'unicode']);
  assert.ok((await download(page, item.locator('a[download]'))).equals(cli.outputs['ambiguous.txt']));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a file\'s warnings show three of a kind, the rest folded below them', async () => {
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'auto', to: 'unicode' });
  await page.getByLabel('Choose files').setInputFiles(path.join(work, 'in', 'unheld.docx'));
  const item = fileItem(page, 'unheld.docx');
  await item.locator('a[download]').waitFor();
  const unheld = /^In the main text, paragraph 1: “ā” is not a character of LeedsBit PaliTranslit: /;
  const visible = (await item.locator(':scope > .message.warning').allInnerTexts()).filter((m) => unheld.test(m));
  assert.equal(visible.length, 3);
  assert.equal(await item.locator('.more summary').innerText(), '9 more like these');
  await item.locator('.more summary').click();
  assert.equal((await item.locator('.more .message').allInnerTexts()).filter((m) => unheld.test(m)).length, 9);
  assert.deepEqual(problems, []);
  await context.close();
});

test('empty files are called empty; the document font is the one chosen', async () => {
  const { context, page, problems } = await openPage();
  const input = path.join(work, 'in');
  await choose(page, { from: 'auto', to: 'sinhala' });
  await page.getByLabel('Document font').fill('Gentium Plus');
  await page.getByLabel('Document font').blur();
  await page.getByLabel('Choose files').setInputFiles(['empty.txt', 'empty.docx', 'unicode.docx']
    .map((name) => path.join(input, name)));
  await waitForFiles(page, ['empty.txt', 'empty.docx', 'unicode.docx']);
  for (const name of ['empty.txt', 'empty.docx']) {
    assert.equal(await fileItem(page, name).getByRole('alert').innerText(),
      'This file is empty: there is nothing in it to convert.', name);
  }
  const cli = cliConvert(input, ['unicode.docx'], ['--from', 'auto', '--to', 'sinhala', '--script-font', 'Gentium Plus']);
  const bytes = await download(page, fileItem(page, 'unicode.docx').locator('a[download]'));
  assert.ok(bytes.equals(cli.outputs['unicode.docx']), 'the document font is not the command line\'s --script-font');
  assert.ok(!bytes.equals(cliConvert(input, ['unicode.docx'], ['--from', 'auto', '--to', 'sinhala']).outputs['unicode.docx']));
  await page.getByLabel('Document font').fill('');
  await page.getByLabel('Document font').blur();
  assert.deepEqual(problems, []);
  await context.close();
});

test('From and To are grouped; Detect makes one offer for each reading that gives a result of its own', async () => {
  const { context, page, problems } = await openPage();
  const groups = (select) => page.locator(`#${select} optgroup`).evaluateAll((list) =>
    list.map((group) => [group.label, group.children.length]));
  for (const select of ['from', 'to']) {
    assert.deepEqual(await groups(select), [['Typed and Unicode', 2], ['Old Pali fonts', 5], ['Scripts', 16]]);
  }
  await choose(page, { from: 'auto', to: 'unicode' });
  await typeText(page, 'Eva.m me suta.m');
  const offers = page.getByRole('group', { name: 'Other readings' }).getByRole('button');
  const results = [await page.getByLabel('Result').inputValue()];
  const labels = await offers.allInnerTexts();
  assert.ok(labels.length >= 1 && labels.length <= 2, labels.join(' | '));
  for (let k = 0; k < labels.length; ++k) {
    await page.getByLabel('From').selectOption('auto');
    await settled(page);
    await offers.nth(k).click();
    await settled(page);
    results.push(await page.getByLabel('Result').inputValue());
  }
  assert.equal(new Set(results).size, results.length, `offers that give one result: ${labels.join(' | ')}`);

  // A niggahita written above stays chosen for Roman targets, and has no say in a script.
  await choose(page, { from: 'ascii', to: 'unicode', mDot: 'above' });
  await page.getByLabel('To').selectOption('sinhala');
  assert.ok(await page.locator('input[name="mdot"][value="above"]').isDisabled());
  await typeText(page, 'Eva.m me suta.m');
  assert.ok(!(await page.locator('#result-status').getAttribute('class')).includes('error'),
    await page.locator('#result-status').innerText());
  assert.equal(await page.getByLabel('Result').inputValue(),
    shownAs(cliText('Eva.m me suta.m', ['--from', 'ascii', '--to', 'sinhala']), 'sinhala'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a phone with its keyboard up, the Result stays in view while typing', async () => {
  const { context, page, problems } = await openPage({ width: 390, height: 420 });
  await page.getByLabel('Text').click();
  await page.keyboard.type('Eva.m me suta.m');
  await settled(page);
  const result = await page.getByLabel('Result').boundingBox();
  assert.ok(result.y >= 0 && result.y + 48 <= 420, `the Result is at ${result.y} px of a 420 px screen`);
  await page.screenshot({ path: path.join(screenshots, 'page-390x420-typing.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('the first load\'s size, as the browser fetches it, is within 2 MB; written for the docs', async () => {
  const { context, page } = await openPage();
  await typeText(page, 'Eva.m'); // the workers are up
  const all = new Map(await page.evaluate(() => [
    [location.pathname, performance.getEntriesByType('navigation')[0].decodedBodySize],
    ...performance.getEntriesByType('resource')
      .map((entry) => [new URL(entry.name).pathname, entry.decodedBodySize])]));
  // The workers fetch their own modules, which the page's timeline does not list.
  for (const file of ['worker.js', 'reading.js', 'messages.js']) {
    all.set(`/${file}`, fs.statSync(path.join(site, file)).size);
  }
  all.delete('/service-worker.js');
  const total = [...all.values()].reduce((sum, size) => sum + size, 0);
  const lines = [...all].sort((a, b) => b[1] - a[1]).map(([name, size]) => `${String(size).padStart(10)}  ${name}`);
  fs.writeFileSync(path.join(root, 'build/web/page-sizes.txt'), 'What the page loads on its first ' +
    `visit, before compression (tests/web/page_test.mjs):\n${lines.join('\n')}\n${String(total).padStart(10)}  in all\n`);
  assert.ok(total < 2e6, `the first load is ${total} bytes`);
  await context.close();
});

test('the line ends are as read by default, as the command line keeps them; CR LF and LF stay choices', async () => {
  const { context, page, problems } = await openPage();
  assert.equal(await page.getByLabel('Line end').inputValue(), '');
  const mixed = 'Eva.m me\nsuta.m\r\neka.m samaya.m\n';
  const cases = [ // options, the command line's own
    [{ from: 'ascii', to: 'unicode' }, []],
    [{ from: 'ascii', to: 'sinhala' }, []],
    [{ from: 'ascii', to: 'leedsbit' }, []],
    [{ from: 'ascii', to: 'unicode', lineEnd: 'lf' }, ['--line-end', 'lf']],
    [{ from: 'ascii', to: 'unicode', lineEnd: 'crlf' }, ['--line-end', 'crlf']],
  ];
  fs.writeFileSync(path.join(work, 'mixed.txt'), mixed);
  for (const [options, own] of cases) {
    await choose(page, { ...options, lineEnd: options.lineEnd ?? '' });
    const cli = cliText(mixed, ['--from', options.from, '--to', options.to, ...own]);
    // A text box holds every line end as LF, whatever was pasted.
    await typeText(page, mixed);
    const typed = cliText(mixed.replaceAll('\r\n', '\n'), ['--from', options.from, '--to', options.to, ...own]);
    assert.ok((await download(page, page.getByRole('link', { name: 'Download the result' }))).equals(typed),
      JSON.stringify(options));
    await page.getByLabel('Choose files').setInputFiles(path.join(work, 'mixed.txt'));
    await fileItem(page, 'mixed.txt').locator('a[download]').waitFor();
    assert.ok((await download(page, fileItem(page, 'mixed.txt').locator('a[download]'))).equals(cli),
      JSON.stringify(options));
    // Typed text into a font keeps the Windows program's CR LF.
    if (options.to === 'leedsbit') assert.equal(cli.toString('latin1').split('\r\n').length, 4);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('screenshots at 1280 and 390 px, light and dark, after a conversion with a warning and one with a failure', async () => {
  for (const colorScheme of ['light', 'dark']) {
    const { context, page, problems } = await openPage({ colorScheme });
    await choose(page, { from: 'auto', to: 'unicode' });
    await page.getByLabel('Choose files').setInputFiles(['thesis.docx', 'typed.docx', 'broken.docx', 'thesis.pdf']
      .map((name) => path.join(work, 'in', name)));
    await waitForFiles(page, ['thesis.docx', 'typed.docx', 'broken.docx', 'thesis.pdf']);
    // A short line of LeedsBit: read as the likeliest font, with the others offered.
    await typeText(page, 'Eva.m me suta.m: eka.m samaya.m bhagavaa saavatthiya.m viharati');
    await page.screenshot({ path: path.join(screenshots, `page-1280x800-${colorScheme}.png`) });
    await typeText(page, sampleLines('leedsbit', 1)[0]);
    await page.screenshot({ path: path.join(screenshots, `page-1280x800-${colorScheme}-warning.png`), fullPage: true });
    await choose(page, { from: 'unicode', to: 'csx' });
    await typeText(page, 'Śāriputta');
    await waitForFiles(page, ['thesis.docx', 'typed.docx', 'broken.docx', 'thesis.pdf']);
    await page.screenshot({ path: path.join(screenshots, `page-1280x800-${colorScheme}-failure.png`), fullPage: true });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: path.join(screenshots, `page-390x844-${colorScheme}-failure.png`), fullPage: true });
    await choose(page, { from: 'auto', to: 'unicode' });
    await typeText(page, sampleLines('leedsbit', 1)[0]);
    await page.screenshot({ path: path.join(screenshots, `page-390x844-${colorScheme}.png`) });
    await page.screenshot({ path: path.join(screenshots, `page-390x844-${colorScheme}-warning.png`), fullPage: true });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
      'the page is wider than a phone');
    // At a phone's size the Result starts within a screen of the Text.
    const [textBox, resultBox] = await Promise.all([page.getByLabel('Text').boundingBox(), page.getByLabel('Result').boundingBox()]);
    assert.ok(resultBox.y - textBox.y < 844, `the Result is ${resultBox.y - textBox.y} px below the Text`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('a 10 MB paste never holds the page for a second; the result is offered as a download', async () => {
  const { context, page, problems } = await openPage();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await choose(page, { from: 'auto', to: 'leedsbit' });
  const sample = fs.readFileSync(path.join(root, 'samples/dhammapada.txt'), 'utf8');
  const big = sample.repeat(Math.ceil(10e6 / sample.length)).slice(0, 10e6);
  await page.evaluate((text) => navigator.clipboard.writeText(text), big);
  await page.evaluate(() => { window.longTasks.length = 0; });
  await page.getByLabel('Text').focus();
  await page.keyboard.press('Control+V');
  await settled(page);
  assert.match(await page.locator('#large-text').innerText(), /10\.\d MB of text pasted: too large to edit here/);
  await page.keyboard.type('Eva.m');
  await settled(page);
  const tasks = await page.evaluate(() => window.longTasks);
  assert.ok(Math.max(0, ...tasks) < 1000, `long tasks of ${tasks.map((t) => Math.round(t)).join(', ')} ms`);
  assert.equal(await page.getByLabel('Result').inputValue(), '');
  assert.match(await page.getByLabel('Result').getAttribute('placeholder'), /too large to show here/);
  const bytes = await download(page, page.getByRole('link', { name: 'Download the result' }));
  assert.ok(bytes.equals(cliText(big, ['--from', 'auto', '--to', 'leedsbit'])));
  // Clear the text: the box is back, empty, for typing.
  await page.getByRole('button', { name: 'Clear the text' }).click();
  await settled(page);
  assert.equal(await page.getByLabel('Text').inputValue(), '');
  assert.ok(await page.getByRole('link', { name: 'Download the result' }).isHidden());
  assert.deepEqual(problems, []);
  await context.close();
});

test('"Copy the result" with no result says so and leaves the clipboard alone', async () => {
  const { context, page } = await openPage();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.evaluate(() => navigator.clipboard.writeText('kept'));
  await page.getByRole('button', { name: 'Copy the result' }).click();
  assert.equal(await page.locator('#copy-status').innerText(), 'There is no result to copy yet.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'kept');
  await typeText(page, 'Eva.m');
  await page.getByRole('button', { name: 'Copy the result' }).click();
  // The copy is said once the clipboard has taken it, which may be after the click returns.
  await page.waitForFunction(() => !['', 'There is no result to copy yet.'].includes(
    document.getElementById('copy-status').innerText), null, { timeout: 10_000 });
  assert.equal(await page.locator('#copy-status').innerText(), 'Copied.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Evaṃ');
  await context.close();
});

test('the policy is a header for the page and its workers: no other server is reached, no site frames it', async () => {
  // Another server on the loopback, which counts what reaches it.
  let reached = 0;
  const other = createServer((request, response) => {
    if (request.url === '/frame.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(`<iframe src="${origin}/"></iframe>`);
      return;
    }
    if (request.url.startsWith('/from-')) ++reached;
    response.writeHead(200, { 'Access-Control-Allow-Origin': '*' }).end('ok');
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  const elsewhere = `http://127.0.0.1:${other.address().port}`;
  const { context, page } = await openPage();
  const response = await page.request.get(`${origin}/worker.js`);
  assert.match(response.headers()['content-security-policy'], /connect-src 'self'.*frame-ancestors 'none'/);
  await typeText(page, 'Eva.m'); // the workers are up
  const attempt = (url) => fetch(url).then(() => 'reached', () => 'refused');
  assert.equal(await page.evaluate(attempt, `${elsewhere}/from-page`), 'refused');
  assert.ok(page.workers().length >= 2);
  for (const worker of page.workers()) {
    assert.equal(await worker.evaluate(attempt, `${elsewhere}/from-worker`), 'refused');
  }
  // Framed by another site: the page does not load in the frame.
  const framing = await context.newPage();
  await framing.goto(`${elsewhere}/frame.html`);
  await framing.waitForTimeout(1000);
  const frame = framing.frames().find((f) => f !== framing.mainFrame());
  assert.ok(!frame || (await frame.locator('#text').count().catch(() => 0)) === 0, 'another site framed the page');
  assert.equal(reached, 0);
  await context.close();
  other.close();
});

test('after one visit the page opens and converts with its server gone, and says so', async () => {
  const own = await serve(site);
  const { context, page, problems } = await openPage({ at: own.origin });
  await page.waitForSelector('html[data-offline="true"]', { timeout: 30_000 });
  assert.match(await page.locator('#offline-status').innerText(), /without a network/);
  await page.reload(); // taken over by the service worker
  await page.waitForSelector('html[data-ready="true"]');
  own.stop();
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  await choose(page, { from: 'ascii', to: 'unicode' });
  await typeText(page, 'Eva.m me suta.m');
  assert.equal(await page.getByLabel('Result').inputValue(), 'Evaṃ me sutaṃ');
  await page.getByLabel('Choose files').setInputFiles(path.join(work, 'in', 'verse.txt'));
  await fileItem(page, 'verse.txt').locator('a[download]').waitFor();
  problems.splice(0, problems.length, ...problems.filter((p) => !/Failed to load resource|ERR_CONNECTION_REFUSED/.test(p)));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a large text file, converted in pieces side by side, gives the command line\'s bytes', async () => {
  const { context, page, problems } = await openPage();
  const sample = fs.readFileSync(path.join(root, 'samples/dhammapada.txt'));
  const lines = Buffer.concat([sample, Buffer.from('Eva.m me\nsuta.m\r\n"n ~n\n')]);
  const typed = Buffer.concat(Array(Math.ceil(24e6 / lines.length)).fill(lines));
  const stopped = Buffer.from(typed);
  stopped[Math.floor(stopped.length * 0.6)] = 0x1a; // reading stops here
  const unicode = cliText(typed, ['--from', 'ascii', '--to', 'unicode', '--line-end', 'lf']);
  const cases = [
    ['typed.txt', typed, { from: 'ascii', to: 'unicode' }],
    ['stopped.txt', stopped, { from: 'ascii', to: 'leedsbit' }],
    ['unicode.txt', unicode, { from: 'auto', to: 'csx' }],
  ];
  for (const [name, bytes, options] of cases) {
    fs.writeFileSync(path.join(work, name), bytes);
    await choose(page, options);
    await page.getByLabel('Choose files').setInputFiles(path.join(work, name));
    await fileItem(page, name).locator('a[download]').waitFor({ timeout: 120_000 });
    const cli = cliConvert(work, [name], ['--from', options.from, '--to', options.to]);
    assert.ok((await download(page, fileItem(page, name).locator('a[download]'))).equals(cli.outputs[name]), name);
    fs.rmSync(path.join(work, name));
  }
  assert.deepEqual(problems, []);
  await context.close();
});

// The memory of the page's processes, in bytes: the renderer and its workers live in them.
function browserMemory() {
  const total = (pid) => {
    let sum = 0;
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      sum += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) * 1024;
      for (const child of fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean)) {
        sum += total(child);
      }
    } catch {
      // a process that ended
    }
    return sum;
  };
  // The browser is a child of this test's process; the test's own memory is not counted.
  const children = fs.readFileSync(`/proc/${process.pid}/task/${process.pid}/children`, 'utf8');
  return children.split(' ').filter(Boolean).reduce((sum, pid) => sum + total(pid), 0);
}

test('a 200 MB file converts, and Clear gives its memory back', async () => {
  const big = path.join(work, 'big.txt');
  const sample = fs.readFileSync(path.join(root, 'samples/dhammapada.txt'));
  const handle = fs.openSync(big, 'w');
  for (let size = 0; size < 200e6; size += sample.length) fs.writeSync(handle, sample);
  fs.closeSync(handle);
  const { context, page, problems } = await openPage();
  await choose(page, { from: 'ascii', to: 'leedsbit' });
  await page.waitForTimeout(1000);
  const before = browserMemory();
  await page.getByLabel('Choose files').setInputFiles(big);
  const link = fileItem(page, 'big.txt').locator('a[download]');
  await link.waitFor({ timeout: 120_000 });
  const peak = browserMemory();
  // The download is the command line's output, byte for byte: told by their hashes, 200 MB each.
  await page.waitForTimeout(1000);
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), link.click()]);
  const expected = path.join(work, 'big.leedsbit.txt');
  execFileSync(converter, ['--from', 'ascii', '--to', 'leedsbit', big, expected]);
  const hashOf = (name) => createHash('sha256').update(fs.readFileSync(name)).digest('hex');
  assert.equal(hashOf(await file.path()), hashOf(expected));
  fs.rmSync(expected);
  await page.getByRole('button', { name: 'Clear the list' }).click();
  await page.waitForTimeout(3000);
  const client = await context.newCDPSession(page);
  await client.send('HeapProfiler.collectGarbage');
  await page.waitForTimeout(1000);
  const after = browserMemory();
  const mb = (bytes) => Math.round(bytes / 1e6);
  assert.ok(after - before < 300e6, `before ${mb(before)} MB, at the end ${mb(peak)} MB, after Clear ${mb(after)} MB`);
  fs.rmSync(big);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the keyboard reaches every control in order, and focus shows', async () => {
  const { context, page, problems } = await openPage();
  const order = [];
  for (let i = 0; i < 13; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => {
      const element = document.activeElement;
      return element.id || `${element.name || element.tagName.toLowerCase()}=${element.value ?? ''}`;
    }));
  }
  assert.deepEqual(order.slice(0, 12), ['skip', 'from', 'to', 'mdot=below', 'line-end', 'replace-unknown',
    'document-font', 'summary=', 'text', 'result', 'copy', 'files']);
  await page.getByLabel('To').focus();
  const outline = await page.getByLabel('To').evaluate((element) => getComputedStyle(element).outlineStyle);
  assert.equal(outline, 'solid');
  // The file input is hidden behind its label, which shows the focus.
  await page.getByLabel('Choose files').focus();
  const labelOutline = await page.locator('label[for="files"]').evaluate((element) => getComputedStyle(element).outlineStyle);
  assert.equal(labelOutline, 'solid');
  assert.deepEqual(problems, []);
  await context.close();
});
