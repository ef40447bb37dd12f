// Linked with --pre-js. Before the program starts, the game's data folder is filled from
// IndexedDB (the program waits for it); later the C++ side asks for the folder to be saved back,
// each save one IndexedDB transaction, so the copy there is always one whole save.
//
// window.footfallStorage shows the state for people and tests:
//   written, saved   writes acknowledged by the game, and how many of them are in IndexedDB
//   saving, inMemory a save is in flight; storage was refused at load (nothing is saved)
//   notice           the text shown on the page, "" for none
//   loadError        why the saved folder could not be read ("" when it was)
//   settled()        a promise: resolves once everything written so far is saved (or at once
//                    when playing in memory)
var footfallStorage = (function () {
  'use strict';
  var FOLDER = '/footfall';
  var DB_NAME = 'footfall';
  var STORE = 'files';
  var OPEN_TIMEOUT_MS = 5000;
  var state = {
    folder: FOLDER,
    written: 0,
    saved: 0,
    saving: false,
    inMemory: false,
    notice: '',
    loadError: '',
    settled: function () {
      return new Promise(function (resolve) {
        if (state.inMemory || (state.saved >= state.written && !state.saving)) resolve();
        else waiters.push(resolve);
      });
    },
  };
  var waiters = [];
  var db = null;
  var lastSaved = new Map();  // name in the folder -> bytes now in IndexedDB

  function describe(e) {
    if (!e) return 'unknown error';
    return (e.name ? e.name + ': ' : '') + (e.message || String(e));
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var timer = setTimeout(function () { reject(new Error('IndexedDB did not open within ' + OPEN_TIMEOUT_MS + ' ms')); },
                             OPEN_TIMEOUT_MS);
      var done = function (f, v) { clearTimeout(timer); f(v); };
      var request;
      try {
        request = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        done(reject, e);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
      request.onsuccess = function () { done(resolve, request.result); };
      request.onerror = function (e) { e.preventDefault(); done(reject, request.error); };
      request.onblocked = function () { done(reject, new Error('IndexedDB is blocked by another tab')); };
    });
  }

  // Names are kept relative to the folder; one that would leave it is not a file of ours.
  function safeName(name) {
    return typeof name === 'string' && name.length > 0 && name[0] !== '/' &&
           name.split('/').every(function (part) { return part && part !== '.' && part !== '..'; });
  }

  function localFiles() {
    var files = new Map();
    (function walk(dir, prefix) {
      FS.readdir(dir).forEach(function (entry) {
        if (entry === '.' || entry === '..') return;
        var path = dir + '/' + entry;
        var mode = FS.stat(path).mode;
        if (FS.isDir(mode)) walk(path, prefix + entry + '/');
        else if (FS.isFile(mode)) files.set(prefix + entry, FS.readFile(path));
      });
    })(FOLDER, '');
    return files;
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // One tab at a time saves the folder, as one game at a time uses a data folder on the desktop:
  // two tabs saving whole folders in turn would each undo the other's progress. The lock is held
  // for the tab's life; a second tab plays in memory.
  function takeTabLock() {
    if (typeof navigator === 'undefined' || !navigator.locks) return Promise.resolve();
    return new Promise(function (resolve, reject) {
      navigator.locks.request(DB_NAME + '-data-folder', { ifAvailable: true }, function (lock) {
        if (!lock) {
          reject(new Error('Footfall is already open in another tab of this browser'));
          return undefined;
        }
        resolve();
        return new Promise(function () { /* held until the tab goes */ });
      }).catch(reject);
    });
  }

  function load() {
    return takeTabLock().then(openDb).then(function (opened) {
      db = opened;
      return new Promise(function (resolve, reject) {
        var tx = db.transaction(STORE, 'readonly');
        var keys = tx.objectStore(STORE).getAllKeys();
        var values = tx.objectStore(STORE).getAll();
        tx.oncomplete = function () {
          try {
            keys.result.forEach(function (name, i) {
              var bytes = values.result[i];
              if (!safeName(name) || !(bytes instanceof Uint8Array)) {
                err('footfall: ignoring a saved entry that is not a file of the game: ' + String(name));
                return;
              }
              var parts = name.split('/');
              for (var p = 1; p < parts.length; ++p) {
                var dir = FOLDER + '/' + parts.slice(0, p).join('/');
                try { FS.mkdir(dir); } catch (e) { /* already there */ }
              }
              FS.writeFile(FOLDER + '/' + name, bytes);
              lastSaved.set(name, bytes);
            });
            resolve();
          } catch (e) {
            reject(e);
          }
        };
        tx.onerror = function (e) { e.preventDefault(); reject(tx.error); };
        tx.onabort = function () { reject(tx.error || new Error('reading IndexedDB was aborted')); };
      });
    });
  }

  function save(done) {
    var files;
    try {
      files = localFiles();
    } catch (e) {
      done(describe(e));
      return;
    }
    var changed = [];
    files.forEach(function (bytes, name) { if (!same(bytes, lastSaved.get(name))) changed.push(name); });
    var removed = [];
    lastSaved.forEach(function (bytes, name) { if (!files.has(name)) removed.push(name); });
    if (!changed.length && !removed.length) {
      done('');
      return;
    }
    var finished = false;
    var finish = function (error) {
      if (finished) return;
      finished = true;
      if (!error) lastSaved = files;
      done(error);
    };
    var tx = null;
    try {
      // 'strict': complete only once the browser has the save on disk, so it outlives a killed
      // browser as well as a killed tab (browsers that do not know the option ignore it).
      tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
      var store = tx.objectStore(STORE);
      changed.forEach(function (name) { store.put(files.get(name), name); });
      removed.forEach(function (name) { store.delete(name); });
      tx.oncomplete = function () { finish(''); };
      tx.onerror = function (e) { e.preventDefault(); tx.abort(); };
      tx.onabort = function () { finish(describe(tx.error || new Error('the save was aborted'))); };
    } catch (e) {
      // Half a save is worse than none (a store file without its log): nothing of it may commit.
      if (tx) try { tx.abort(); } catch (ignored) { /* already over */ }
      finish(describe(e));
    }
  }

  function showNotice(text) {
    if (typeof document === 'undefined' || !document.body) return;
    var box = document.getElementById('footfall-storage-notice');
    if (!text) {
      if (box) box.remove();
      return;
    }
    if (!box) {
      box = document.createElement('div');
      box.id = 'footfall-storage-notice';
      box.setAttribute('role', 'status');
      box.style.cssText = 'position:fixed;top:0;left:50%;transform:translateX(-50%);z-index:10;' +
          'padding:6px 14px;font:14px sans-serif;color:#fff;background:rgba(150,30,30,0.85);' +
          'border-radius:0 0 8px 8px;pointer-events:none';
      document.body.appendChild(box);
    }
    box.textContent = text;
  }

  // Called by the program (BrowserFolderPersistence.cpp).
  state._save = function (done) { save(done); };
  state._publish = function (written, saved, saving, inMemory, notice) {
    state.written = written;
    state.saved = saved;
    state.saving = saving;
    state.inMemory = inMemory;
    if (notice !== state.notice) showNotice(notice);
    state.notice = notice;
    if (inMemory || (saved >= written && !saving)) waiters.splice(0).forEach(function (w) { w(); });
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir(FOLDER);
    if (typeof ENV === 'object') ENV['FOOTFALL_DATA_DIR'] = FOLDER;
    addRunDependency('footfall-storage');
    var began = Date.now();
    load().then(function () {
      out('Storage: loaded the saved folder from IndexedDB (' + lastSaved.size + ' files, ' + (Date.now() - began) + ' ms)');
    }, function (e) {
      // A half-read folder is not the saved one: the visit starts empty, in memory.
      state.loadError = describe(e);
      db = null;
      lastSaved.clear();
      try {
        localFiles().forEach(function (bytes, name) { FS.unlink(FOLDER + '/' + name); });
      } catch (ignored) { /* nothing was written */ }
    }).then(function () { removeRunDependency('footfall-storage'); });
  });
  return state;
})();
if (typeof globalThis === 'object') globalThis['footfallStorage'] = footfallStorage;
