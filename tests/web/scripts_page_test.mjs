// The page with Pali in the scripts, in real Chromium: every script in the From and To lists,
// typed text converted into Sinhala, Myanmar and Thai as the command line converts it, each shown
// in its Noto font from the page's own folder, fetched only when its script is on screen; the
// screenshots of the three are left in build/web/screenshots/page-SCRIPT.png.
// Run: node --test tests/web/scripts_page_test.mjs (settings as tests/web/page_test.mjs)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.AKKHARIN_SITE ?? path.join(root, 'build/web/site'));
const converter = path.resolve(
  process.env.AKKHARIN_CONVERT ?? path.join(root, 'build/native/cli/akkharin-convert'));
const screenshots = path.join(root, 'build/web/screenshots');
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

const SCRIPTS = ['devanagari', 'bengali', 'gurmukhi', 'gujarati', 'telugu', 'kannada', 'malayalam',
  'sinhala', 'myanmar', 'thai', 'lao', 'khmer', 'tai-tham', 'tibetan', 'brahmi', 'cyrillic'];
const TYPED = 'Eva.m me suta.m: eka.m samaya.m bhagavaa saavatthiya.m viharati jetavane';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.svg': 'image/svg+xml',
};

let server;
let origin;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'akkharin/akkharin.wasm')), `no page in ${site}; run scripts/web`);
  server = await new Promise((resolve) => {
    const s = createServer((request, response) => {
      const url = new URL(request.url, 'http://localhost');
      const file = path.join(site, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
      if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      fs.createReadStream(file).pipe(response);
    });
    s.listen(0, '127.0.0.1', () => resolve(s));
  });
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args, chromiumSandbox: false });
  fs.mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
});

function cli(text, to) {
  const run = spawnSync(converter, ['--from', 'ascii', '--to', to, '--line-end', 'lf', '-', '-'],
    { input: text + '\n', encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.replace(/\n$/, '');
}

test('every script is in the lists, and typed text shows in Sinhala, Myanmar and Thai in their own fonts', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const fonts = [];
  page.on('request', (request) => {
    assert.equal(new URL(request.url()).origin, origin, `a request left the page's origin: ${request.url()}`);
    if (request.url().endsWith('.ttf')) fonts.push(path.basename(new URL(request.url()).pathname));
  });
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-ready="true"]');
  for (const list of ['From', 'To']) {
    const values = await page.getByLabel(list).locator('option').evaluateAll((options) => options.map((o) => o.value));
    for (const script of SCRIPTS) assert.ok(values.includes(script), `${script} is not in ${list}`);
  }
  await page.getByLabel('From').selectOption('ascii');
  const seen = new Set();
  for (const [script, font] of [['sinhala', 'NotoSansSinhala-Regular.ttf'],
    ['myanmar', 'NotoSansMyanmar-Regular.ttf'], ['thai', 'NotoSansThai-Regular.ttf']]) {
    await page.getByLabel('To').selectOption(script);
    await page.getByLabel('Text').fill(TYPED);
    const expected = cli(TYPED, script);
    await page.waitForFunction((text) => document.querySelector('#result').value.replace(/\r?\n$/, '') === text,
      expected);
    await page.evaluate(() => document.fonts.ready);
    // The script's font was fetched and is loaded for its block, for the result to be drawn in.
    assert.ok(fonts.includes(font), `${script}: ${font} was not fetched (${fonts})`);
    const loaded = await page.evaluate(() => [...document.fonts]
      .filter((face) => face.status === 'loaded').map((face) => face.unicodeRange));
    const block = { sinhala: 'U+D80-DFF', myanmar: 'U+1000-109F', thai: 'U+E00-E7F' }[script];
    assert.ok(loaded.some((range) => range.toUpperCase().includes(block)), `${script}: loaded ${loaded}`);
    await page.screenshot({ path: path.join(screenshots, `page-${script}.png`) });
    seen.add(font);
    // Only the fonts of the scripts shown so far were fetched.
    for (const fetched of fonts) {
      assert.ok(seen.has(fetched) || fetched === 'DejaVuSerif.ttf', `${fetched} was fetched for ${script}`);
    }
  }
  await context.close();
});

test('a script result carries its language, and every script is kept for offline use when offered', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-ready="true"]');
  await page.getByLabel('From').selectOption('ascii');
  for (const [script, language] of [['sinhala', 'si-LK'], ['myanmar', 'my-MM'], ['unicode', null]]) {
    await page.getByLabel('To').selectOption(script);
    await page.getByLabel('Text').fill(TYPED);
    const expected = cli(TYPED, script);
    await page.waitForFunction((text) => document.querySelector('#result').value.replace(/\r?\n$/, '') === text,
      expected);
    assert.equal(await page.locator('#result').getAttribute('lang'), language, script);
  }
  // The offer, taken: every font that scripts.css names is in the service worker's cache.
  const keep = page.getByRole('button', { name: 'Keep all scripts for offline use' });
  await keep.click();
  await page.getByText('Every script is kept').waitFor();
  const kept = await page.evaluate(async () => {
    const cache = await caches.open('akkharin-page');
    return (await cache.keys()).map((request) => new URL(request.url).pathname);
  });
  const css = fs.readFileSync(path.join(site, 'scripts.css'), 'utf8');
  for (const font of new Set(css.match(/fonts\/[A-Za-z0-9-]+\.ttf/g))) {
    assert.ok(kept.includes(`/${font}`), `${font} is not kept (${kept})`);
  }
  assert.ok(kept.includes('/scripts.css'), `scripts.css is not kept (${kept})`);
  // With the network cut, a script never shown before is drawn in its own font, and the offer,
  // taken, is not made again.
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.locator('#scripts-offline').isHidden(), true);
  await page.getByLabel('From').selectOption('ascii');
  await page.getByLabel('To').selectOption('tibetan');
  await page.getByLabel('Text').fill(TYPED);
  await page.waitForFunction((text) => document.querySelector('#result').value.replace(/\r?\n$/, '') === text,
    cli(TYPED, 'tibetan'));
  await page.evaluate(() => document.fonts.ready);
  const loaded = await page.evaluate(() => [...document.fonts]
    .filter((face) => face.status === 'loaded').map((face) => face.unicodeRange.toUpperCase()));
  assert.ok(loaded.some((range) => range.includes('U+F00-FFF')), `tibetan offline: loaded ${loaded}`);
  await page.screenshot({ path: path.join(screenshots, 'page-tibetan-offline.png') });
  await context.close();
});
