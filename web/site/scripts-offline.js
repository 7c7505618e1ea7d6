// The offer to keep every script's font in the browser at once: the service worker keeps a font
// only when text in its script is first shown, so a script never shown before would be drawn as
// boxes offline. Offered on the first visit that the page is kept offline, until taken.
const KEPT_KEY = 'akkharin.scriptsKept';
const CACHE = 'akkharin-page';  // the service worker's

// The fonts that scripts.css names, each once.
async function scriptFonts() {
  const css = await (await fetch('scripts.css')).text();
  return [...new Set(css.match(/fonts\/[A-Za-z0-9-]+\.ttf/g) ?? [])];
}

async function keepScripts(button, status) {
  button.disabled = true;
  status.textContent = 'Keeping the scripts…';
  try {
    const cache = await caches.open(CACHE);
    await cache.addAll(['scripts.css', ...await scriptFonts()]);
    localStorage.setItem(KEPT_KEY, 'true');
    status.textContent = 'Every script is kept: it is drawn without a network too.';
    button.hidden = true;
  } catch (error) {
    status.textContent = `The scripts could not be kept (${error.message}); try again later.`;
    button.disabled = false;
  }
}

async function offer() {
  if (!('serviceWorker' in navigator) || !('caches' in window)) return;
  let kept = false;
  try {
    kept = localStorage.getItem(KEPT_KEY) === 'true';
  } catch {
    return;  // no storage (a private window): nothing is kept offline anyway
  }
  if (kept) return;
  await navigator.serviceWorker.ready;
  const box = document.getElementById('scripts-offline');
  const button = document.getElementById('keep-scripts');
  const status = document.getElementById('scripts-offline-status');
  button.addEventListener('click', () => keepScripts(button, status));
  box.hidden = false;
}

offer();
