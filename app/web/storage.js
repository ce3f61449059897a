// The save of the browser build. The game's save folder (/save) is in memory; before main runs
// it is filled from the page's storage, and after every flush of the save file the game calls
// Module.tapjumpKeepSave(), which keeps the file's text twice:
//  - in localStorage, at once: the write is synchronous, so it is done even when the page
//    is closing (pagehide, visibilitychange). The browser writes it to disk a few seconds
//    later, which a browser that is killed never does;
//  - in IndexedDB, a moment later: its transaction reaches the disk, so a killed browser
//    keeps it.
// Each copy carries a stamp; the page reads both and takes the newer.
//
// The save belongs to the page's path, so two copies of the game on one site keep two saves,
// and to one tab: the first tab of a copy owns it (a Web Lock, or where the page is not a
// secure context, a BroadcastChannel), and a second tab plays on without saving and says
// so, as a second desktop copy of the game does. A tab only ever writes its own newer state.
// A save kept by the older build (an IndexedDB database named /save, one for the whole site)
// is taken over once, by the first copy that finds it, and the database is then removed.
// With storage disabled the game plays on in memory, and the console says so once.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var base = location.pathname.replace(/[^/]*$/, '');
  var storage = {
    available: false, owner: false, key: 'tapjump:' + base, stamp: 0,
    localWrites: 0, dbWrites: 0, dbPending: false, dbAgain: false, db: null, migrated: false,
  };
  Module.tapjumpStorage = storage;
  var dir = '/save';
  var file = dir + '/progress.sav';
  FS.mkdir(dir);

  function unavailable(why) {
    storage.available = false;
    console.warn('tapjump: browser storage is unavailable (' + why +
                 '); the game plays on without saving progress');
  }
  function message(e) { return e && e.message ? e.message : String(e); }

  var local;
  try {
    local = window.localStorage;
    if (!local) throw new Error('no localStorage');
    local.getItem(storage.key);
  } catch (e) {
    unavailable(message(e));
    return;
  }

  function parse(text) {
    try {
      var v = JSON.parse(text);
      if (v && typeof v.save === 'string' && typeof v.stamp === 'number') return v;
    } catch (e) {}
    return null;
  }

  // Everything below is asynchronous: main waits for it.
  addRunDependency('tapjump-save');
  var pending = 3;  // the owner question, the IndexedDB copy, the old save
  var fromDb = null;
  var oldSave = null;
  function done() {
    if (--pending > 0) return;
    var kept = parse(local.getItem(storage.key));
    if (fromDb && (!kept || fromDb.stamp > kept.stamp)) kept = fromDb;
    if (!kept && oldSave !== null && storage.owner) {
      kept = { stamp: Date.now(), save: oldSave };
      storage.migrated = true;
    }
    if (kept) {
      FS.writeFile(file, kept.save);
      storage.stamp = kept.stamp;
    }
    storage.available = true;
    if (storage.migrated) {
      Module.tapjumpKeepSaveText(kept.save);
      try { indexedDB.deleteDatabase('/save'); } catch (e) {}
    }
    removeRunDependency('tapjump-save');
  }

  claimOwner(storage.key, function (owner) {
    storage.owner = owner;
    if (!owner && Module.tapjumpOpenElsewhere) Module.tapjumpOpenElsewhere();
    done();
  });
  openDb(function (db) {
    storage.db = db;
    if (!db) return done();
    try {
      var get = db.transaction('saves', 'readonly').objectStore('saves').get(storage.key);
      get.onsuccess = function () {
        if (get.result && typeof get.result.save === 'string') fromDb = get.result;
        done();
      };
      get.onerror = function () { done(); };
    } catch (e) { done(); }
  });
  readOldSave(function (text) {
    oldSave = text;
    done();
  });
});

// Calls back with the page's database, or null where IndexedDB is missing or refused.
function openDb(callback) {
  var once = function (db) { var c = callback; callback = null; if (c) c(db); };
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) return once(null);
    var open = indexedDB.open('tapjump', 1);
    open.onupgradeneeded = function () { open.result.createObjectStore('saves'); };
    open.onsuccess = function () { once(open.result); };
    open.onerror = function (e) { e.preventDefault(); once(null); };
    open.onblocked = function () { once(null); };
  } catch (e) {
    once(null);
  }
}

