// The page in real Chromium, used as a person uses it: typing, picking and dropping files,
// downloading them; every download is compared byte for byte with the native command line's
// output for the same file and options.
// Run: node --test tests/web/page_test.mjs
// Settings: AKKHARIN_SITE (default build/web/site), AKKHARIN_CONVERT (default
// build/native/cli/akkharin-convert), AKKHARIN_CHROMIUM (default: chromium on PATH),
// NODE_PATH to a folder holding playwright-core when web/node_modules does not.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.AKKHARIN_SITE ?? path.join(root, 'build/web/site'));
const converter = path.resolve(
  process.env.AKKHARIN_CONVERT ?? path.join(root, 'build/native/cli/akkharin-convert'));
const screenshots = path.join(root, 'build/web/screenshots');
// playwright-core from web/node_modules (npm ci in web/), else from NODE_PATH.
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

function findChromium() {
  if (process.env.AKKHARIN_CHROMIUM) return process.env.AKKHARIN_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; set AKKHARIN_CHROMIUM');
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.svg': 'image/svg+xml',
};

// A static server of the site's folder and nothing else, as any static host would be.
function serve(folder) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(folder, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let origin;
let browser;
let work;
const python = '/usr/bin/python3'; // Debian's, which has python3-docx

function makeFixtures(folder) {
  fs.copyFileSync(path.join(root, 'samples/dhammapada.txt'), path.join(folder, 'dhammapada.txt'));
  fs.writeFileSync(path.join(folder, 'verse.txt'), 'Eva.m me suta.m\r\nAananda "n ~n .t .d .n .l\r\n');
  fs.writeFileSync(path.join(folder, 'broken.docx'), 'this is not a ZIP archive\n');
  fs.writeFileSync(path.join(folder, 'old.doc'), 'an old Word file\n');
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
t = docx.Document()
t.add_paragraph("Eva.m me suta.m, bhagavaa saava.t.thiya.m")
t.save(folder + "/typed.docx")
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
  origin = `http://127.0.0.1:${server.address().port}`;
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
  server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// A fresh page whose every request is recorded.
async function openPage({ width = 1280, height = 800, colorScheme = 'light' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme, acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-ready="true"]');
  return { context, page, requests, problems };
}

function assertOwnOrigin(requests) {
  assert.ok(requests.length > 0);
  for (const url of requests) {
    assert.equal(new URL(url).origin, origin, `a request left the page's origin: ${url}`);
  }
}

async function choose(page, { from, to, mDot = 'below', lineEnd = 'crlf' }) {
  await page.getByLabel('From').selectOption(from);
  await page.getByLabel('To').selectOption(to);
  await page.locator(`input[name="mdot"][value="${mDot}"]`).check();
  await page.getByLabel('Line end').selectOption(lineEnd);
}

async function download(page, locator) {
  // Headless Chromium here drops a download clicked within about a second of the previous one
  // once the options have replaced the links (the cause is not known; it is not the page's
  // archive or links, which download when clicked a second later); a person is slower.
  await page.waitForTimeout(1000);
  const [file] = await Promise.all([page.waitForEvent('download'), locator.click()]);
  return fs.readFileSync(await file.path());
}

const fileItem = (page, name) => page.locator('#file-list li', { has: page.locator('.name', { hasText: name }) });

async function waitForFiles(page, names) {
  for (const name of names) {
    await fileItem(page, name).locator('a[download], [role="alert"]').waitFor({ timeout: 30_000 });
  }
}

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
    const args = ['--from', entry.from, '--to', entry.to, '--m-dot', entry.mDot ?? 'below',
      '--line-end', entry.lineEnd ?? 'crlf', '-', '-'];
    const cli = execFileSync(converter, args, { input: Buffer.from(entry.text, 'utf8') });
    const shown = entry.to === 'unicode' || entry.to === 'ascii'
      ? cli.toString('utf8')
      : await page.evaluate((bytes) => new TextDecoder('windows-1252').decode(new Uint8Array(bytes)), [...cli]);
    // A text box shows every line end as LF; the result's own download keeps the bytes.
    if (entry.expected) assert.equal(shown.replace(/\r?\n$/, ''), entry.expected);
    assert.equal(await page.getByLabel('Result').inputValue(), shown.replaceAll('\r\n', '\n'), JSON.stringify(entry));
    assert.ok((await download(page, page.getByRole('link', { name: 'Download the result' }))).equals(cli),
      JSON.stringify(entry));
  }

  // A character the font cannot show: the command line's message, in an alert.
  await choose(page, { from: 'unicode', to: 'leedsbit' });
  await page.getByLabel('Text').fill('ab\nxśy');
  const cli = spawnSync(converter, ['--from', 'unicode', '--to', 'leedsbit', '-', '-'],
    { input: 'ab\nxśy', encoding: 'utf8' });
  assert.notEqual(cli.status, 0);
  const message = cli.stderr.trim().replace(/^akkharin-convert: /, '').replace(/^-:|^standard input:/, 'text:');
  await assert.doesNotReject(page.getByRole('alert').filter({ hasText: 'U+015B' }).waitFor());
  assert.match(await page.getByRole('alert').innerText(), /2:2/);
  assert.ok(message.includes('U+015B'));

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

const FILES = ['dhammapada.txt', 'verse.txt', 'thesis.docx', 'typed.odt', 'typed.docx', 'broken.docx', 'old.doc'];

async function checkFiles(page, options, names) {
  const input = path.join(work, 'in');
  const cliNames = names.filter((name) => !name.endsWith('.doc'));
  const cli = cliConvert(input, cliNames, ['--from', options.from, '--to', options.to]);
  await waitForFiles(page, names);
  // Download all: one .zip holding every converted file, each as the command line wrote it.
  const zipBytes = await download(page, page.locator('a[download][href]', { hasText: 'Download all' }));
  const zipFile = path.join(work, `all-${Date.now()}.zip`);
  fs.writeFileSync(zipFile, zipBytes);
  const listed = execFileSync('unzip', ['-Z1', zipFile], { encoding: 'utf8' }).split('\n').filter(Boolean);
  assert.deepEqual(listed.sort(), Object.keys(cli.outputs).sort());
  for (const name of listed) {
    assert.ok(execFileSync('unzip', ['-p', zipFile, name], { maxBuffer: 1 << 30 }).equals(cli.outputs[name]), name);
  }
  for (const name of cliNames) {
    const item = fileItem(page, name);
    if (cli.outputs[name]) {
      const bytes = await download(page, item.locator('a[download]'));
      assert.equal(await item.locator('a[download]').getAttribute('download'), name);
      assert.ok(bytes.equals(cli.outputs[name]), `${name}: the page's bytes differ from the command line's`);
    } else {
      const alert = (await item.getByRole('alert').innerText()).trim();
      assert.ok(cli.messages.includes(alert), `${name}: "${alert}" is none of ${JSON.stringify(cli.messages)}`);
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
  await page.getByLabel('Files').setInputFiles(FILES.map((name) => path.join(work, 'in', name)));
  const cli = await checkFiles(page, options, FILES);
  assert.ok(!cli.outputs['broken.docx'] && cli.outputs['typed.odt'] && cli.outputs['dhammapada.txt']);

  // Changing the options converts the files again.
  const changed = { from: 'ascii', to: 'leedsbit' };
  await choose(page, changed);
  await checkFiles(page, changed, FILES);

  // Typed text and documents on screen for the screenshots, at a desktop's and a phone's size.
  await page.getByLabel('Text').fill('Eva.m me suta.m: eka.m samaya.m bhagavaa saavatthiya.m viharati');
  await choose(page, { from: 'auto', to: 'unicode' });
  await waitForFiles(page, FILES);
  await page.screenshot({ path: path.join(screenshots, 'page-1280x800.png') });
  await page.screenshot({ path: path.join(screenshots, 'page-1280x800-full.png'), fullPage: true });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.screenshot({ path: path.join(screenshots, 'page-390x844.png') });
  await page.screenshot({ path: path.join(screenshots, 'page-390x844-full.png'), fullPage: true });
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
    'the page is wider than a phone');

  assertOwnOrigin(requests);
  assert.deepEqual(problems, []);
  await context.close();
});

test('files dropped on the page convert offline once it is loaded', async () => {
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
  await page.screenshot({ path: path.join(screenshots, 'page-1280x800-dark.png'), fullPage: true });
  assertOwnOrigin(requests);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the keyboard reaches every control in order, and focus shows', async () => {
  const { context, page, problems } = await openPage();
  const order = [];
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => {
      const element = document.activeElement;
      return element.id || `${element.name}=${element.value}`;
    }));
  }
  assert.deepEqual(order.slice(0, 10),
    ['skip', 'from', 'to', 'mdot=below', 'line-end', 'replace-unknown', 'text', 'result', 'copy', 'files']);
  await page.getByLabel('To').focus();
  const outline = await page.getByLabel('To').evaluate((element) => getComputedStyle(element).outlineStyle);
  assert.equal(outline, 'solid');
  assert.deepEqual(problems, []);
  await context.close();
});
