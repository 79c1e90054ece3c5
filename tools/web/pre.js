// Runs inside homeward.js before the game starts (--pre-js): the folder SDL gives the game for
// its data becomes a mirror of IndexedDB, filled from it before main runs, so that settings and
// a saved match survive a reload, a closed tab and a restarted browser. A browser that refuses
// the storage (no IndexedDB, private mode, no quota) leaves the folder in memory and says why in
// Module.homewardStoreRefusal; the game then runs on a store in memory and shows that nothing
// will be kept.
//
// The copy back to IndexedDB is begun in the very turn of the commit that asks for it, in one
// write transaction holding the changed files whole: IndexedDB runs the transactions in the
// order they were begun, each lands entirely or not at all, and one begun before the page goes
// away still completes. (IDBFS's own syncfs first reads what IndexedDB holds and writes only in
// a later turn, which a reload right after a save never reaches.)
//
// Only the tab that holds the store's lock runs this (page.js takes it first); when it hands the
// store to another tab, Module.homewardReleaseStore lets its last copies land and ends its copying.

(function () {
  // SDL_GetPrefPath answers with a folder under this one.
  var folder = '/libsdl';
  // A storage that has not answered by then counts as refused: a page that never starts would
  // be worse than one that forgets.
  var patienceMs = 4000;

  // What IndexedDB holds once the copies begun so far have landed: the time stamp of each
  // path's copy, or null where it holds something of that path that is not known (a copy that
  // failed). Null until the folder is filled.
  var kept = null;
  // When the last copy was taken. A file stamped in that same millisecond may have been written
  // again after it without its stamp moving, so it is copied once more.
  var lastCopyMs = 0;
  // Copies begun that have neither landed nor failed yet, and what waits for them all.
  var copying = 0;
  var whenLanded = [];
  // Set once the store is handed to another tab: a copy from this page after that would put
  // back what the other tab has changed since.
  var released = false;
  // How often a hand-over copies again what failed to land, and how long it waits for IndexedDB
  // to answer, before it lets go anyway: the next tab's reads still come after these writes.
  var releaseTries = 3;
  var releasePatienceMs = 10000;

  function refuse(reason) {
    Module.homewardStoreRefusal = 'the browser keeps no data for this page (' + reason + ')';
    try {
      FS.unmount(folder);
    } catch (ignored) {
      // Never mounted.
    }
  }

  function warn(error) {
    console.warn('homeward: the store could not be copied to IndexedDB:', error);
  }

  // Puts every file and folder that changed since its last copy and takes out what is gone, in
  // one transaction begun at once while the connection that filled the folder is open (else
  // once a new one is). Nothing here may throw: the game is in the middle of its frame.
  function copyChanges(reopened) {
    if (Module.homewardStoreRefusal || !kept || released) return;
    began();
    IDBFS.getDB(folder, function (error, db) {
      try {
        if (error) return warn(error);
        copyInto(db);
      } catch (failure) {
        // A connection that the browser has closed begins nothing: it is opened again, once.
        if (reopened || failure.name !== 'InvalidStateError') return warn(failure);
        delete IDBFS.dbs[folder];
        copyChanges(true);
      } finally {
        ended();
      }
    });
  }

  function began() {
    ++copying;
  }

  function ended() {
    if (--copying > 0) return;
    whenLanded.splice(0).forEach(function (then) {
      then();
    });
  }

  function afterCopies(then) {
    if (copying === 0) {
      then();
    } else {
      whenLanded.push(then);
    }
  }

  // For the tab that takes the store next: copies what is left, waits until every copy has
  // landed (copying again what failed, a few times), and copies nothing from then on.
  function release() {
    return new Promise(function (resolve) {
      var tries = 0;
      var done = function () {
        clearTimeout(timer);
        released = true;
        resolve();
      };
      var timer = setTimeout(function () {
        warn('IndexedDB did not answer before the store was handed over');
        done();
      }, releasePatienceMs);
      var settle = function () {
        if (released) return;
        var failed = kept && Array.from(kept.values()).some(function (stamp) {
          return stamp === null;
        });
        if (failed && ++tries < releaseTries) {
          copyChanges(false);
          return afterCopies(settle);
        }
        if (failed) warn('some changes did not land before the store was handed over');
        done();
      };
      copyChanges(false);
      afterCopies(settle);
    });
  }

  function flush() {
    copyChanges(false);
  }

  function copyInto(db) {
    var local = localStamps();
    var changed = Object.keys(local).sort().filter(function (path) {
      return kept.get(path) !== local[path] || local[path] >= lastCopyMs;
    });
    var gone = Array.from(kept.keys()).filter(function (path) {
      return !(path in local);
    });
    if (!changed.length && !gone.length) return;
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    try {
      changed.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (error) throw error;
          store.put(entry, path);
        });
      });
      gone.forEach(function (path) {
        store.delete(path);
      });
    } catch (error) {
      transaction.abort();
      return warn(error);
    }
    // A failed copy leaves IndexedDB as it was: what it would have changed is copied again with
    // the next one.
    began();
    transaction.onabort = function () {
      warn(transaction.error);
      changed.concat(gone).forEach(function (path) {
        kept.set(path, null);
      });
      ended();
    };
    transaction.oncomplete = ended;
    changed.forEach(function (path) {
      kept.set(path, local[path]);
    });
    gone.forEach(function (path) {
      kept.delete(path);
    });
    lastCopyMs = Date.now();
    // Left to itself the transaction commits once the page's turn is over and its requests have
    // answered, and a page that goes away meanwhile takes it along; asked to, it commits as soon
    // as the data is written, whatever becomes of the page.
    if (transaction.commit) transaction.commit();
  }

  // The time stamp of every file and folder in the store's folder, by path.
  function localStamps() {
    var stamps = {};
    IDBFS.getLocalSet(FS.lookupPath(folder).node.mount, function (error, local) {
      if (error) throw error;
      Object.keys(local.entries).forEach(function (path) {
        stamps[path] = local.entries[path].timestamp.getTime();
      });
    });
    return stamps;
  }

  // SQLite keeps the index of a write-ahead log in a "-shm" file that it maps into memory, so
  // the file itself stays as it was first copied; the store no longer keeps a log, but one
  // copied by an earlier build may still be there. A stale index would hide the commits made
  // since; the index is only a cache of the log, which SQLite rebuilds when the file is
  // missing, so every copy brought back from IndexedDB is dropped.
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

  // After the fill the folder holds what IndexedDB holds, stamped as it is stamped there.
  function noteFilled() {
    var local = localStamps();
    kept = new Map(Object.keys(local).map(function (path) {
      return [path, local[path]];
    }));
    dropLogIndexes(folder);
  }

  // The connection the page opened while the game downloaded, taken as the file system's own
  // where it is the database that the file system opens; any other is closed, and the file
  // system opens its own.
  function adopt(db) {
    if (!db) return;
    var fits = false;
    try {
      fits = db.version === IDBFS.DB_VERSION &&
          db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) &&
          db.transaction([IDBFS.DB_STORE_NAME]).objectStore(IDBFS.DB_STORE_NAME)
              .indexNames.contains('timestamp');
    } catch (ignored) {
      // A connection the browser has closed meanwhile.
    }
    if (!fits) {
      db.close();
      return;
    }
    db.onversionchange = null;
    IDBFS.dbs[folder] = db;
  }

  Module.homewardFlushStore = flush;
  Module.homewardReleaseStore = release;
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
        noteFilled();
      }
      removeRunDependency('homeward-store');
    };
    var timer = setTimeout(function () {
      settle(new Error('IndexedDB did not answer'));
    }, patienceMs);
    (Module.homewardStoreDatabase || Promise.resolve(null)).then(function (db) {
      if (settled) {
        if (db) db.close();
        return;
      }
      adopt(db);
      FS.syncfs(true, function (error) {
        clearTimeout(timer);
        settle(error);
      });
    });
    // Every commit is copied as it lands; whatever else changed goes when the page is hidden,
    // in a transaction that the browser still completes as the page goes.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flush();
    });
    window.addEventListener('pagehide', flush);
  });
})();
