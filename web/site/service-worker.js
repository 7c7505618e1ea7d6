// Keeps the page's own files in the browser, so that after one visit it opens and converts with
// the network cut. Each request goes to the network first (so a new version is taken as soon as
// it is served) and falls back on the copy kept from the last visit.
const CACHE = 'akkharin-page';
const FILES = ['./', 'index.html', 'app.css', 'app.js', 'worker.js', 'reading.js', 'messages.js', 'icon.svg',
  'akkharin/index.js', 'akkharin/core.js', 'akkharin/akkharin.js', 'akkharin/akkharin.wasm',
  'fonts/DejaVuSerif.ttf'];
// The scripts' fonts are many and large: each is kept as it is first used (every request is, below),
// or all at once when the page's offer is taken (scripts-offline.js); their stylesheet always.
FILES.push('scripts.css', 'scripts-offline.js');

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
