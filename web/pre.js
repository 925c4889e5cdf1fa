// Runs inside the program's module before main(): the persistent data folder
// and what the page may ask of the game.
//
// Saves and settings live in /data, an IndexedDB file system. It is read once
// before main() starts, and written back after every change the game makes
// to it (a save renames FILE.tmp over FILE; a new game deletes the depot), so
// closing the tab a moment after a save loses nothing.
Module['arguments'] = Module['arguments'] || ['--data-dir', '/data', '--content', '/content'];
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  var dataDir = '/data';
  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);

  // While the stored files are read back, their writes are not changes: writing
  // back a half-read folder would delete the rest from IndexedDB.
  var loading = true;
  var syncing = false, again = false;
  var inData = function (path) { return typeof path === 'string' && path.indexOf(dataDir + '/') === 0; };
  var persist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('runedeep: the save could not be stored in the browser:', err);
      else Module['savesStored'] = (Module['savesStored'] || 0) + 1;
      if (again) { again = false; persist(); }
    });
  };
  // One write-back per burst: a save touches several files in one frame.
  var pending = false;
  var changed = function (path) {
    if (loading || !inData(path) || pending) return;
    pending = true;
    setTimeout(function () { pending = false; persist(); }, 0);
  };
  var watch = function (name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  };
  watch('rename', function (from, to) { return inData(from) ? from : to; });
  watch('unlink', function (path) { return path; });
  watch('rmdir', function (path) { return path; });
  watch('close', function (stream) {
    return stream && (stream.flags & 3) !== 0 ? stream.path : null;  // written, not only read
  });

  addRunDependency('runedeep-saves');
  FS.syncfs(true, function (err) {
    loading = false;
    if (err) console.error('runedeep: the saves stored in the browser could not be read:', err);
    removeRunDependency('runedeep-saves');
  });
});

// The page's view of the game: the report that --report prints and where on
// the canvas a widget is.
Module['report'] = function () {
  return JSON.parse(Module['ccall']('runedeep_report', 'string', [], []));
};
Module['locate'] = function (path) {
  return JSON.parse(Module['ccall']('runedeep_locate', 'string', ['string'], [path]));
};
