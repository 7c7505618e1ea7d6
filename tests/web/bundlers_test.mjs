// The package as a web project gets it: packed by npm pack and installed by npm into a project
// of its own (and as a folder, linked, as `npm install ../akkharin` does), bundled by esbuild (an
// ES module and an iife) and by Vite (its build, and its dev server), each run in real Chromium
// with nothing copied by hand; and its types checked by tsc --strict, which refuses wrong calls.
//     node --test tests/web/bundlers_test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const packageDir = process.env.AKKHARIN_PACKAGE ?? path.join(root, 'build/web/package');
const tools = path.join(root, 'web/node_modules/.bin');
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'akkharin-bundlers-'));
const expected = 'එවං මෙ සුතං';
const entry = `import { createAkkharin, AkkharinError } from 'akkharin';
const ak = await createAkkharin();
let refused = '';
try { ak.convert('\u015b', { from: 'unicode', to: 'csx' }); } catch (error) { refused = error instanceof AkkharinError ? error.code : String(error); }
// A text streamed in pieces: its output comes in pieces too, and is the whole's.
const text = 'Namo tassa bhagavato arahato sammaasambuddhassa.\\r\\n'.repeat(8000);
const parts = [];
new ReadableStream({ start(controller) {
  for (let at = 0; at < text.length; at += 9999) controller.enqueue(text.slice(at, at + 9999));
  controller.close();
} }).pipeThrough(ak.converterStream({ to: 'sinhala' }))
  .pipeTo(new WritableStream({ write(part) { parts.push(part); } }))
  .then(() => {
    const streamed = parts.length > 1 && parts.join('') === ak.convert(text, { to: 'sinhala' })
      ? 'streamed' : 'held in ' + parts.length;
    document.title = ak.convert('Eva.m me suta.m', { to: 'sinhala' }) + ' ' + refused + ' ' + streamed;
  }, (error) => { document.title = String(error); });
`;
const iifeEntry = entry.replace('const ak = await createAkkharin();', 'createAkkharin().then((ak) => {').replace(/\n$/, '\n});\n');

// A server (the page's own, with its Content-Security-Policy) or Vite's: resolves once it says
// where it listens.
function started(command, args, options, pattern) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  return new Promise((resolve, reject) => {
    let said = '';
    child.once('error', reject);
    const listen = (data) => {
      said += String(data).replace(/\x1b\[[0-9;]*m/g, '');
      const found = pattern.exec(said);
      if (found) resolve({ origin: found[0].replace(/\/$/, ''), stop: () => child.kill() });
    };
    child.stdout.on('data', listen);
    child.stderr.on('data', listen);
    child.once('exit', (code) => reject(new Error(`${command} ended (${code}): ${said}`)));
  });
}

const serveFolder = (folder) => started('/usr/bin/python3',
  [path.join(root, 'scripts/web-serve'), '--port', '0', folder], {}, /http:\/\/\S+/);

let browser;
let tarball;

before(async () => {
  tarball = execFileSync('npm', ['pack', '--pack-destination', work, packageDir], { cwd: work })
    .toString().trim().split('\n').at(-1);
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args, chromiumSandbox: false });
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A project with the package installed by npm, from its tarball or as a linked folder.
function project(name, from) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'package.json'), JSON.stringify({ name, private: true, type: 'module' }));
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', from],
    { cwd: folder, stdio: 'pipe' });
  return folder;
}

async function titleOf(url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // Every file the bundle asks for is there (but the icon that Chromium asks every site for).
  page.on('response', (response) => {
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) {
      errors.push(`${response.status()} ${response.url()}`);
    }
  });
  try {
    await page.goto(url);
    await page.waitForFunction(() => document.title !== '', null, { timeout: 30000 }).catch(() => {});
    return { title: await page.title(), errors };
  } finally {
    await page.close();
  }
}

test('esbuild\'s ES module and iife bundles convert in Chromium, nothing copied beside them', async () => {
  const folder = project('esbuild-project', path.join(work, tarball));
  assert.ok(fs.existsSync(path.join(folder, 'node_modules/akkharin/inline.js')), 'npm installed the tarball');
  fs.writeFileSync(path.join(folder, 'entry.js'), entry);
  fs.writeFileSync(path.join(folder, 'entry-iife.js'), iifeEntry);
  const site = path.join(folder, 'site');
  fs.mkdirSync(site);
  for (const [format, source] of [['esm', 'entry.js'], ['iife', 'entry-iife.js']]) {
    execFileSync(path.join(tools, 'esbuild'), [source, '--bundle', '--platform=browser', `--format=${format}`,
      '--target=es2022', `--outfile=site/${format}.js`, '--log-level=error'], { cwd: folder });
    fs.writeFileSync(path.join(site, `${format}.html`),
      `<!doctype html><meta charset="utf-8"><script src="${format}.js"${format === 'esm' ? ' type="module"' : ''}></script>`);
  }
  assert.deepEqual(fs.readdirSync(site).sort(), ['esm.html', 'esm.js', 'iife.html', 'iife.js']);
  const server = await serveFolder(site);
  try {
    for (const format of ['esm', 'iife']) {
      assert.deepEqual(await titleOf(`${server.origin}/${format}.html`),
        { title: `${expected} ERR_AKKHARIN_UNKNOWN_CHARACTER streamed`, errors: [] }, format);
    }
  } finally {
    server.stop();
  }
});

