// The page's side of the web platform layer (web/Platform.h), put in front of the module
// (--pre-js): the canvas's layout, touches, the back key and the browser's history, the
// page's visibility, the resources, the settings' storage, the Web Audio player and the
// service worker. It keeps to the JavaScript the build's minifier reads.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loadingBar = document.getElementById('loading');
  var messageBox = document.getElementById('message');
  Module['canvas'] = canvas;

  function say(text) { console.log('Tobbelmere: ' + text); }
  function showMessage(text) {
    if (!messageBox) return;
    messageBox.textContent = text;
    messageBox.hidden = false;
  }
  function ready() { return typeof runtimeInitialized !== 'undefined' && runtimeInitialized && !!Module['_tb_web_touch']; }

  // ---- Configuration -------------------------------------------------------------------

  Module['tbConfig'] = function (name) {
    if (name === 'language') return (navigator.languages && navigator.languages[0]) || navigator.language || '';
    if (name === 'reportEndpoint') {
      var meta = document.querySelector('meta[name="tobbelmere-report-endpoint"]');
      return (meta && meta.content) || '';
    }
    return '';
  };

  // ---- Settings: the store's text in localStorage (web/BrowserSettingsStore.h) ----------
  // get: {status: 0 stored, 1 nothing stored, 2 storage unavailable; text}; set: null or why not.

  Module['tbStorage'] = {
    get: function (key) {
      try {
        var text = window.localStorage.getItem(key);
        return text === null ? { status: 1, text: null } : { status: 0, text: text };
      } catch (e) {
        return { status: 2, text: String(e && e.message || e) };
      }
    },
    set: function (key, text) {
      try { window.localStorage.setItem(key, text); return null; } catch (e) { return String(e && e.message || e); }
    },
  };

  // ---- Canvas layout: the largest 3:4 rectangle in the window, centred ------------------

  var layoutSize = { css: [0, 0], px: [0, 0] };
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.max(1, Math.floor(Math.min(vw, vh * 3 / 4))), h = Math.max(1, Math.floor(w * 4 / 3));
    if (h > vh) { h = Math.max(1, Math.floor(vh)); w = Math.max(1, Math.floor(h * 3 / 4)); }
    var ratio = window.devicePixelRatio || 1;
    var pw = Math.round(w * ratio), ph = Math.round(h * ratio);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((vw - w) / 2) + 'px';
    canvas.style.top = Math.floor((vh - h) / 2) + 'px';
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
    var changed = layoutSize.css[0] !== w || layoutSize.css[1] !== h || layoutSize.px[0] !== pw || layoutSize.px[1] !== ph;
    layoutSize = { css: [w, h], px: [pw, ph] };
    if (changed && ready()) Module['_tb_web_resize'](w, h, pw, ph);
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  // A window moved to a screen of another pixel ratio.
  (function watchRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var onChange = function () { layout(); watchRatio(); };
    if (query.addEventListener) query.addEventListener('change', onChange, { once: true });
  })();

  // ---- Resources: scene by scene ---------------------------------------------------------
  // files.json (web/site.mjs) lists every file with its size, the files the splash and the
  // title need (fetched while the module compiles, before the first frame) and the scenes in
  // the order a child meets them with the files each opens, and the packs that hold them.
  // After the first frame the other packs follow in that order, then the sounds. A scene's touches wait while the files of
  // the scenes it leads to are still on their way: the progress bar shows meanwhile, and the
  // touches reach the game once they are here.

  var files = {};        // name -> bytes, of every resource the site has
  var scenes = { order: [], files: {} };
  var packs = [];        // the first scenes' files, each later scene's, the rest (no sounds)
  var inFs = {};         // name -> true once written to the file system (or given up on)
  var early = {};        // name -> bytes fetched before the file system existed
  var backgroundDone = false;
  var kResourceDir = '/res';
  var kConcurrent = 2;  // packs at a time (a pack is up to about 1 MB)
  var kTries = 3;
  var kLeadsToNextOnly = 2;  // the splash leads only to the title, the title to the selection
  var kSound = /\.(mp3|m4a|ogg|wav)$/i;

  function resourceUrl(name) { return 'res/' + name.split('/').map(encodeURIComponent).join('/'); }

  // The bytes at `url`, tried a few times over a failing network.
  function fetchUrl(url, tries) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) { return new Uint8Array(buffer); }, function (error) {
      if (tries <= 1) throw error;
      return new Promise(function (resolve) { setTimeout(resolve, 500); }).then(function () { return fetchUrl(url, tries - 1); });
    });
  }
  function fetchBytes(name, tries) { return fetchUrl(resourceUrl(name), tries); }
  // A pack's files (web/site.mjs): each one's bytes to `each(name, bytes)`.
  function fetchPack(pack, tries, each) {
    return fetchUrl(pack.url, tries).then(function (bytes) {
      pack.files.forEach(function (f) { each(f[0], bytes.subarray(f[1], f[1] + f[2])); });
    });
  }

  function writeResource(name, bytes) {
    if (inFs[name]) return;
    var slash = name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(kResourceDir + '/' + name.slice(0, slash));
    FS.writeFile(kResourceDir + '/' + name, bytes);
    inFs[name] = true;
  }

  var startPromise = fetch('files.json').then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.json();
  }).then(function (list) {
    list.files.forEach(function (f) { files[f[0]] = f[1]; });
    scenes = list.scenes;
    packs = list.packs;
    return fetchPack(packs[0], kTries, function (name, bytes) { early[name] = bytes; });
  });

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('tb-start-files');
    FS.mkdir(kResourceDir);
    startPromise.then(function () {
      Object.keys(early).forEach(function (name) { writeResource(name, early[name]); });
      early = {};
      removeRunDependency('tb-start-files');
    }, function (error) {
      showMessage('The game cannot be loaded (' + error + '). Check the connection and reload the page.');
    });
  }]);

  // The files a scene's touches wait for: those of the scene after it for the first scenes,
  // every file but the sounds (fetched when played) from the selection on.
  var needsOf = {};
  function needs(scene) {
    if (needsOf[scene]) return needsOf[scene];
    var at = scenes.order.indexOf(scene);
    var out = at >= 0 && at < kLeadsToNextOnly && scenes.order[at + 1] ? scenes.files[scenes.order[at + 1]].slice()
                                                                          : Object.keys(files).filter(function (n) { return !kSound.test(n); });
    return (needsOf[scene] = out);
  }
  function waitingFor(scene) {
    var list = needs(scene), bytes = 0, missing = 0;
    for (var i = 0; i < list.length; ++i) {
      bytes += files[list[i]] || 0;
      if (!inFs[list[i]]) missing += files[list[i]] || 1;
    }
    return { bytes: bytes, missing: missing };
  }
  function sceneNow() { return ready() ? UTF8ToString(Module['_tb_web_scene']()) : ''; }

  var held = [];           // touches that wait for files: [phase, event-like]
  var kMostHeld = 256;     // a long wait keeps the first touches and their ends, not every move
  function holding() {
    if (backgroundDone || !ready()) return false;
    return waitingFor(sceneNow()).missing > 0;
  }
  function showProgress() {
    if (!loadingBar) return;
    var w = waitingFor(sceneNow());
    loadingBar.hidden = !held.length || w.missing === 0;
    loadingBar.firstElementChild.style.width = (w.bytes ? Math.round(100 * (w.bytes - w.missing) / w.bytes) : 100) + '%';
  }
  // A file arrived: held touches go on once the scene has what it waits for.
  function arrived() {
    if (held.length && !holding()) {
      var replay = held;
      held = [];
      replay.forEach(function (h) { deliver(h[0], h[1]); });
    }
    showProgress();
  }

  // After the first frame: every other pack, two at a time, scene by scene, then the sounds.
  function loadTheRest() {
    var queue = packs.slice(1).map(function (pack) { return { pack: pack }; });
    Object.keys(files).filter(function (n) { return kSound.test(n); }).forEach(function (name) { queue.push({ name: name }); });
    var running = 0;
    function next() {
      if (!queue.length) {
        if (!running && !backgroundDone) {
          backgroundDone = true;
          arrived();
          resolveAllHere();
        }
        return;
      }
      var job = queue.shift();
      ++running;
      var done = job.pack ? fetchPack(job.pack, kTries, writeResource) : fetchBytes(job.name, kTries).then(function (bytes) { writeResource(job.name, bytes); });
      done.catch(function (error) {
        var names = job.pack ? job.pack.files.map(function (f) { return f[0]; }) : [job.name];
        say('cannot load ' + (job.pack ? job.pack.url : job.name) + ' (' + error + '); the game goes on without it');
        names.forEach(function (name) { inFs[name] = true; });  // given up on: nothing waits for it any longer
      }).then(function () {
        --running;
        arrived();
        next();
      });
    }
    for (var i = 0; i < kConcurrent; ++i) next();
  }

  var resolveAllHere;
  var allHere = new Promise(function (resolve) { resolveAllHere = resolve; });
  // Every file here (or given up on); for the page's automation and tests.
  Module['tbResourcesLoaded'] = function () { return allHere; };
  Module['tbLoaded'] = function () { return backgroundDone; };
  Module['tbFirstFrame'] = function () {
    loadTheRest();
    registerServiceWorker();
  };
  Module['tbHasResource'] = function (name) { return Object.prototype.hasOwnProperty.call(files, name); };

  // ---- Touches: pointer events, every finger its own id, the mouse finger 0 -------------

  var fingers = {};  // pointerId -> the game's finger id
  function fingerFor(e) {
    if (e.pointerType === 'mouse') return 0;
    var used = {};
    Object.keys(fingers).forEach(function (k) { used[fingers[k]] = true; });
    var id = 1;
    while (used[id]) ++id;
    return id;
  }
  // A touch to the game, or to the queue while the scene waits for files (a finger's whole
  // touch waits once its start did, so that the game sees it in order).
  function deliver(phase, t) {
    Module['_tb_web_touch'](phase, t.id, t.x, t.y);
  }
  function send(phase, e) {
    var id = fingers[e.pointerId];
    if (id === undefined) return;
    var rect = canvas.getBoundingClientRect();
    var t = { id: id, x: e.clientX - rect.left, y: e.clientY - rect.top };
    if (phase >= 2) delete fingers[e.pointerId];
    if (held.length || (phase === 0 && holding())) {
      if (held.length < kMostHeld || phase !== 1) held.push([phase, t]);
      showProgress();
      return;
    }
    deliver(phase, t);
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    firstGesture();
    if (!ready() || fingers[e.pointerId] !== undefined) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    fingers[e.pointerId] = fingerFor(e);
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a pointer already gone */ }
    send(0, e);
  });
  canvas.addEventListener('pointermove', function (e) { if (ready()) send(1, e); });
  canvas.addEventListener('pointerup', function (e) { if (ready()) send(2, e); });
  canvas.addEventListener('pointercancel', function (e) { if (ready()) send(3, e); });
  canvas.addEventListener('lostpointercapture', function (e) { if (ready()) send(3, e); });
  // No scrolling, pinch zoom, long-press menu, text selection or double-tap zoom.
  var quiet = function (e) { e.preventDefault(); };
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'gesturechange', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, quiet);
  });
  document.addEventListener('touchmove', quiet, { passive: false });
  document.addEventListener('touchstart', function (e) { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- The back key: Escape and the browser's Back --------------------------------------
  // While the game runs the page keeps one history entry of its own on top, so that the
  // browser's Back reaches the game as its back key; when the game asks to leave (the back
  // key at its root), the page goes back past its own entry.

  var armed = false;
  function arm() {
    if (armed) return;
    history.pushState({ tobbelmere: 1 }, '');
    armed = true;
  }
  function back(fromHistory) {
    if (!ready()) return;
    Module['_tb_web_back']();
    if (Module['_tb_web_take_leave_request']()) {
      if (fromHistory) history.back();
      else if (armed) history.go(-2);
      else history.back();
      return;
    }
    if (fromHistory) arm();
  }
  window.addEventListener('popstate', function () {
    armed = false;
    back(true);
  });
  document.addEventListener('keydown', function (e) {
    firstGesture();
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      if (!e.repeat) back(false);
    }
  });

  // ---- Visibility: background and foreground --------------------------------------------

  function visibility() {
    var hidden = document.visibilityState === 'hidden';
    if (ready()) Module['_tb_web_hidden'](hidden ? 1 : 0);
    audio.pageHidden(hidden);
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () { if (ready()) Module['_tb_web_hidden'](1); audio.pageHidden(true); });
  window.addEventListener('pageshow', function () { if (document.visibilityState !== 'hidden') visibility(); });

  // The first touch or key: the audio context may start now, and the history entry be made.
  function firstGesture() {
    audio.unlock();
    if (ready()) arm();
  }

  // ---- Sound: Web Audio ------------------------------------------------------------------
  // Operations as web/WebAudio.cpp numbers them.
  var kPlay = 0, kStop = 1, kPause = 2, kResume = 3, kRewind = 4, kPauseAll = 5, kResumeAll = 6, kStopAll = 7;
  var kLateMs = 250;  // an effect whose sound is decoded later than this after its call is not played

  var audio = (function () {
    var ctx = null, musicGain = null, effectsGain = null;
    var volumes = { music: 1, effects: 1 };
    var sounds = {};   // name -> {buffer, failed, waiting: [fn]}
    var music = null;  // {name, loop, state: 'playing'|'paused'|'stopped', offset, source, startedAt, ended}
    var effects = {};  // id -> the same fields, and `asked`
    var unlocked = false, hidden = false;

    function context() {
      if (ctx) return ctx;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try { ctx = new Context(); } catch (e) { say('no sound: ' + e); return null; }
      musicGain = ctx.createGain();
      effectsGain = ctx.createGain();
      musicGain.gain.value = volumes.music;
      effectsGain.gain.value = volumes.effects;
      musicGain.connect(ctx.destination);
      effectsGain.connect(ctx.destination);
      return ctx;
    }
    function sound(name) { return sounds[name] || (sounds[name] = { buffer: null, failed: false, waiting: [] }); }
    function decoded(name, buffer) {
      var s = sound(name), w = s.waiting;
      s.buffer = buffer;
      s.waiting = [];
      w.forEach(function (fn) { fn(); });
    }
    function failed(name, why) {
      var s = sound(name);
      s.failed = true;
      s.waiting = [];
      say('cannot play sound ' + name + ' (' + why + ')');
    }
    function decode(name, bytes) {
      var c = context();
      sound(name);
      if (!c) return failed(name, 'no Web Audio');
      try {
        var p = c.decodeAudioData(bytes.buffer, function (b) { decoded(name, b); }, function (e) { failed(name, e || 'cannot decode'); });
        if (p && p.catch) p.catch(function () { /* told through the failure call-back */ });
      } catch (e) { failed(name, e); }
    }
    function whenReady(name, fn) {
      var s = sounds[name];
      if (!s || s.failed) return;
      if (s.buffer) fn(); else s.waiting.push(fn);
    }
    function canPlay() { return ctx && unlocked && !hidden; }

    function start(v, out) {
      var buffer = sounds[v.name] && sounds[v.name].buffer;
      if (!buffer || v.source) return;
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = v.loop;
      src.connect(out);
      var offset = buffer.duration > 0 ? v.offset % buffer.duration : 0;
      src.onended = function () {
        if (v.source !== src) return;
        v.source = null;
        if (!v.loop) { v.ended = true; v.state = 'stopped'; v.offset = 0; if (v.onEnd) v.onEnd(); }
      };
      src.start(0, offset);
      v.source = src;
      v.startedAt = ctx.currentTime - offset;
    }
    function halt(v) {
      if (!v.source) return;
      v.offset = ctx.currentTime - v.startedAt;
      v.source.onended = null;
      try { v.source.stop(); } catch (e) { /* never started */ }
      v.source.disconnect();
      v.source = null;
    }
    function startMusic() {
      if (music && music.state === 'playing' && canPlay()) whenReady(music.name, function () {
        if (music && music.state === 'playing' && canPlay()) start(music, musicGain);
      });
    }

    function setMusic(op, name, loop) {
      if (op === kPlay) {
        if (music) halt(music);
        music = { name: name, loop: loop, state: 'playing', offset: 0, source: null, ended: false };
        startMusic();
      } else if (!music) {
        return;
      } else if (op === kStop) {
        halt(music);
        music.state = 'stopped';
        music.offset = 0;
      } else if (op === kPause) {
        if (music.state !== 'playing') return;
        halt(music);
        music.state = 'paused';
      } else if (op === kResume) {
        if (music.state !== 'paused') return;
        music.state = 'playing';
        startMusic();
      } else if (op === kRewind) {
        halt(music);
        music.offset = 0;
        music.ended = false;
        music.state = 'playing';
        startMusic();
      }
    }

    function startEffect(id) {
      var e = effects[id];
      if (!e || e.state !== 'playing' || !canPlay()) return;
      whenReady(e.name, function () {
        if (effects[id] !== e || e.state !== 'playing' || !canPlay()) return;
        // Late is worse than silent for a short sound; a loop still starts.
        if (!e.loop && e.offset === 0 && performance.now() - e.asked > kLateMs) { delete effects[id]; return; }
        start(e, effectsGain);
      });
    }
    function setEffect(op, id, name, loop) {
      if (op === kPlay) {
        // Before the first touch no sound may start: the effect is not kept to be played late.
        if (!unlocked) return;
        effects[id] = { name: name, loop: loop, state: 'playing', offset: 0, source: null, asked: performance.now(),
                        onEnd: function () { delete effects[id]; } };
        startEffect(id);
        return;
      }
      var ids = op >= kPauseAll ? Object.keys(effects) : [String(id)];
      ids.forEach(function (key) {
        var e = effects[key];
        if (!e) return;
        if (op === kStop || op === kStopAll) { halt(e); delete effects[key]; }
        else if ((op === kPause || op === kPauseAll) && e.state === 'playing') { halt(e); e.state = 'paused'; }
        else if ((op === kResume || op === kResumeAll) && e.state === 'paused') { e.state = 'playing'; e.asked = performance.now(); startEffect(key); }
      });
    }

    return {
      decode: decode,
      // A sound not in the file system yet: fetched from the site (the file list knows it).
      fetchAndDecode: function (name) {
        sound(name);
        fetchBytes(name, kTries).then(function (bytes) { decode(name, bytes); }, function (e) { failed(name, e); });
      },
      forget: function (name) {
        Object.keys(effects).forEach(function (key) { if (effects[key].name === name) { halt(effects[key]); delete effects[key]; } });
        delete sounds[name];
      },
      music: setMusic,
      musicPlaying: function () { return !!music && music.state === 'playing' && !music.ended; },
      effect: setEffect,
      volume: function (isMusic, v) {
        volumes[isMusic ? 'music' : 'effects'] = v;
        var gain = isMusic ? musicGain : effectsGain;
        if (gain) gain.gain.value = v;
      },
      unlock: function () {
        if (unlocked) return;
        var c = context();
        if (!c) return;
        unlocked = true;
        if (c.state !== 'running' && !hidden) c.resume();
        startMusic();
      },
      pageHidden: function (isHidden) {
        if (hidden === isHidden) return;
        hidden = isHidden;
        if (!ctx) return;
        if (hidden) {
          if (music && music.state === 'playing') halt(music);
          Object.keys(effects).forEach(function (key) { if (effects[key].state === 'playing') halt(effects[key]); });
          ctx.suspend();
        } else if (unlocked) {
          ctx.resume();
          startMusic();
          Object.keys(effects).forEach(function (key) { if (effects[key].state === 'playing') { effects[key].asked = performance.now(); startEffect(key); } });
        }
      },
    };
  })();
  Module['tbAudio'] = audio;

  // ---- Offline: the service worker caches the site as it is fetched ---------------------

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) { say('no offline copy (' + e + ')'); });
  }

  Module['onAbort'] = function (what) { showMessage('The game stopped (' + what + '). Reload the page to play again.'); };
  Module['onRuntimeInitialized'] = function () { layout(); };
})();
