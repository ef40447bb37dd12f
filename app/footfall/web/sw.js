// Keeps the site for offline play: every file of this build is cached on install (scripts/web
// writes the list and the build's version in), answered from the cache first, and an older
// build's cache is dropped once this one is active.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "footfall-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("footfall-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page with any query string (?level=3) is the one index.html.
  const navigation = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(navigation ? "./" : request, { ignoreSearch: navigation }).then((hit) => hit || fetch(request))));
});
