// The save folder on the browser's own storage. The program sees /save as an ordinary folder in
// memory; IDBFS copies it from IndexedDB before the game starts and back after every write the
// game commits, so a reload or a closed tab keeps the progress. SQLite keeps the whole save in one
// file in this build, and one copy is one IndexedDB transaction, so what is stored is always a
// whole save: a tab closed while a copy is on its way loses that last change only.
// One tab of the site plays at a time: a second one would read the save, then copy its own older
// progress over the first tab's. It says so and waits, and starts (reading the save then) once
// the other tab is closed.
var lastwallSave = {dir: '/save', copying: false, again: false, unread: false, failing: false};

var kLastwallTexts = {
  otherTab: 'Last Wall is open in another tab of this browser. Close it, and the game starts here.',
  unread: 'This browser does not let the game keep anything (private browsing or storage turned off): ' +
          'you can play, but your progress will not be kept.',
  unstored: 'The browser refused to store the save (its storage may be full): your progress will not be ' +
            'kept until it accepts it again. The game keeps trying at every change.'
};

function lastwallNote(kind, text) {
  if (Module['lastwallNotice']) Module['lastwallNotice'](kind, text);
}

// Calls start once this tab is the only one playing: with the Web Locks API a lock held for the
// tab's life; without it, a question on a BroadcastChannel that a playing tab answers; with
// neither at once.
function lastwallOneTab(start) {
  var name = 'lastwall-save', forever = function () { return new Promise(function () {}); };
  var locks = typeof navigator != 'undefined' && navigator.locks;
  if (locks && typeof locks.request == 'function') {
    var started = false, go = function () {
      if (started) return;
      started = true;
      lastwallNote('tab', null);
      start();
    };
    locks.request(name, {ifAvailable: true}, function (lock) {
      if (lock) {
        go();
        return forever();
      }
      lastwallNote('tab', kLastwallTexts.otherTab);
      return locks.request(name, function () {
        go();
        return forever();
      });
    }).catch(function (err) {
      // A browser that refuses the lock itself (a sandboxed frame) still plays.
      console.warn('lastwall: no lock on the save between tabs:', err);
      go();
    });
    return;
  }
  if (typeof BroadcastChannel == 'function') {
    var channel = new BroadcastChannel(name), mine = false, answered = false;
    channel.onmessage = function (e) {
      if (e.data === 'playing?' && mine) channel.postMessage('playing');
      else if (e.data === 'playing') answered = true;
    };
    var ask = function () {
      answered = false;
      channel.postMessage('playing?');
      setTimeout(function () {
        if (answered) {
          lastwallNote('tab', kLastwallTexts.otherTab);
          setTimeout(ask, 1000);
          return;
        }
        mine = true;
        lastwallNote('tab', null);
        start();
      }, 300);
    };
    ask();
    return;
  }
  start();
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(lastwallSave.dir);
  FS.mount(IDBFS, {}, lastwallSave.dir);
  addRunDependency('lastwall-save');
  lastwallOneTab(function () {
    FS.syncfs(true, function (err) {
      if (err) {
        // The game then starts from defaults; copying those over the stored progress would lose it.
        lastwallSave.unread = true;
        console.error('lastwall: the saved progress could not be read from the browser; this visit is not kept:', err);
        lastwallNote('storage', kLastwallTexts.unread);
      }
      removeRunDependency('lastwall-save');
    });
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
    if (err) {
      console.error('lastwall: the progress could not be stored in the browser:', err);
      lastwallSave.failing = true;
      lastwallNote('storage', kLastwallTexts.unstored);
    } else if (lastwallSave.failing) {
      lastwallSave.failing = false;
      lastwallNote('storage', null);
    }
    if (lastwallSave.again) Module['lastwallPersist']();
    else if (!err && Module['onSaveStored']) Module['onSaveStored']();
  });
};
