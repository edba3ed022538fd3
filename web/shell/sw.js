// The site's service worker: the game playable offline after the first visit. At install it
// caches the page, the module and the first scenes' files; every other file of the site is
// cached as the page fetches it (the page fetches them all after its first frame). Answers
// come from the cache first. Each build has a cache of its own (named below by web/site.mjs);
// the older ones go when the new worker takes over.
var kCache = 'tobbelmere-__VERSION__';
var kPrecache = [/* __PRECACHE__ */];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kPrecache); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.indexOf('tobbelmere-') === 0 && name !== kCache; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Only the site's own files: the page, the module, the list and the resources (res/, packs/).
// Anything else (a usage report sent to an address on the same host, say) goes to the
// network untouched, never answered from the cache.
function isSiteFile(url) {
  var scope = self.registration.scope;
  if (url.indexOf(scope) !== 0 || url.indexOf('?') >= 0) return false;
  var path = url.slice(scope.length);
  return path.indexOf('res/') === 0 || path.indexOf('packs/') === 0 || kPrecache.indexOf(path || './') >= 0;
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || !isSiteFile(request.url)) return;
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(request).then(function (hit) {
      if (hit) return hit;
      return fetch(request).then(function (response) {
        if (response.ok && response.type === 'basic') cache.put(request, response.clone());
        return response;
      });
    });
  }));
});
