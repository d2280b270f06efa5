// Runs before the game's main: the options from the address's fragment, the
// player's storage (IndexedDB) mounted and read, and the copy back to it after
// every save and whenever the page is hidden.
Module.arguments = decodeURIComponent((location.hash || "").slice(1)).split(/[\s&]+/).filter(Boolean);
// The canvas fills the page; the game letterboxes its portrait picture in it.
if (Module.arguments.indexOf("--size") < 0)
  Module.arguments.push("--size", Math.max(180, innerWidth) + "x" + Math.max(320, innerHeight));
// The storage is read while the program compiles and the content unpacks (the
// first steps that may run once the file system exists), not after them.
Module.preInit = Module.preInit || [];
Module.preInit.push(function () {
  FS.mkdir("/save");
  Module.sdStorageOk = false;
  // A browser without IndexedDB (or one that refuses it) plays without saves.
  if (typeof indexedDB === "undefined" || !indexedDB) return;
  try {
    FS.mount(IDBFS, {}, "/save");
  } catch (e) {
    return;
  }
  addRunDependency("save");
  FS.syncfs(true, function (err) {
    Module.sdStorageOk = !err;
    if (err) console.warn("streamer-days: the browser's storage cannot be read: " + err);
    removeRunDependency("save");
  });
});

// One copy to IndexedDB at a time; a save made meanwhile is copied after it.
(function () {
  var busy = false, again = false;
  Module.sdSyncs = 0;
  Module.sdSync = function () {
    if (!Module.sdStorageOk) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        console.error("streamer-days: the save could not be kept by the browser: " + err);
        Module.sdStorageOk = false;
        Module._sd_storage_failed();
        return;
      }
      if (again) {
        again = false;
        Module.sdSync();
      } else {
        Module.sdSyncs++;  // copies that left nothing behind them (tests wait for these)
      }
    });
  };
  // Phones end hidden pages without unloading them.
  function hide() {
    if (!Module.calledRun) return;
    Module._sd_flush();
    Module.sdSync();
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") hide();
  });
  window.addEventListener("pagehide", hide);
})();

// For test pilots: where the object at `path` takes a tap, in the page's CSS
// pixels (null while nothing there takes one), and the game's state.
Module.sdLocate = function (path) {
  var at = Module._malloc(8);
  var ok = Module.ccall("sd_locate", "number", ["string", "number"], [path, at]);
  var x = HEAPF32[at >> 2], y = HEAPF32[(at >> 2) + 1];
  Module._free(at);
  if (!ok) return null;
  // The 360 x 640 canvas is letterboxed in the page's canvas element.
  var r = Module.canvas.getBoundingClientRect();
  var s = Math.min(r.width / 360, r.height / 640);
  return { x: r.left + (r.width - 360 * s) / 2 + x * s, y: r.top + (r.height - 640 * s) / 2 + (640 - y) * s };
};
Module.sdActive = function (path) {
  return Module.ccall("sd_active", "number", ["string"], [path]) === 1;
};
Module.sdState = function () {
  return JSON.parse(UTF8ToString(Module._sd_state()));
};
