// The service worker: after the first visit the page starts offline. Every file of the page is
// kept in a cache named after the build, so a new build replaces the old files at once.
'use strict';
const version = 'tessilo-@BUILD@';
const files = ['./', 'index.html', 'page.js', 'tessilo.js', 'tessilo.wasm', 'tessilo.data',
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tessilo-') && n !== version)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cached file first; what is not cached comes from the network (and is not kept).
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(version).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
