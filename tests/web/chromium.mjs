// What the suites that drive the page in Chromium share.
import fs from 'node:fs';
import path from 'node:path';

// The Chromium to drive: AKKHARIN_CHROMIUM, else chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.AKKHARIN_CHROMIUM) return process.env.AKKHARIN_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; set AKKHARIN_CHROMIUM');
}
