// The calls of the game's online rooms into the page (src/net/web/): the NATS connections over
// the server's WebSocket listener, and the device's keys. Linked into homeward.js with
// --js-library.
//
// The NATS client (nats.ws) is bundled into online.js beside the page and loaded the first time
// a connection is opened, so that a visit that never goes online never downloads it; the service
// worker keeps it with the rest of the build. The keys' tweetnacl is part of homeward.js itself
// (HomewardNacl, from a --pre-js), since the keys are made and read in the middle of the game's
// frame and cannot wait for a download.
//
// What a connection brings waits in its queue until the game's Poll takes it, on the game's own
// turn; the game is woken when something comes. The seed of a connection's credentials goes to
// the client's authenticator and nowhere else: it is never logged.

var HomewardOnlineLibrary = {
  $HomewardOnline: {
    // By handle; each {options, state, nc, subscriptions, arrivals, ended, ...}.
    connections: {},
    nextHandle: 1,
    loading: null,

    // The states as the game counts them (net::ConnectionState).
    CONNECTING: 0,
    CONNECTED: 1,
    RECONNECTING: 2,
    CLOSED: 3,
    // And the request failures (net::TransportError).
    TIMEOUT: 1,
    NO_RESPONDERS: 2,
    NOT_CONNECTED: 3,

    // The client's module, once online.js has loaded; a failed load is tried again by the next
    // connection that asks.
    client: function () {
      if (self.HomewardNats) return Promise.resolve(self.HomewardNats);
      if (!HomewardOnline.loading) {
        HomewardOnline.loading = new Promise(function (resolve, reject) {
          var script = document.createElement('script');
          script.src = Module.homewardOnlineClient || 'online.js';
          script.async = true;
          script.onload = function () {
            if (self.HomewardNats) return resolve(self.HomewardNats);
            HomewardOnline.loading = null;
            reject(new Error('online.js did not bring the NATS client'));
          };
          script.onerror = function () {
            HomewardOnline.loading = null;
            script.remove();
            reject(new Error('online.js could not be loaded'));
          };
          document.head.appendChild(script);
        });
      }
      return HomewardOnline.loading;
    },

    bytes: function (pointer, size) {
      return HEAPU8.slice(pointer, pointer + size);
    },

    // Hands what came to the game's queue and wakes the game, once until it has taken it all.
    push: function (connection, arrival) {
      if (connection.ended) return;
      connection.arrivals.push(arrival);
      HomewardOnline.wake(connection);
    },

    wake: function (connection) {
      if (connection.ended || connection.woken) return;
      connection.woken = true;
      var arrived = connection.arrived;
      {{{ makeDynCall('vi', 'arrived') }}}(connection.context);
    },

    error: function (connection, text) {
      HomewardOnline.push(connection, {kind: 4, subject: String(text)});
    },

    setState: function (connection, state) {
      if (connection.state === state) return;
      connection.state = state;
      HomewardOnline.wake(connection);
    },

    // The server's own words for an error the client reports by its code.
    describe: function (status) {
      var context = status.permissionContext;
      if (context) {
        return 'Permissions Violation for ' +
               (context.operation === 'publish' ? 'Publish' : 'Subscription') + ' to "' +
               context.subject + '"';
      }
      return String(status.data);
    },

    attach: function (connection, id) {
      var subscription = connection.subscriptions.get(id);
      if (!subscription || !connection.nc) return;
      var options = {
        callback: function (error, message) {
          if (error) return HomewardOnline.error(connection, error.message);
          HomewardOnline.push(connection, {
            kind: 1,
            id: id,
            subject: message.subject,
            payload: new Uint8Array(message.data),
            reply: message.reply || '',
          });
        },
      };
      if (subscription.queue) options.queue = subscription.queue;
      try {
        subscription.handle = connection.nc.subscribe(subscription.subject, options);
      } catch (error) {
        HomewardOnline.error(connection, error.message);
      }
    },

    watch: function (connection, nc) {
      var statuses = nc.status()[Symbol.asyncIterator]();
      var next = function () {
        statuses.next().then(function (step) {
          if (step.done || connection.nc !== nc) return;
          var status = step.value;
          if (status.type === 'disconnect') {
            HomewardOnline.setState(connection, HomewardOnline.RECONNECTING);
          } else if (status.type === 'reconnect') {
            HomewardOnline.setState(connection, HomewardOnline.CONNECTED);
          } else if (status.type === 'error') {
            HomewardOnline.error(connection, HomewardOnline.describe(status));
          }
          next();
        }, function () {});
      };
      next();
      nc.closed().then(function (error) {
        if (connection.nc !== nc) return;
        connection.nc = null;
        if (error) HomewardOnline.refused(connection, error);
        HomewardOnline.reopenLater(connection);
      });
    },

    // A refusal (bad or expired credentials) ends the client's own retries: it is said once,
    // however often the same refusal comes again.
    refused: function (connection, error) {
      var text = String(error && error.message ? error.message : error);
      if (text === connection.lastRefusal) return;
      connection.lastRefusal = text;
      HomewardOnline.error(connection, text);
    },

    // The client gives up on a connection that the server refused; this one never does, as the
    // desktop's does not: it starts over, subscriptions and all, after the reconnect wait.
    reopenLater: function (connection, afterMs) {
      if (connection.ended) return;
      HomewardOnline.setState(connection, HomewardOnline.CLOSED);
      setTimeout(function () {
        HomewardOnline.open(connection);
      }, afterMs || connection.options.reconnectWaitMs);
    },

    // A client that could not be loaded (no network, and no copy kept) is asked for less and
    // less often, up to every few seconds.
    loadRetryMs: function (connection) {
      connection.loadFailures = (connection.loadFailures || 0) + 1;
      return Math.min(connection.options.reconnectWaitMs * Math.pow(2, connection.loadFailures),
                      5000);
    },

    open: function (connection) {
      if (connection.ended) return;
      HomewardOnline.setState(connection, connection.everConnected ? HomewardOnline.RECONNECTING
                                                                   : HomewardOnline.CONNECTING);
      var options = connection.options;
      HomewardOnline.client().then(function (nats) {
        if (connection.ended) return;
        connection.loadFailures = 0;
        var settings = {
          servers: options.servers,
          reconnect: true,
          maxReconnectAttempts: -1,
          reconnectTimeWait: options.reconnectWaitMs,
          reconnectJitter: 0,
          timeout: options.connectTimeoutMs,
          // The first connect is tried again as a lost one is.
          waitOnFirstConnect: true,
          // Proxies in front of a WebSocket listener drop a connection that stays quiet.
          pingInterval: 30000,
          maxPingOut: 2,
        };
        if (options.name) settings.name = options.name;
        if (options.inboxPrefix) settings.inboxPrefix = options.inboxPrefix;
        if (options.jwt) {
          settings.authenticator =
              nats.jwtAuthenticator(options.jwt, new TextEncoder().encode(options.seed));
        }
        return nats.connect(settings).then(function (nc) {
          if (connection.ended) return nc.close();
          connection.nc = nc;
          connection.everConnected = true;
          connection.lastRefusal = null;
          connection.subscriptions.forEach(function (subscription, id) {
            HomewardOnline.attach(connection, id);
          });
          HomewardOnline.watch(connection, nc);
          HomewardOnline.setState(connection, HomewardOnline.CONNECTED);
        });
      }, function (error) {
        if (connection.ended) return;
        HomewardOnline.refused(connection, error);
        HomewardOnline.reopenLater(connection, HomewardOnline.loadRetryMs(connection));
      }).catch(function (error) {
        if (connection.ended) return;
        HomewardOnline.refused(connection, error);
        HomewardOnline.reopenLater(connection);
      });
    },

    // A request the server refused to pass on gets no reply, as on the desktop, where the
    // refusal comes only as an error of the connection.
    failure: function (error) {
      var code = error && error.code;
      if (code === 'TIMEOUT' || code === 'PERMISSIONS_VIOLATION') return HomewardOnline.TIMEOUT;
      if (code === '503') return HomewardOnline.NO_RESPONDERS;
      return HomewardOnline.NOT_CONNECTED;
    },
  },

  homeward_online_open__deps: ['$HomewardOnline'],
  homeward_online_open: function (options, arrived, context) {
    var handle = HomewardOnline.nextHandle++;
    var connection = {
      options: JSON.parse(UTF8ToString(options)),
      arrived: arrived,
      context: context,
      state: HomewardOnline.CONNECTING,
      nc: null,
      subscriptions: new Map(),
      arrivals: [],
      taking: 0,
      woken: false,
      ended: false,
      everConnected: false,
      lastRefusal: null,
    };
    HomewardOnline.connections[handle] = connection;
    HomewardOnline.open(connection);
    return handle;
  },

  homeward_online_close__deps: ['$HomewardOnline'],
  homeward_online_close: function (handle) {
    var connection = HomewardOnline.connections[handle];
    if (!connection) return;
    delete HomewardOnline.connections[handle];
    connection.ended = true;
    connection.arrivals = [];
    if (connection.nc) connection.nc.close().catch(function () {});
    connection.nc = null;
  },

  homeward_online_state__deps: ['$HomewardOnline'],
  homeward_online_state: function (handle) {
    var connection = HomewardOnline.connections[handle];
    return connection ? connection.state : HomewardOnline.CLOSED;
  },

  homeward_online_publish__deps: ['$HomewardOnline'],
  homeward_online_publish: function (handle, subject, payload, size) {
    var connection = HomewardOnline.connections[handle];
    if (!connection || !connection.nc) return;
    try {
      connection.nc.publish(UTF8ToString(subject), HomewardOnline.bytes(payload, size));
    } catch (error) {
      HomewardOnline.error(connection, error.message);
    }
  },

  homeward_online_request__deps: ['$HomewardOnline'],
  homeward_online_request: function (handle, number, subject, payload, size, timeoutMs) {
    var connection = HomewardOnline.connections[handle];
    if (!connection) return;
    var fail = function (error) {
      HomewardOnline.push(connection, {kind: 3, id: number, error: error});
    };
    if (!connection.nc || connection.state !== HomewardOnline.CONNECTED) {
      return fail(HomewardOnline.NOT_CONNECTED);
    }
    var sent;
    try {
      sent = connection.nc.request(UTF8ToString(subject), HomewardOnline.bytes(payload, size),
                                   {timeout: Math.max(1, Math.round(timeoutMs))});
    } catch (error) {
      HomewardOnline.error(connection, error.message);
      return fail(HomewardOnline.NOT_CONNECTED);
    }
    sent.then(function (message) {
      HomewardOnline.push(connection, {kind: 2, id: number, payload: new Uint8Array(message.data)});
    }, function (error) {
      var failure = HomewardOnline.failure(error);
      // A refusal is said by the connection's own error as well.
      if (failure === HomewardOnline.NOT_CONNECTED) HomewardOnline.error(connection, error.message);
      fail(failure);
    });
  },

  homeward_online_subscribe__deps: ['$HomewardOnline'],
  homeward_online_subscribe: function (handle, id, subject, queue) {
    var connection = HomewardOnline.connections[handle];
    if (!connection) return;
    connection.subscriptions.set(id, {
      subject: UTF8ToString(subject),
      queue: UTF8ToString(queue),
      handle: null,
    });
    HomewardOnline.attach(connection, id);
  },

  homeward_online_unsubscribe__deps: ['$HomewardOnline'],
  homeward_online_unsubscribe: function (handle, id) {
    var connection = HomewardOnline.connections[handle];
    if (!connection) return;
    var subscription = connection.subscriptions.get(id);
    connection.subscriptions.delete(id);
    if (subscription && subscription.handle && !subscription.handle.isClosed()) {
      subscription.handle.unsubscribe();
    }
  },

  homeward_online_waiting__deps: ['$HomewardOnline'],
  homeward_online_waiting: function (handle) {
    var connection = HomewardOnline.connections[handle];
    if (!connection) return 0;
    // What comes from here on wakes the game again.
    connection.woken = false;
    return connection.arrivals.length;
  },

  homeward_online_next__deps: ['$HomewardOnline', 'malloc'],
  homeward_online_next: function (handle, fields, texts) {
    var connection = HomewardOnline.connections[handle];
    if (!connection || !connection.arrivals.length) return 0;
    var arrival = connection.arrivals.shift();
    var text = function (value) {
      return value === undefined || value === null ? 0 : allocateUTF8(value);
    };
    var payload = 0;
    if (arrival.payload) {
      payload = _malloc(arrival.payload.length + 1);
      HEAPU8.set(arrival.payload, payload);
      HEAPU8[payload + arrival.payload.length] = 0;
    }
    HEAPF64[fields >> 3] = arrival.id || 0;
    HEAPF64[(fields >> 3) + 1] = arrival.payload ? arrival.payload.length : 0;
    HEAPF64[(fields >> 3) + 2] = arrival.error || 0;
    HEAP32[texts >> 2] = text(arrival.subject);
    HEAP32[(texts >> 2) + 1] = payload;
    HEAP32[(texts >> 2) + 2] = text(arrival.reply);
    return arrival.kind;
  },

  // Where the rooms are, as tools/web/online_pre.js found it: {"servers": [...], "lobby": "..."}
  // as JSON, or null when the page has no server.
  homeward_online_server__deps: ['$HomewardOnline'],
  homeward_online_server: function () {
    var found = Module.homewardOnline;
    if (!found || !found.servers.length || !found.lobby) return 0;
    return allocateUTF8(JSON.stringify({servers: found.servers, lobby: found.lobby}));
  },

  homeward_online_take_join: function () {
    var found = Module.homewardOnline;
    if (!found || !found.joinCode) return 0;
    var code = found.joinCode;
    found.joinCode = '';
    return allocateUTF8(code);
  },

  // The page's own address (with the ?online= that finds its server) opening on the join screen.
  homeward_online_join_link: function (code) {
    return allocateUTF8(location.origin + location.pathname + location.search + '#join=' +
                        encodeURIComponent(UTF8ToString(code)));
  },

  // The phone's share sheet where the browser has one (1), else the clipboard (2); 0 when
  // neither took the link. Called on the frame of the tap, whose gesture both need.
  homeward_online_share: function (link, title) {
    var url = UTF8ToString(link);
    if (navigator.share) {
      navigator.share({title: UTF8ToString(title), url: url}).catch(function (error) {
        if (error && error.name !== 'AbortError') console.warn('homeward: no share sheet:', error);
      });
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).catch(function (error) {
        console.warn('homeward: the link could not be copied:', error);
      });
      return 2;
    }
    // A page that is not a secure context has neither: the old way may still copy.
    var area = document.createElement('textarea');
    area.value = url;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    var focused = document.activeElement;
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (error) {
      copied = false;
    }
    area.remove();
    if (focused && focused.focus) focused.focus({preventScroll: true});
    return copied ? 2 : 0;
  },

  // The device's keys, over tweetnacl. Each copies its input out of the game's memory and its
  // output back in, and answers 0 when it failed.
  $HomewardKeys: {
    nacl: function () {
      return HomewardNacl;
    },
    put: function (pointer, bytes) {
      HEAPU8.set(bytes, pointer);
      bytes.fill(0);
    },
    take: function (pointer, size) {
      return HEAPU8.slice(pointer, pointer + size);
    },
  },

  homeward_nacl_random__deps: ['$HomewardKeys'],
  homeward_nacl_random: function (bytes, size) {
    HomewardKeys.put(bytes, HomewardKeys.nacl().randomBytes(size));
    return 1;
  },

  homeward_nacl_sign_pair__deps: ['$HomewardKeys'],
  homeward_nacl_sign_pair: function (seed, publicKey, secretKey) {
    var secret = HomewardKeys.take(seed, 32);
    var pair = HomewardKeys.nacl().sign.keyPair.fromSeed(secret);
    secret.fill(0);
    HomewardKeys.put(publicKey, pair.publicKey);
    HomewardKeys.put(secretKey, pair.secretKey);
    return 1;
  },

  homeward_nacl_sign__deps: ['$HomewardKeys'],
  homeward_nacl_sign: function (signature, message, size, secretKey) {
    var secret = HomewardKeys.take(secretKey, 64);
    var signed = HomewardKeys.nacl().sign.detached(HomewardKeys.take(message, size), secret);
    secret.fill(0);
    HomewardKeys.put(signature, signed);
    return 1;
  },

  homeward_nacl_verify__deps: ['$HomewardKeys'],
  homeward_nacl_verify: function (signature, message, size, publicKey) {
    return HomewardKeys.nacl().sign.detached.verify(HomewardKeys.take(message, size),
                                                    HomewardKeys.take(signature, 64),
                                                    HomewardKeys.take(publicKey, 32)) ? 1 : 0;
  },

  homeward_nacl_box_pair__deps: ['$HomewardKeys'],
  homeward_nacl_box_pair: function (publicKey, secretKey) {
    var pair = HomewardKeys.nacl().box.keyPair();
    HomewardKeys.put(publicKey, pair.publicKey);
    HomewardKeys.put(secretKey, pair.secretKey);
    return 1;
  },

  homeward_nacl_box__deps: ['$HomewardKeys'],
  homeward_nacl_box: function (box, plain, size, nonce, publicKey, secretKey) {
    var secret = HomewardKeys.take(secretKey, 32);
    var boxed = HomewardKeys.nacl().box(HomewardKeys.take(plain, size), HomewardKeys.take(nonce, 24),
                                        HomewardKeys.take(publicKey, 32), secret);
    secret.fill(0);
    HomewardKeys.put(box, boxed);
    return 1;
  },

  homeward_nacl_box_open__deps: ['$HomewardKeys'],
  homeward_nacl_box_open: function (plain, box, size, nonce, publicKey, secretKey) {
    var secret = HomewardKeys.take(secretKey, 32);
    var opened = HomewardKeys.nacl().box.open(HomewardKeys.take(box, size),
                                              HomewardKeys.take(nonce, 24),
                                              HomewardKeys.take(publicKey, 32), secret);
    secret.fill(0);
    if (!opened) return 0;
    HomewardKeys.put(plain, opened);
    return 1;
  },

  homeward_base64_encode__deps: ['$HomewardKeys'],
  homeward_base64_encode: function (bytes, size) {
    var data = HomewardKeys.take(bytes, size);
    var binary = '';
    for (var i = 0; i < data.length; ++i) binary += String.fromCharCode(data[i]);
    data.fill(0);
    return allocateUTF8(btoa(binary));
  },

  // Strict: only the text that encoding its own bytes gives back reads (atob alone also takes
  // spaces and missing padding).
  homeward_base64_decode__deps: ['$HomewardKeys', 'malloc'],
  homeward_base64_decode: function (text, size, bytes) {
    var encoded = '';
    for (var i = 0; i < size; ++i) encoded += String.fromCharCode(HEAPU8[text + i]);
    var binary;
    try {
      binary = atob(encoded);
    } catch (error) {
      return -1;
    }
    if (btoa(binary) !== encoded) return -1;
    var pointer = _malloc(binary.length + 1);
    for (var j = 0; j < binary.length; ++j) HEAPU8[pointer + j] = binary.charCodeAt(j);
    HEAP32[bytes >> 2] = pointer;
    return binary.length;
  },
};

mergeInto(LibraryManager.library, HomewardOnlineLibrary);