test('Vite\'s build and its dev server take the package installed from its tarball or linked as a folder', async () => {
  for (const [name, from] of [['vite-tarball', path.join(work, tarball)], ['vite-folder', packageDir]]) {
    const folder = project(name, from);
    fs.writeFileSync(path.join(folder, 'index.html'),
      '<!doctype html><meta charset="utf-8"><script type="module" src="/main.js"></script>');
    fs.writeFileSync(path.join(folder, 'main.js'), entry);
    execFileSync(path.join(tools, 'vite'), ['build', '--logLevel', 'error'], { cwd: folder, stdio: 'pipe' });
    const server = await serveFolder(path.join(folder, 'dist'));
    try {
      assert.deepEqual(await titleOf(`${server.origin}/`),
        { title: `${expected} ERR_AKKHARIN_UNKNOWN_CHARACTER streamed`, errors: [] }, `${name}: vite build`);
    } finally {
      server.stop();
    }
    const dev = await started(path.join(tools, 'vite'), ['--port', '0', '--strictPort', 'false', '--host', '127.0.0.1'],
      { cwd: folder }, /http:\/\/127\.0\.0\.1:\d+\//);
    try {
      assert.deepEqual(await titleOf(`${dev.origin}/`),
        { title: `${expected} ERR_AKKHARIN_UNKNOWN_CHARACTER streamed`, errors: [] }, `${name}: vite dev`);
    } finally {
      dev.stop();
    }
  }
});

const RIGHT = `import { createAkkharin, AkkharinError } from 'akkharin';
const ak = await createAkkharin();
const text: string = ak.convert('Eva.m', { from: 'ascii', to: 'sinhala', sinhalaZwj: 'all' });
const font: Uint8Array = ak.convert('Eva.m', { to: 'csx' });
const back: Uint8Array = ak.convert(font, { from: 'csx' });
const report: string = ak.convertText('Eva.m', { from: 'auto' }).text;
const document = ak.convertDocument(font, 'a.docx', { from: 'leedsbit', allText: true, onlyFont: 'Arial' });
const part: string = ak.createConverter({ from: 'unicode', to: 'thai', lineEnd: 'lf' }).convert('Eva');
try { ak.convert('x'); } catch (error) { if (error instanceof AkkharinError) console.log(error.code, error.line ?? 0); }
console.log(text, back, report, document.converted, part);
`;
const WRONG = {
  'a misspelt target': "ak.convert('Eva.m', { to: 'sinhalla' });",
  'a line end on a document': "ak.convertDocument(font, 'a.docx', { lineEnd: 'lf' });",
  'allText without a font': "ak.convertDocument(font, 'a.docx', { from: 'ascii', allText: true });",
  'a font\'s bytes as a string': "const wrong: string = ak.convert('Eva.m', { to: 'csx' });",
  'a value no option takes': "ak.convert('a', { mDot: 'middle' });",
  'a misspelt option': "ak.convert('a', { form: 'ascii' });",
};

test('tsc --strict takes right calls and refuses each wrong one', () => {
  const folder = project('typescript-project', path.join(work, tarball));
  fs.writeFileSync(path.join(folder, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { strict: true, noEmit: true, target: 'es2022', module: 'nodenext',
      moduleResolution: 'nodenext', lib: ['es2022', 'dom'], types: [] }, files: ['program.ts'] }));
  for (const wrong of [null, ...Object.keys(WRONG)]) {
    fs.writeFileSync(path.join(folder, 'program.ts'), RIGHT + (wrong === null ? '' : `${WRONG[wrong]}\n`));
    let failed = false;
    try {
      execFileSync(path.join(tools, 'tsc'), ['-p', '.'], { cwd: folder, stdio: 'pipe' });
    } catch (error) {
      failed = true;
      assert.equal(wrong === null, false, `the right program does not compile: ${error.stdout}`);
    }
    assert.equal(failed, wrong !== null, `tsc took ${wrong}`);
  }
});
