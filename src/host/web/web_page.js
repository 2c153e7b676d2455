// The page around the game (a --pre-js part of pilo.js): the canvas, the settings
// folder on the browser's IndexedDB storage, a script for tests, and the few calls the
// page and the tests make into the game.
//
// Address parameters (all optional):
//   lang=ko        the language instead of the browser's own
//   seed=N         the first game's seed
//   script=PATH    runs a script of the page's own origin (the desktop's --script
//                  format) one frame per tick, in a throwaway settings folder;
//                  screenshots it names are kept for Module.piloShot(name); at a
//                  `sync NAME` it waits for Module.piloSyncDone()
Module['canvas'] = document.getElementById('canvas');
Module['piloParams'] = new URLSearchParams(window.location.search);
// The game's own lines go to the console by level ("E/tag: ..." is an error).
Module['print'] = function(text) { console.log(text); };
Module['printErr'] = function(text) {
  if (text.startsWith('E/')) {
    console.error(text);
  } else if (text.startsWith('W/')) {
    console.warn(text);
  } else {
    console.log(text);
  }
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var params = Module['piloParams'];
  FS.mkdir('/data');
  FS.mkdir('/shots');
  var script = params.get('script');
  if (script !== null) {
    // A script plays in a folder of its own that nothing keeps.
    Module['piloScripted'] = true;
    var url = new URL(script, window.location.href);
    if (url.origin !== window.location.origin) {
      console.error('page: a script must come from this page\'s own site: ' + script);
      return;
    }
    addRunDependency('pilo-script');
    fetch(url.href).then(function(reply) {
      if (!reply.ok) {
        throw new Error('status ' + reply.status);
      }
      return reply.text();
    }).then(function(text) {
      FS.writeFile('/script.txt', text);
    }).catch(function(e) {
      console.error('page: cannot read the script ' + script + ': ' + e.message);
    }).finally(function() {
      removeRunDependency('pilo-script');
    });
    return;
  }
  Module['piloScripted'] = false;
  // The settings folder lives in IndexedDB: read in before the game starts, written
  // back after each change (Module.piloPersist).
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pilo-storage');
  FS.syncfs(true, function(error) {
    if (error) {
      console.warn('page: stored settings could not be read (' + error + '); starting afresh');
    }
    removeRunDependency('pilo-storage');
  });
});

// Writes the settings folder back to IndexedDB; a request during a write runs after it.
Module['piloPersist'] = (function() {
  var busy = false, again = false;
  function run() {
    busy = true;
    again = false;
    FS.syncfs(false, function(error) {
      if (error) {
        console.warn('page: settings could not be stored: ' + error);
      }
      busy = false;
      if (again) {
        run();
      }
    });
  }
  // Whether a write is still running (tests wait for it before a reload).
  Module['piloPersistBusy'] = function() { return busy; };
  return function() {
    if (Module['piloScripted']) {
      return;
    }
    if (busy) {
      again = true;
    } else {
      run();
    }
  };
})();
// A tab being closed or put away gets one more write, in case the last one is running.
window.addEventListener('pagehide', function() { Module['piloPersist'](); });

// What the game is doing, for tests and the page: a JSON text (host/web/web_probe.cpp).
Module['piloProbe'] = function() {
  if (!Module['calledRun']) {
    return null;
  }
  return JSON.parse(UTF8ToString(Module['_pilo_web_probe']()));
};

// Lets a script waiting at its `sync` go on (what it showed has been looked at).
Module['piloSyncDone'] = function() { Module['_pilo_web_sync_done'](); };

// Where a point of the running screen's 320 x 480 grid is, in CSS pixels of the canvas.
Module['piloPoint'] = function(x, y) {
  return JSON.parse(UTF8ToString(Module['_pilo_web_point'](x, y)));
};

// A screenshot a script wrote, as base64 PNG; null when there is none of that name.
Module['piloShot'] = function(name) {
  var path = '/shots/' + name;
  if (!FS.analyzePath(path).exists) {
    return null;
  }
  var bytes = FS.readFile(path);
  var text = '';
  for (var i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
};

// A new device pixel ratio (zoom, another screen) without a window resize still resizes.
(function watchPixelRatio() {
  var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
  query.addEventListener('change', function() {
    if (Module['calledRun']) {
      Module['_pilo_web_resized']();
    }
    watchPixelRatio();
  }, { once: true });
})();
