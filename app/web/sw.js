// The page's service worker: it keeps one build's files for offline play. The build's name
// below is written by scripts/build-web.sh from the files' contents, so a new build is a new
// worker, which fetches its files while the old one still serves, and removes the old files
// once it takes over.
//
// Files come from the network first, so a page online always gets one build whole; with no
// network, from this build's copy.
const build = '@BUILD@';
const files = @FILES@;
// One copy of the game per folder of a site: each keeps its own files.
const prefix = 'tapjump ' + self.registration.scope + ' ';
const cacheName = prefix + build;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(prefix) && n !== cacheName).map((n) => caches.delete(n)),
  )).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(() => caches.open(cacheName)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || (request.mode === 'navigate' ? caches.open(cacheName).then((cache) => cache.match('tapjump.html')) : undefined))
    .then((hit) => hit || Response.error())));
});
