// Keeps every file of one build of the game, so that after one visit it starts with no network.
// Each build has its own cache, named after the build's content: a new build is fetched whole
// by the new worker that its changed file list brings, the old cache is dropped once it takes
// over, and the visit after that plays the new build. Written into the build by make_dist.py.

var CACHE = 'homeward-@BUILD@';
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.keys()
      .then(function (names) {
        // On a first visit the page has just loaded these files: the HTTP cache may give them
        // once the server confirms them. A new build is fetched past the HTTP cache, which may
        // hold files of the one before under the same names.
        var updating = names.some(function (name) {
          return name.indexOf('homeward-') === 0 && name !== CACHE;
        });
        return caches.open(CACHE).then(function (cache) {
          return cache.addAll(FILES.map(function (file) {
            return new Request(file, {cache: updating ? 'reload' : 'no-cache'});
          }));
        });
      })
      .then(function () {
        return self.skipWaiting();
      }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys()
      .then(function (names) {
        return Promise.all(names.filter(function (name) {
          return name.indexOf('homeward-') === 0 && name !== CACHE;
        }).map(function (name) {
          return caches.delete(name);
        }));
      })
      .then(function () {
        return self.clients.claim();
      }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then(function (cache) {
        return cache.match(request, {ignoreSearch: true});
      })
      .then(function (cached) {
        return cached || fetch(request);
      }));
});
