// Times the page in headless Chromium on files given through its file input: from the files given
// to the download link, as the page's own User Timing marks say (what a person waits for), and
// from Playwright's pick to the link seen (which adds Playwright's own handing over of the file),
// best and median of RUNS.
// Also prints every byte the page loads. Usage: node bench/web_page.mjs SITE RUNS FROM TO FILE...
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');
const [site, runs, from, to, ...files] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const file = path.join(site, request.url === '/' ? 'index.html' : decodeURIComponent(request.url));
  if (!fs.existsSync(file)) { response.writeHead(404).end(); return; }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({
  executablePath: process.env.AKKHARIN_CHROMIUM ?? '/usr/bin/chromium', args });
const page = await browser.newPage();
const loaded = new Map();
page.on('response', async (response) => {
  try { loaded.set(new URL(response.url()).pathname, (await response.body()).length); } catch { /* a download */ }
});
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForSelector('html[data-ready="true"]');
await page.getByLabel('From').selectOption(from);
await page.getByLabel('To').selectOption(to);
await page.waitForTimeout(500);
const total = [...loaded.values()].reduce((a, b) => a + b, 0);
console.log(`the page loads ${loaded.size} files, ${total} bytes: ${[...loaded].map(([p, n]) => `${p} ${n}`).join(', ')}`);
for (const file of files) {
  const times = [];
  const own = [];
  for (let run = 0; run < Number(runs); ++run) {
    // The list starts empty for every run, a previous file's link would end the wait at once.
    const clear = page.getByRole('button', { name: 'Clear the list' });
    if (await clear.isEnabled()) await clear.click();
    await page.waitForTimeout(500); // Clear starts a new worker; a person is slower than that
    const start = Date.now();
    await page.getByLabel('Choose files').setInputFiles(file);
    await page.locator('#file-list a[download], #file-list [role="alert"]').first().waitFor({ timeout: 600_000 });
    times.push((Date.now() - start) / 1000);
    own.push(await page.evaluate(() => {
      const given = performance.getEntriesByName('akkharin:files-given').at(-1);
      const done = performance.getEntriesByName('akkharin:file-done').at(-1);
      return (done.startTime - given.startTime) / 1000;
    }));
    const alert = await page.locator('#file-list [role="alert"]').count();
    if (alert) throw new Error(await page.locator('#file-list [role="alert"]').innerText());
  }
  const summary = (list) => {
    list.sort((a, b) => a - b);
    return `best ${list[0].toFixed(3)} s, median ${list[(list.length - 1) >> 1].toFixed(3)} s`;
  };
  console.log(`page ${path.basename(file)} --from ${from} --to ${to}: ${summary(own)} ` +
    `(from Playwright's pick: ${summary(times)})`);
}
await browser.close();
server.close();
