// The game's service worker: the engine and the page's own package come from
// its cache, so a second visit plays with no network. Its cache is named
// after the build; a new build's worker fills a new cache, takes over and
// deletes the old ones. It keeps only files: the progress store lives in
// IndexedDB and is never touched here.
"use strict";
const BUILD = "@BUILD@";
const PREFIX = "fourwalls-";
const CACHE = PREFIX + BUILD;
// The page, the engine, the manifest and icons, and every package's loader.
const ENGINE = @ENGINE@;

// What an older build's cache held beyond the engine (the package a page
// used, the backgrounds fetched): its new versions are fetched too, so the
// update plays offline as the old build did.
async function heldBefore() {
  const names = new Set();
  for (const key of await caches.keys()) {
    if (!key.startsWith(PREFIX) || key === CACHE) continue;
    const old = await caches.open(key);
    for (const request of await old.keys()) {
      const relative = new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
      if (relative && !ENGINE.includes(relative)) names.add(relative);
    }
  }
  return [...names];
}

// Files fetched for this build from the network, not from any HTTP cache
// that might still hold the previous build's bytes.
async function store(cache, names) {
  await Promise.all(names.map(async (name) => {
    const response = await fetch(name, { cache: "no-cache" });
    if (!response.ok) throw new Error(name + ": " + response.status);
    await cache.put(name, response);
  }));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await store(cache, ENGINE);
    try {
      await store(cache, await heldBefore());
    } catch (e) {
      // Fetched again when a page asks for them.
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// A page names the files it loaded before this worker controlled it (its
// package, on a first visit): they are kept for the next one.
self.addEventListener("message", (event) => {
  const names = event.data && event.data.keep;
  if (!Array.isArray(names)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const missing = [];
    for (const name of names)
      if (typeof name === "string" && !(await cache.match(name))) missing.push(name);
    await store(cache, missing);
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page is one file whatever its query (?profile=, ?seed=); the
    // folder's address is the game's page.
    const page = request.mode === "navigate";
    const cached = await cache.match(page && url.pathname.endsWith("/") ? "index.html" : request,
                                     { ignoreSearch: page });
    if (cached) return cached;
    const response = await fetch(request);
    // Same-origin files of this build (a background picked, the other
    // density's package) are kept as they arrive.
    if (response.ok && !page) await cache.put(request, response.clone());
    return response;
  })());
});
