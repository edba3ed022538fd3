// The web build in headless Chromium: the tour played through runScript against the
// desktop's, real touches through the DevTools protocol, stored settings across a reload,
// sound reaching the output after the first tap, a lost WebGL context, and runScript's
// answers to a bad script. Every page must get through without a console error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { compare, dataUrlBytes, decodePng } from './png.mjs';
import {
  dumpNow, kSalonButton, kSpaButton, kSplashPlay, kTitlePlay, launch, openPage, runNative, runScript, serve, sourceRoot, touchscreen, waitForGame,
} from './harness.mjs';

const kActivities = ['CAT_hair_salon', 'Spa', 'DressUp', 'MakeUp'];
const kStrands = 178;  // the salon cat's hair

// The tour with a dump beside every screenshot, so that each picture's scene can be compared too.
function tourWithDumps() {
  const text = readFileSync(path.join(sourceRoot, 'desktop/tour.script'), 'utf8');
  return text.replace(/^screenshot (\S+)\.png$/gm, 'screenshot $1.png\ndump $1.json');
}

// Polls the page's dump until `done(dump)` holds; the last dump.
async function dumpUntil(page, done, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  let dump;
  while (Date.now() < until) {
    dump = await dumpNow(page);
    if (done(dump)) return dump;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what}: still at ${dump && dump.scene} after ${timeoutMs} ms`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Until the page's own frames have played `seconds` of game time from `dump`'s (a slow
// machine draws fewer frames a second; the game's time is what animations follow).
const playFor = (page, dump, seconds, what) => dumpUntil(page, (d) => d.time >= dump.time + seconds, what, 10000 + seconds * 4000);
const pictureOf = (url) => decodePng(dataUrlBytes(url));

// Before the page's scripts: every node connected to a context's destination is also
// connected to an analyser, which window.__tbLoudest() reads (the loudest sample heard).
function tapTheOutput() {
  const connect = AudioNode.prototype.connect;
  const analysers = new Map();
  AudioNode.prototype.connect = function (target, ...rest) {
    const out = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      let a = analysers.get(target.context);
      if (!a) {
        a = target.context.createAnalyser();
        a.fftSize = 2048;
        analysers.set(target.context, a);
      }
      connect.call(this, a);
    }
    return out;
  };
  const buf = new Float32Array(2048);
  let loudest = 0;
  setInterval(() => {
    for (const a of analysers.values()) {
      a.getFloatTimeDomainData(buf);
      for (const v of buf) loudest = Math.max(loudest, Math.abs(v));
    }
  }, 20);
  window.__tbLoudest = () => loudest;
  window.__tbAudioStates = () => [...analysers.keys()].map((c) => c.state);
}

// Before the web build is in the tree there is nothing to open.
const noWebBuild = !existsSync(path.join(sourceRoot, 'web/CMakeLists.txt')) && 'the tree has no web build';

test('the web build in headless Chromium', { timeout: 600000, skip: noWebBuild }, async (t) => {
  const server = await serve();
  const chrome = await launch();
  t.after(async () => {
    await chrome.close();
    await server.close();
  });
  const open = (options) => openPage(chrome.browser, server.url, options);

  await t.test('the tour through runScript gives the desktop tour\'s pictures and scenes', async (st) => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'tb-tour-'));
    t.after(() => rmSync(dir, { recursive: true, force: true }));
    const script = path.join(dir, 'tour.script');
    writeFileSync(script, tourWithDumps());
    runNative(script, path.join(dir, 'native'));

    const { page, errors } = await open();
    const web = await runScript(page, tourWithDumps(), { seed: 1, lang: 'en' });
    assert.equal(web.status, 0, web.error);
    const names = [...tourWithDumps().matchAll(/^screenshot (\S+)\.png$/gm)].map((m) => m[1]);
    assert.deepEqual(Object.keys(web.screenshots).sort(), names.map((n) => `${n}.png`).sort());
    for (const name of names) {
      const nativeDump = JSON.parse(readFileSync(path.join(dir, 'native', `${name}.json`), 'utf8'));
      const webDump = web.dumps[`${name}.json`];
      assert.equal(webDump.scene, nativeDump.scene, name);
      assert.deepEqual(webDump.frame, nativeDump.frame, name);
      const d = compare(pictureOf(web.screenshots[`${name}.png`]), decodePng(readFileSync(path.join(dir, 'native', `${name}.png`))));
      // Particles are placed by random draws and float sums that WebAssembly and the native
      // build need not make alike: where the scene has some, their sparkles are left out
      // (the pixels far off), as long as they are few.
      const sparkles = nativeDump.nodes.some((n) => n.kind === 'ParticleSystem' && n.visible);
      st.diagnostic(`${name}: mean difference ${d.meanDifference.toFixed(3)}, ${(d.farShare * 100).toFixed(3)} % far off${sparkles ? ' (sparkles)' : ''}`);
      if (sparkles) {
        assert.ok(d.farShare <= 0.005, `${name}: ${(d.farShare * 100).toFixed(2)} % of the pixels far off`);
        assert.ok(d.nearMeanDifference <= 2, `${name}: mean difference ${d.nearMeanDifference.toFixed(2)} beside the sparkles`);
      } else {
        assert.ok(d.meanDifference <= 2, `${name}: mean difference ${d.meanDifference.toFixed(2)}`);
      }
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('real touches play the title, the selection and a salon stroke', async () => {
    const { page, errors } = await open();
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);
    const title = await dumpUntil(page, (d) => d.scene === 'HelloWorld', 'the splash\'s play image');
    await playFor(page, title, 1.6, 'the play button dropping in');
    await finger.tap(kTitlePlay);
    const selection = await dumpUntil(page, (d) => d.scene === 'LavelScreen', 'the title\'s play button');
    await playFor(page, selection, 1, 'the activity buttons popping up');
    await finger.tap(kSalonButton);
    const salon = await dumpUntil(page, (d) => d.scene === 'CAT_hair_salon', 'the salon button');
    await playFor(page, salon, 2.6, 'the panel coming to rest');  // touches count from 2.5 s on
    const blown = (d) => d.nodes.filter((n) => (n.image || '').startsWith('hair_blow_animation')).length;
    assert.equal(blown(await dumpNow(page)), 0);
    await finger.tap([571, 170]);  // the dryer
    await finger.stroke([500, 900], [520, 900], 10);
    const after = blown(await dumpNow(page));
    assert.ok(after >= kStrands / 2, `the dryer blew ${after} of the ${kStrands} strands`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('two fingers on two activity buttons open one scene', async () => {
    const { page, errors } = await open();
    const played = await runScript(page, `tap ${kSplashPlay.join(' ')}\nwait 1.5\ntap ${kTitlePlay.join(' ')}\nwait 1`);
    assert.equal(played.status, 0, played.error);
    const finger = await touchscreen(page);
    await finger.tap(kSalonButton, kSpaButton);
    const opened = await dumpUntil(page, (d) => kActivities.includes(d.scene), 'two activity buttons');
    assert.equal((await playFor(page, opened, 1, 'the scene opened')).scene, opened.scene, 'a second scene followed the first');
    const back = await runScript(page, 'back\nwait 1\ndump d.json');
    assert.equal(back.dumps['d.json'].scene, 'LavelScreen', 'one back key returns to the selection');
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('while a script plays, the page\'s own touches do not reach the game', async () => {
    const { page, errors } = await open();
    const finger = await touchscreen(page);
    // Screenshots take the page's time (a draw, a read-back, a PNG each): the tap falls within.
    await page.evaluate(() => { window.__tbRun = window.tobbelmere.runScript('screenshot s.png\nframes 1\n'.repeat(80) + 'dump d.json'); });
    const playing = () => page.evaluate(() => Module._tb_automation_running() === 1);
    await page.waitForFunction(() => Module._tb_automation_running() === 1);
    await finger.tap(kSplashPlay);  // would open the title
    assert.ok(await playing(), 'the script was still playing when the finger lifted');
    const r = await page.evaluate(() => window.__tbRun);
    assert.equal(r.dumps['d.json'].scene, 'SplashActivity');
    const later = await playFor(page, r.dumps['d.json'], 1, 'the page\'s own frames');
    assert.equal(later.scene, 'SplashActivity', 'the tap was not kept for later either');
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('stored settings survive a reload', async () => {
    const { page, context, errors } = await open();
    // The in-app language (stored, read at launch) and a host's flag.
    const set = await runScript(page, 'setting IsLocalAppLanguage bool true\nsetting MyMultiLanguageID int 3\nsetting isAdColonyAdAvailable bool true');
    assert.equal(set.status, 0, set.error);
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page);
    const d = await dumpNow(page);
    assert.equal(d.settings.IsLocalAppLanguage, true);
    assert.equal(d.settings.MyMultiLanguageID, 3);
    assert.equal(d.settings.isAdColonyAdAvailable, true);
    assert.equal(d.globals.LanguageID, 3, 'the stored language was taken at launch');
    // Another page of the same site sees them too; a fresh site's storage does not.
    const other = await open({ context });
    assert.equal((await dumpNow(other.page)).settings.MyMultiLanguageID, 3);
    const fresh = await open();
    assert.equal((await dumpNow(fresh.page)).settings.MyMultiLanguageID, undefined);
    assert.deepEqual([...errors, ...other.errors, ...fresh.errors], []);
    await Promise.all([page.close(), other.page.close(), fresh.page.close()]);
  });

  await t.test('after the first tap, sound reaches the output', async () => {
    const { page, errors } = await open({ beforeLoad: tapTheOutput });
    await sleep(500);
    assert.equal(await page.evaluate(() => window.__tbLoudest()), 0, 'no sound before a tap');
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);  // the title's music and its spoken name
    await page.waitForFunction(() => window.__tbLoudest() > 0.001, { timeout: 8000 }).catch(() => {});
    const loudest = await page.evaluate(() => window.__tbLoudest());
    assert.ok(loudest > 0.001, `the loudest sample heard is ${loudest} (contexts: ${await page.evaluate(() => window.__tbAudioStates().join(', '))})`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('a lost WebGL context comes back with the same picture', async () => {
    const { page, errors } = await open();
    const shot = 'screenshot s.png';
    // The activity selection: its buttons and picture stand still once they have popped up.
    const before = await runScript(page, `tap ${kSplashPlay.join(' ')}\nwait 1.5\ntap ${kTitlePlay.join(' ')}\nwait 1\n${shot}\ndump d.json`);
    assert.equal(before.dumps['d.json'].scene, 'LavelScreen');
    assert.equal(before.status, 0, before.error);
    const lost = await page.evaluate(async () => {
      const canvas = document.querySelector('canvas');
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      const ext = gl.getExtension('WEBGL_lose_context');
      const restored = new Promise((r) => canvas.addEventListener('webglcontextrestored', r, { once: true }));
      ext.loseContext();
      await new Promise((r) => setTimeout(r, 200));
      ext.restoreContext();
      await restored;
      await new Promise((r) => setTimeout(r, 500));  // frames drawn on the new context
      return gl.isContextLost();
    });
    assert.equal(lost, false);
    const after = await runScript(page, shot);
    assert.equal(after.status, 0, after.error);
    const d = compare(pictureOf(before.screenshots['s.png']), pictureOf(after.screenshots['s.png']));
    assert.ok(d.meanDifference <= 0.5, `mean difference ${d.meanDifference.toFixed(2)} after the context came back`);
    assert.deepEqual(errors.filter((e) => !/CONTEXT_LOST_WEBGL/.test(e)), []);
    await page.close();
  });

  await t.test('runScript answers as --script does', async () => {
    const { page, errors } = await open();
    const cases = [
      // [what, script, options, status, error pattern, screenshots, dumps]
      ['a line that does not parse', 'wait 1\ntapp 1 2', {}, 2, /^script:2: unknown command 'tapp'/, [], []],
      ['an empty script', '', {}, 0, /^$/, [], []],
      ['what it writes, under the paths it gave', 'screenshot a/b.png\ndump /abs/d.json\nmemory m.json\ndump a/b.png.json', {}, 0, /^$/,
        ['a/b.png'], ['/abs/d.json', 'a/b.png.json', 'm.json']],
      ['a path written twice keeps its last content', 'dump d.json\nwait 1\ndump d.json', {}, 0, /^$/, [], ['d.json']],
      ['quit ends the run early', 'dump a.json\nquit\ndump b.json', {}, 0, /^$/, [], ['a.json']],
    ];
    for (const [what, script, options, status, error, shots, dumps] of cases) {
      const r = await runScript(page, script, options);
      assert.equal(r.status, status, what);
      assert.match(r.error, error, what);
      assert.deepEqual(Object.keys(r.screenshots).sort(), shots, what);
      assert.deepEqual(Object.keys(r.dumps).sort(), dumps, what);
    }
    const twice = await runScript(page, 'dump d.json\nwait 1\ndump e.json\ndump d.json');
    assert.equal(twice.dumps['d.json'].time, twice.dumps['e.json'].time, 'the second dump is kept');
    const badOptions = [[{ seed: -1 }], [{ seed: 1.5 }], [{ seed: '18446744073709551616' }], [{ lang: 'english' }], [{ lang: 3 }]];
    for (const [options] of badOptions)
      await assert.rejects(runScript(page, 'frames 1', options), /runScript: /, JSON.stringify(options));
    // One run at a time: a second while the first plays is refused, the first goes on.
    const both = await page.evaluate(async () => {
      const first = window.tobbelmere.runScript('wait 2\ndump d.json');
      const second = await window.tobbelmere.runScript('frames 1').then(() => 'ran', (e) => e.message);
      return { second, first: (await first).status };
    });
    assert.deepEqual(both, { second: 'runScript: a script is playing already', first: 0 });
    assert.deepEqual(errors, []);
    await page.close();
  });
});
