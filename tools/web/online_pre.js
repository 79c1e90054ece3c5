// Runs inside homeward.js before the game starts (--pre-js): finds where the page's online
// rooms are and the room a link asks to join, for the game to read when it starts
// (Module.homewardOnline, read by tools/web/online_library.js).
//
// The servers come from online.json beside the page, or from the file that `?online=URL` names:
// {"websocket": "ws://..." or a list of them, "lobby": "<the lobby's creds text>"}. A WebSocket
// address may be a path ("/nats"), on the origin of that file: the page served behind a proxy
// that carries the listener too. The file is asked for while the game's code compiles, and the
// game waits for it a little at most: a page with no network (or no file) simply has no server.
//
// A link `#join=CODE` opens the page on the join screen with the code filled in; a link opened
// into the page while it runs does the same. The code leaves the address once taken, so that a
// reload does not ask again.

(function () {
  var patienceMs = 2000;
  // Longer than any room code as typed, dashes and spaces included.
  var longestCode = 32;

  Module.homewardOnline = {servers: [], lobby: '', joinCode: '', problem: ''};

  function webSocketAddress(text, base) {
    var url = new URL(String(text), base);
    if (url.protocol === 'http:') url.protocol = 'ws:';
    if (url.protocol === 'https:') url.protocol = 'wss:';
    if (url.protocol !== 'ws:' && url.protocol !== 'wss:') {
      throw new Error('not a WebSocket address: ' + url.protocol);
    }
    return url.href;
  }

  function read(config, base) {
    if (!config || typeof config !== 'object') throw new Error('not a JSON object');
    var listed = Array.isArray(config.websocket) ? config.websocket : [config.websocket];
    if (!listed.length || listed.some(function (item) {
      return typeof item !== 'string' || !item;
    })) {
      throw new Error('"websocket" is not an address or a list of them');
    }
    if (typeof config.lobby !== 'string' || !config.lobby) throw new Error('no "lobby" creds');
    return {
      servers: listed.map(function (item) {
        return webSocketAddress(item, base);
      }),
      lobby: config.lobby,
    };
  }

  function takeHash() {
    var found = /^#join=([^&]*)/.exec(location.hash);
    if (!found) return;
    var code = '';
    try {
      code = decodeURIComponent(found[1]);
    } catch (error) {
      code = found[1];
    }
    Module.homewardOnline.joinCode = code.slice(0, longestCode);
    history.replaceState(history.state, '', location.pathname + location.search);
    if (Module.homewardWake) Module.homewardWake();
  }

  takeHash();
  window.addEventListener('hashchange', takeHash);

  if (typeof fetch !== 'function') return;
  var given = new URLSearchParams(location.search).get('online');
  var source;
  try {
    source = new URL(given || 'online.json', location.href);
  } catch (error) {
    Module.homewardOnline.problem = '?online= is not an address';
    return;
  }
  // The game's start waits, from its preRun on, for as long as the file has not answered.
  var settled = false;
  var waiting = false;
  var settle = function (problem) {
    if (settled) return;
    settled = true;
    if (problem) {
      Module.homewardOnline.problem = source.href + ': ' + problem;
      // A page without a server is the usual case offline and with no file: nothing to warn of.
      if (given) console.warn('homeward: no online rooms:', Module.homewardOnline.problem);
    }
    if (waiting) removeRunDependency('homeward-online');
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (settled) return;
    waiting = true;
    addRunDependency('homeward-online');
  });
  var timer = setTimeout(function () {
    settle('no answer in time');
  }, patienceMs);
  fetch(source.href, {cache: 'no-store', credentials: 'omit'})
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.json();
    })
    .then(function (config) {
      var found = read(config, source.href);
      Module.homewardOnline.servers = found.servers;
      Module.homewardOnline.lobby = found.lobby;
      settle('');
    })
    .catch(function (error) {
      settle(String(error && error.message ? error.message : error));
    })
    .finally(function () {
      clearTimeout(timer);
    });
})();
