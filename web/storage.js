// The save folder on the browser's own storage. The program sees /save as an ordinary folder in
// memory; IDBFS copies it from IndexedDB before the game starts and back after every write the
// game commits, so a reload or a closed tab keeps the progress. SQLite keeps the whole save in one
// file in this build, and one copy is one IndexedDB transaction, so what is stored is always a
// whole save: a tab closed while a copy is on its way loses that last change only.
var lastwallSave = {dir: '/save', copying: false, again: false, unread: false};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(lastwallSave.dir);
  FS.mount(IDBFS, {}, lastwallSave.dir);
  addRunDependency('lastwall-save');
  FS.syncfs(true, function (err) {
    if (err) {
      // The game then starts from defaults; copying those over the stored progress would lose it.
      lastwallSave.unread = true;
      console.error('lastwall: the saved progress could not be read from the browser; this visit is not kept:', err);
    }
    removeRunDependency('lastwall-save');
  });
});

// Called by the game after each committed write. Copies never overlap: one asked for while
// another runs starts when it ends, and takes every write made until then.
Module['lastwallPersist'] = function () {
  if (lastwallSave.unread) return;
  if (lastwallSave.copying) {
    lastwallSave.again = true;
    return;
  }
  lastwallSave.copying = true;
  lastwallSave.again = false;
  FS.syncfs(false, function (err) {
    lastwallSave.copying = false;
    if (err) console.error('lastwall: the progress could not be stored in the browser:', err);
    if (lastwallSave.again) Module['lastwallPersist']();
    else if (Module['onSaveStored']) Module['onSaveStored']();
  });
};