// The text of the older build's save file, or null when there is none.
function readOldSave(callback) {
  var once = function (text) { var c = callback; callback = null; if (c) c(text); };
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB || !indexedDB.databases) return once(null);
    indexedDB.databases().then(function (list) {
      if (!list.some(function (d) { return d.name === '/save'; })) return once(null);
      var open = indexedDB.open('/save');
      open.onsuccess = function () {
        var db = open.result;
        try {
          var get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/save/progress.sav');
          get.onsuccess = function () {
            var entry = get.result;
            db.close();
            once(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
          };
          get.onerror = function () { db.close(); once(null); };
        } catch (e) {
          db.close();
          once(null);
        }
      };
      open.onerror = function (e) { e.preventDefault(); once(null); };
      open.onupgradeneeded = function () { open.transaction.abort(); };
    }, function () { once(null); });
  } catch (e) {
    once(null);
  }
}

// Asks whether this tab is the first of this copy of the game. Web Locks where the page has
// them: the lock is held for the page's whole life. A reload may find the lock still held for
// a moment by the page it replaces, so the answer waits up to a second for it. Elsewhere a
// BroadcastChannel: the owner answers a new tab's question.
function claimOwner(name, callback) {
  var answered = false;
  var answer = function (owner) { if (!answered) { answered = true; callback(owner); } };
  if (navigator.locks && navigator.locks.request) {
    var giveUp = new AbortController();
    var timer = setTimeout(function () { giveUp.abort(); }, 1000);
    navigator.locks.request(name, { signal: giveUp.signal }, function () {
      clearTimeout(timer);
      answer(true);
      return new Promise(function () {});  // held until the page goes
    }).catch(function () { answer(false); });
    return;
  }
  if (typeof BroadcastChannel !== 'function') return answer(true);
  var channel = new BroadcastChannel(name);
  var owner = false;
  channel.onmessage = function (e) {
    if (e.data === 'owner?' && owner) channel.postMessage('owned');
    else if (e.data === 'owned') answer(false);
  };
  channel.postMessage('owner?');
  setTimeout(function () {
    if (answered) return;
    owner = true;
    answer(true);
  }, 300);
}

// Keeps the save text: localStorage now, IndexedDB as soon as it can.
Module.tapjumpKeepSaveText = function (text) {
  var storage = Module.tapjumpStorage;
  if (!storage || !storage.available || !storage.owner) return;
  storage.stamp = Math.max(Date.now(), storage.stamp + 1);
  var record = { stamp: storage.stamp, save: text };
  try {
    localStorage.setItem(storage.key, JSON.stringify(record));
    storage.localWrites++;
  } catch (e) {
    console.warn('tapjump: could not keep progress in browser storage: ' + (e.message || e));
  }
  storage.dbRecord = record;
  writeDb();
};

function writeDb() {
  var storage = Module.tapjumpStorage;
  if (!storage.db || !storage.dbRecord) return;
  // One write at a time; a newer record waits for the one on its way.
  if (storage.dbPending) {
    storage.dbAgain = true;
    return;
  }
  var record = storage.dbRecord;
  storage.dbPending = true;
  var finish = function () {
    storage.dbPending = false;
    if (storage.dbAgain) {
      storage.dbAgain = false;
      writeDb();
    }
  };
  try {
    var t = storage.db.transaction('saves', 'readwrite');
    t.objectStore('saves').put(record, storage.key);
    t.oncomplete = function () { storage.dbWrites++; finish(); };
    t.onerror = t.onabort = function () { finish(); };
  } catch (e) {
    finish();
  }
}

Module.tapjumpKeepSave = function () {
  var text;
  try {
    text = FS.readFile('/save/progress.sav', { encoding: 'utf8' });
  } catch (e) {
    return;
  }
  Module.tapjumpKeepSaveText(text);
};
