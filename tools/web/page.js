// The page around the game: it checks that the browser can run it at all, lets one tab at a time
// play on the store, shows a line while the game loads, turns the browser's back gesture and
// button into the game's back key (which on the main menu goes back to where the player came
// from), lets the first tap start the sound, says so when the game has quit or cannot start, and
// installs the service worker that keeps the game playable offline. The texts come from the
// game's own text table (HOMEWARD_TEXTS, written into index.html when the page is built).

(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var messageText = document.getElementById('message-text');
  var running = false;
  // 'idle' before homeward.js is asked for, 'loading' until the game runs on its store, 'running',
  // and 'over' once it has quit, failed or handed the store over: a game ended in this page only
  // starts again with the page.
  var state = 'idle';
  // The game's handle while it runs, for homeward_hand_over.
  var game = 0;

  // The browser's languages in order of preference, the first the game speaks; else English.
  function texts() {
    var wanted = navigator.languages || [navigator.language || 'en'];
    for (var i = 0; i < wanted.length; ++i) {
      var code = String(wanted[i]).slice(0, 2).toLowerCase();
      if (HOMEWARD_TEXTS[code]) return HOMEWARD_TEXTS[code];
    }
    return HOMEWARD_TEXTS.en;
  }
  var words = texts();

  // The tab's icon is asked for only once the page shows the game or a page in its place: a
  // browser reads an SVG icon on the page's own thread, which the game's start keeps busy.
  function showIcon() {
    if (document.querySelector('link[rel="icon"]')) return;
    var link = document.createElement('link');
    link.rel = 'icon';
    link.type = 'image/svg+xml';
    link.href = 'icon.svg';
    document.head.appendChild(link);
  }

  // A line over the canvas while it loads, or a whole page in its place (`page`), with a
  // button named `action` that calls `act`.
  function say(text, page, action, act) {
    if (page) showIcon();
    message.hidden = false;
    message.className = page ? 'page' : '';
    messageText.textContent = text;
    var old = message.querySelector('button');
    if (old) old.remove();
    if (action) {
      var button = document.createElement('button');
      button.textContent = action;
      button.addEventListener('click', act);
      message.appendChild(button);
    }
    canvas.hidden = !!page;
  }

  function webglWorks() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext &&
                (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (error) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function' ||
      !webglWorks()) {
    say(words.unsupported, true);
    return;
  }

  // The game's code is compiled while the page waits for the store's lock and homeward.js, so that
  // homeward.js finds it ready; where streaming does not work (a server that calls the file
  // something else), it is compiled from its bytes.
  function compileGame() {
    var file = 'homeward.wasm';
    var options = {credentials: 'same-origin'};
    var fromBytes = function () {
      return fetch(file, options).then(function (response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        return WebAssembly.compile(bytes);
      });
    };
    if (typeof WebAssembly.compileStreaming !== 'function') return fromBytes();
    return WebAssembly.compileStreaming(fetch(file, options)).catch(fromBytes);
  }
  var compiled = compileGame();
  // Keeps an unhandled rejection from being reported before homeward.js asks for the module.
  compiled.catch(function () {});

  // The store's database is opened (made, on a first visit) while the game downloads, as the
  // IndexedDB file system of homeward.js opens it. Opening reads nothing: pre.js reads it once the
  // page holds the store's lock, through this connection if it is the database it wants. Null
  // where the browser refuses it; pre.js then finds out why on its own.
  var STORE_DATABASE = {name: '/libsdl', version: 21, files: 'FILE_DATA', stamps: 'timestamp'};
  function openStoreDatabase() {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(STORE_DATABASE.name, STORE_DATABASE.version);
      } catch (error) {
        return resolve(null);
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        var files = db.objectStoreNames.contains(STORE_DATABASE.files) ?
            request.transaction.objectStore(STORE_DATABASE.files) :
            db.createObjectStore(STORE_DATABASE.files);
        if (!files.indexNames.contains(STORE_DATABASE.stamps)) {
          files.createIndex(STORE_DATABASE.stamps, STORE_DATABASE.stamps, {unique: false});
        }
      };
      request.onsuccess = function () {
        var db = request.result;
        // Until pre.js takes it, it keeps no other tab's newer build from upgrading the database.
        db.onversionchange = function () {
          db.close();
        };
        resolve(db);
      };
      request.onerror = function (event) {
        event.preventDefault();
        resolve(null);
      };
    });
  }
  var storeDatabase = typeof indexedDB === 'object' && indexedDB ? openStoreDatabase() :
                                                                   Promise.resolve(null);

  function fail(why) {
    if (why) console.error('homeward:', why);
    running = false;
    state = 'over';
    game = 0;
    say(words.failed, true);
    if (handOverAsked) handOver();
  }

  // One tab at a time plays on the store, as one copy of the game at a time on a desktop: the
  // page holds this lock from before the store is read until it hands the store over or goes
  // away. A page that finds the lock held says so and offers to play here, which asks the
  // holder over a channel of the same name to save, let go and say the same.
  var STORE_LOCK = 'homeward-store';
  // Kept across the reload by which a page whose game has ended takes the store back.
  var TAKE_BACK = 'homeward-take-store';
  // A reload's page may find the lock still held by the page it replaces, which lets go as it
  // goes: this long it waits before it counts the lock as another tab's.
  var RELOAD_PATIENCE_MS = 1000;
  // A tab still loading cannot answer yet: a page that wants the store asks again this often.
  var ASK_EVERY_MS = 1000;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(STORE_LOCK) : null;
  // Lets go of the lock; null while the page does not hold it.
  var letGo = null;
  // Another tab asked for the store before this one's game ran.
  var handOverAsked = false;

  function holdStore() {
    return new Promise(function (resolve) {
      letGo = resolve;
      load();
    });
  }

  // The lock may have gone to nobody (a page that closed): then the game starts at once.
  function takeStore() {
    say(words.loading, false);
    var ask = function () {
      if (channel) channel.postMessage('take');
    };
    var asking = setInterval(ask, ASK_EVERY_MS);
    ask();
    navigator.locks.request(STORE_LOCK, function () {
      clearInterval(asking);
      return holdStore();
    }).catch(runUnlocked);
  }

  function takeBack() {
    if (state === 'idle') return takeStore();
    sessionStorage.setItem(TAKE_BACK, '1');
    location.reload();
  }

  function showElsewhere(notice, here) {
    running = false;
    say(notice || words.elsewhere, true, here || words.playHere, takeBack);
  }

  function handOver() {
    handOverAsked = false;
    if (state === 'running') {
      var handle = game;
      game = 0;
      // The game ends in this call and says so through handedOver.
      Module._homeward_hand_over(handle);
    } else if (state === 'loading') {
      handOverAsked = true;
    } else {
      letGoOfStore();
    }
  }

  // Lets go once every copy of the store has landed; the notice shows meanwhile, and a tap on
  // its button (a reload) lets go as well.
  function letGoOfStore(notice, here) {
    state = 'over';
    showElsewhere(notice, here);
    var go = letGo;
    letGo = null;
    var release = Module.homewardReleaseStore ? Module.homewardReleaseStore() : Promise.resolve();
    release.then(go);
  }

  // Without Web Locks (an old browser, or a page not served from a secure origin) two tabs
  // would each keep their own store: the game still runs.
  function runUnlocked(why) {
    console.warn('homeward: the store cannot be kept to one tab (' + why + '); ' +
                 'another tab of the game would overwrite its saves');
    load();
  }

  function claimStore() {
    if (!navigator.locks) return runUnlocked('no Web Locks');
    if (sessionStorage.getItem(TAKE_BACK)) {
      sessionStorage.removeItem(TAKE_BACK);
      return takeStore();
    }
    var patience = new AbortController();
    var timer = setTimeout(function () {
      patience.abort();
    }, RELOAD_PATIENCE_MS);
    navigator.locks.request(STORE_LOCK, {signal: patience.signal}, function () {
      clearTimeout(timer);
      return holdStore();
    }).catch(function (error) {
      if (error && error.name === 'AbortError') return showElsewhere();
      runUnlocked(error);
    });
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (event.data === 'take' && letGo && !handOverAsked) handOver();
    };
  }

  // The browser's back leaves the page unless there is an entry of the page's own to go back
  // from: one is kept on top while the game runs, and each back is handed to the game.
  if (!(history.state && history.state.homeward === 'game')) {
    history.replaceState({homeward: 'page'}, '');
    history.pushState({homeward: 'game'}, '');
  }
  window.addEventListener('popstate', function () {
    if (!running) return;
    history.pushState({homeward: 'game'}, '');
    Module._homeward_back();
  });
  // A page kept by the browser while the player was elsewhere comes back on the page's own
  // entry: the game's is put on top of it again.
  window.addEventListener('pageshow', function (event) {
    if (event.persisted && !(history.state && history.state.homeward === 'game')) {
      history.pushState({homeward: 'game'}, '');
    }
  });

  // The game's back on its main menu leaves the page for the one before the page's two entries;
  // in a tab that has none, going back that far does nothing, as the browser's own back would.
  // The store's copy is begun first and completes as the page goes.
  function goBack() {
    Module.homewardFlushStore();
    history.go(-2);
  }

  // Browsers start sound only after a gesture; SDL's audio context waits suspended until then.
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') {
      sdl.audioContext.resume();
    }
  }
  ['pointerup', 'touchend', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });

  // Every visit asks for the worker again: a changed one means a new build, which it fetches
  // whole for the next visit.
  function installOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(
      function (registration) {
        // With the network gone the check fails, and the copy kept plays on.
        registration.update().catch(function () {});
      },
      function (error) {
        console.warn('homeward: no offline copy:', error);
      });
  }

  window.Module = {
    canvas: canvas,
    print: function (line) {
      console.log(line);
    },
    printErr: function (line) {
      console.warn(line);
    },
    onAbort: fail,
    homewardStoreDatabase: storeDatabase,
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (error) {
        fail('the game cannot start: ' + error);
      });
      return {};
    },
    homewardPage: {
      started: function (handle) {
        state = 'running';
        game = handle;
        // Not inside the game's own start, which goes on after this call.
        if (handOverAsked) setTimeout(handOver, 0);
      },
      firstFrame: function () {
        running = true;
        message.hidden = true;
        performance.mark('homeward-first-frame');
        showIcon();
        // Only now: a new service worker found during the load could otherwise hand this page
        // files of another build.
        installOffline();
      },
      back: goBack,
      closed: function (closed, again) {
        running = false;
        state = 'over';
        game = 0;
        say(closed, true, again, takeBack);
      },
      handedOver: letGoOfStore,
      failure: fail,
    },
  };

  function load() {
    state = 'loading';
    say(words.loading, false);
    var script = document.createElement('script');
    script.src = 'homeward.js';
    script.async = true;
    script.onerror = function () {
      fail('homeward.js could not be loaded');
    };
    document.body.appendChild(script);
  }

  claimStore();
})();
