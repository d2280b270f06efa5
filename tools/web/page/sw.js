// Keeps this build's files for offline play. A new build has a new cache
// name; the old one is dropped when the new worker takes over.
const CACHE = "streamer-days-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (e) => {
  e.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("streamer-days-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});
// The page's own files from the cache first; the fragment carries no file.
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET") return;
  e.respondWith(caches.open(CACHE).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});
