// The page around the game: it checks that the browser can run it at all, shows a line while
// the game loads, turns the browser's back gesture and button into the game's back key (which
// on the main menu goes back to where the player came from), lets the first tap start the
// sound, says so when the game has quit or cannot start, and installs the service worker that
// keeps the game playable offline. The texts come from the game's own
// text table (HOMEWARD_TEXTS, written into index.html when the page is built).

(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var messageText = document.getElementById('message-text');
  var running = false;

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

  // A line over the canvas while it loads, or a whole page in its place (`page`), with a
  // button that starts the game anew when `again` names it.
  function say(text, page, again) {
    message.hidden = false;
    message.className = page ? 'page' : '';
    messageText.textContent = text;
    var old = message.querySelector('button');
    if (old) old.remove();
    if (again) {
      var button = document.createElement('button');
      button.textContent = again;
      button.addEventListener('click', function () {
        location.reload();
      });
      message.appendChild(button);
    }
    if (page) canvas.hidden = true;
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

  function fail(why) {
    if (why) console.error('homeward:', why);
    running = false;
    say(words.failed, true);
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
    homewardPage: {
      firstFrame: function () {
        running = true;
        message.hidden = true;
        performance.mark('homeward-first-frame');
        // Only now: a new service worker found during the load could otherwise hand this page
        // files of another build.
        installOffline();
      },
      back: goBack,
      closed: function (closed, again) {
        running = false;
        say(closed, true, again);
      },
      failure: fail,
    },
  };

  say(words.loading, false);
  var script = document.createElement('script');
  script.src = 'homeward.js';
  script.async = true;
  script.onerror = function () {
    fail('homeward.js could not be loaded');
  };
  document.body.appendChild(script);
})();
