// The save folder of the browser build: /save on IndexedDB. It is read back before main
// runs; after every flush of the save file the game calls Module.tapjumpKeepSave(), which
// writes the folder back. IDBFS writes all of a sync in one IndexedDB transaction, so a
// reload finds the old file or the new one, never a mix. With storage disabled the game
// plays on in memory, and the console says so once.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var storage = { available: false, syncing: false, again: false, synced: 0, lastStamp: 0 };
  Module.tapjumpStorage = storage;
  var dir = '/save';
  FS.mkdir(dir);

  function unavailable(why) {
    storage.available = false;
    console.warn('tapjump: browser storage is unavailable (' + why +
                 '); the game plays on without saving progress');
  }

  try {
    // A browser with storage disabled may have no indexedDB, or throw on reaching it.
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    unavailable(e && e.message ? e.message : String(e));
    return;
  }
  addRunDependency('tapjump-save');
  try {
    FS.syncfs(true, function (err) {
      if (err) unavailable(err.message || String(err));
      else storage.available = true;
      removeRunDependency('tapjump-save');
    });
  } catch (e) {
    unavailable(e && e.message ? e.message : String(e));
    removeRunDependency('tapjump-save');
  }
});

Module.tapjumpKeepSave = function () {
  var storage = Module.tapjumpStorage;
  if (!storage || !storage.available) return;
  // One sync at a time; a flush during a sync is written by one more sync after it.
  if (storage.syncing) {
    storage.again = true;
    return;
  }
  // IDBFS tells a changed file by its time in whole milliseconds: a second flush in the
  // same millisecond as the last synced one would look unchanged and be lost.
  try {
    var file = '/save/progress.sav';
    var stamp = Math.max(Date.now(), storage.lastStamp + 1);
    if (FS.analyzePath(file).exists) FS.utime(file, stamp, stamp);
    storage.lastStamp = stamp;
  } catch (e) {}
  storage.syncing = true;
  FS.syncfs(false, function (err) {
    storage.syncing = false;
    if (err) console.warn('tapjump: could not keep progress in browser storage: ' + (err.message || err));
    else storage.synced++;
    if (storage.again) {
      storage.again = false;
      Module.tapjumpKeepSave();
    }
  });
};
