// Runs inside homeward.js before the game starts (--pre-js): the folder SDL gives the game for
// its data becomes a mirror of IndexedDB, filled from it before main runs, so that settings and
// a saved match survive a reload, a closed tab and a restarted browser. A browser that refuses
// the storage (no IndexedDB, private mode, no quota) leaves the folder in memory and says why in
// Module.homewardStoreRefusal; the game then runs on a store in memory and shows that nothing
// will be kept.

(function () {
  // SDL_GetPrefPath answers with a folder under this one.
  var folder = '/libsdl';
  // A storage that has not answered by then counts as refused: a page that never starts would
  // be worse than one that forgets.
  var patienceMs = 4000;

  var flushing = false;
  var flushAgain = false;

  function refuse(reason) {
    Module.homewardStoreRefusal = 'the browser keeps no data for this page (' + reason + ')';
    try {
      FS.unmount(folder);
    } catch (ignored) {
      // Never mounted.
    }
  }

  function flush() {
    if (Module.homewardStoreRefusal) return;
    if (flushing) {
      flushAgain = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, function (error) {
      flushing = false;
      if (error) console.warn('homeward: the store could not be copied to IndexedDB:', error);
      if (flushAgain) {
        flushAgain = false;
        flush();
      }
    });
  }

  // A tab closed or sent away right after a move would otherwise lose it: start a copy at once,
  // even with another one under way.
  function flushNow() {
    if (Module.homewardStoreRefusal) return;
    FS.syncfs(false, function () {});
  }

  // SQLite keeps the index of its write-ahead log in a "-shm" file that it maps into memory,
  // so the file itself, and its time stamp, stay as they were first copied: a stale index would
  // hide the commits made since. The index is only a cache of the log, which SQLite rebuilds
  // when the file is missing, so every copy brought back from IndexedDB is dropped.
  function dropLogIndexes(path) {
    for (var name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      var child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) {
        dropLogIndexes(child);
      } else if (/-shm$/.test(name)) {
        FS.unlink(child);
      }
    }
  }

  Module.homewardFlushStore = flush;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, folder);
    } catch (error) {
      refuse(String(error && error.message ? error.message : error));
      return;
    }
    addRunDependency('homeward-store');
    var settled = false;
    var settle = function (error) {
      if (settled) return;
      settled = true;
      if (error) {
        refuse(String(error && error.message ? error.message : error));
      } else {
        dropLogIndexes(folder);
      }
      removeRunDependency('homeward-store');
    };
    var timer = setTimeout(function () {
      settle(new Error('IndexedDB did not answer'));
    }, patienceMs);
    FS.syncfs(true, function (error) {
      clearTimeout(timer);
      settle(error);
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flushNow();
    });
    window.addEventListener('pagehide', flushNow);
  });
})();
