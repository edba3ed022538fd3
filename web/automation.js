// The page's automation, the web's --script: window.tobbelmere.runScript(text, {seed, lang})
// plays a script of the runner's script language (docs/scripting.md) from the state the
// page is in and resolves to {status, error, screenshots: {path: data URL}, dumps: {path: object}}.
// Linked into the game's module as a post-js, beside web/Automation.cpp, whose calls it makes;
// it keeps to the JavaScript the build's minifier reads.
(function () {
  var kSliceMs = 40;  // game work between two turns of the page's own event loop

  // A turn of the event loop that, unlike a timer, a hidden page does not hold back.
  var channel = new MessageChannel();
  var waiting = [];
  channel.port1.onmessage = function () { waiting.shift()(); };
  function nextTurn() {
    return new Promise(function (resolve) { waiting.push(resolve); channel.port2.postMessage(0); });
  }

  function sleep(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  // Until the runtime runs, the game shows its first scene and the page has every file the
  // game may open (the page fetches most of them after the first frame; a scene opened
  // before its files are in could not be built).
  function filesIn() { return typeof Module['tbLoaded'] !== 'function' || Module['tbLoaded'](); }
  async function gameReady() {
    while (!runtimeInitialized || !Module['_tb_automation_ready']() || !filesIn()) await sleep(10);
  }

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function checkOptions(options) {
    var seed = options.seed, lang = options.lang;
    if (seed !== undefined && seed !== null) {
      if (typeof seed === 'number' && Number.isSafeInteger(seed) && seed >= 0) seed = String(seed);
      else if (typeof seed === 'bigint') seed = seed.toString();
      if (!(typeof seed === 'string' && /^[0-9]{1,20}$/.test(seed) && (seed.length < 20 || seed <= '18446744073709551615')))
        throw new TypeError('runScript: seed must be a whole number from 0 to 2^64 - 1');
    } else {
      seed = '';
    }
    if (lang !== undefined && lang !== null) {
      if (typeof lang !== 'string' || !/^[A-Za-z]{2}$/.test(lang)) throw new TypeError('runScript: lang must be a two-letter language code');
    } else {
      lang = '';
    }
    return { seed: seed, lang: lang };
  }

  var busy = false;

  async function runScript(text, options) {
    if (typeof text !== 'string') throw new TypeError('runScript: the script must be a string');
    var checked = checkOptions(options || {});
    if (busy) throw new Error('runScript: a script is playing already');
    busy = true;
    try {
      await gameReady();
      var started = ccall('tb_automation_begin', 'number', ['string', 'string', 'string'], [text, checked.seed, checked.lang]);
      if (started) {
        while (Module['_tb_automation_step'](kSliceMs)) await nextTurn();
      }
      var result = JSON.parse(UTF8ToString(Module['_tb_automation_result']()));
      var out = { status: result.status, error: result.error, screenshots: {}, dumps: {} };
      var decoder = new TextDecoder();
      result.outputs.forEach(function (o) {
        var bytes = FS.readFile(o.file);
        if (o.picture) out.screenshots[o.key] = 'data:image/png;base64,' + base64(bytes);
        else out.dumps[o.key] = JSON.parse(decoder.decode(bytes));
      });
      return out;
    } finally {
      Module['_tb_automation_end']();
      busy = false;
    }
  }

  var api = (typeof window !== 'undefined' ? window : globalThis);
  api.tobbelmere = api.tobbelmere || {};
  api.tobbelmere.runScript = runScript;
})();
