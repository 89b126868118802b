// The service worker: keeps every file of this version of the game, so that it loads and plays offline.
'use strict';
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'mimlet-' + VERSION;

self.addEventListener('install', (event) => {
  // Each file checked with the server, so that no file of an older build slips into this
  // version; one the page has just loaded is confirmed (304) rather than fetched again.
  const fresh = FILES.map((f) => new Request(f, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mimlet-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Cache first: every file belongs to one version, named in FILES, so a stored copy is never
// stale; a new version arrives with a new worker. Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
