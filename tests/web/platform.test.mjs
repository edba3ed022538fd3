// The web platform layer in headless Chromium (web/Platform.h, web/shell/platform.js): the
// canvas's layout, the browser's Back and Escape as the back key, touches that wait for the
// files of the scenes ahead, the game offline after a first visit, and storage the browser
// refuses.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { kSalonButton, kSplashPlay, kTitlePlay, launch, openPage, serve, sourceRoot, touchscreen } from './harness.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const noWebBuild = !existsSync(path.join(sourceRoot, 'web/CMakeLists.txt')) && 'the tree has no web build';

/** The running scene's name, straight from the platform layer (no script, no waiting for files). */
const sceneOf = (page) => page.evaluate(() => (window.runtimeInitialized ? UTF8ToString(Module._tb_web_scene()) : ''));
async function sceneUntil(page, name, timeout = 20000) {
  await page.waitForFunction((n) => window.runtimeInitialized && UTF8ToString(Module._tb_web_scene()) === n, { timeout, polling: 50 }, name);
}
/** A page of a fresh context that records errors and log lines, not yet navigated. */
async function barePage(browser, beforeLoad) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [], logs = [];
  page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
  page.on('console', (m) => {
    logs.push(m.text());
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  return { page, context, errors, logs };
}
const canvasBox = (page) => page.$eval('canvas', (c) => {
  const r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height] };
});

test('the web platform layer in headless Chromium', { timeout: 300000, skip: noWebBuild }, async (t) => {
  const server = await serve();
  const chrome = await launch();
  t.after(async () => {
    await chrome.close();
    await server.close();
  });

  await t.test('the canvas is the largest 3:4 rectangle, centred, at the pixel ratio, laid out again on rotation', async () => {
    const { page, errors } = await openPage(chrome.browser, server.url);
    const cases = [
      { viewport: { width: 1000, height: 600, deviceScaleFactor: 2 }, box: { left: 275, top: 0, width: 450, height: 600 }, pixels: [900, 1200] },
      { viewport: { width: 600, height: 900, deviceScaleFactor: 1 }, box: { left: 0, top: 50, width: 600, height: 800 }, pixels: [600, 800] },
      { viewport: { width: 601, height: 800, deviceScaleFactor: 1.5 }, box: { left: 0, top: 0, width: 600, height: 800 }, pixels: [900, 1200] },
    ];
    for (const c of cases) {
      await page.setViewport(c.viewport);
      await sleep(200);
      const box = await canvasBox(page);
      assert.deepEqual({ left: Math.round(box.left), top: Math.round(box.top), width: box.width, height: box.height }, c.box, JSON.stringify(c.viewport));
      assert.deepEqual(box.pixels, c.pixels, JSON.stringify(c.viewport));
      const frame = (await page.evaluate(() => window.tobbelmere.runScript('dump d.json'))).dumps['d.json'].frame;
      assert.deepEqual(frame, { width: c.box.width, height: c.box.height }, 'touches come in the canvas\'s CSS pixels');
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('Back pages through the game; the back key at the title leaves the page', async () => {
    const { page, context, errors } = await barePage(chrome.browser);
    await page.goto(`${server.url}files.json`);  // a page before the game's in the history
    await page.goto(server.url);
    await sceneUntil(page, 'SplashActivity');
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);
    await sceneUntil(page, 'HelloWorld');
    await page.waitForFunction(() => Module.tbLoaded(), { timeout: 20000 });
    await sleep(1600);
    await finger.tap(kTitlePlay);
    await sceneUntil(page, 'LavelScreen');
    await page.goBack({ waitUntil: 'commit', timeout: 2000 }).catch(() => {});  // a history entry of the page's own
    await sceneUntil(page, 'HelloWorld');
    assert.equal(page.url(), server.url, 'Back stays on the page while the game has a scene to go back to');
    await sleep(1600);
    await finger.tap(kTitlePlay);
    await sceneUntil(page, 'LavelScreen');
    await page.keyboard.press('Escape');
    await sceneUntil(page, 'HelloWorld');
    assert.equal(page.url(), server.url);
    const left = page.waitForNavigation({ timeout: 5000 });
    await page.keyboard.press('Escape');
    await left;
    assert.equal(page.url(), `${server.url}files.json`, 'the back key at the title leaves, as a phone\'s leaves the app');
    assert.deepEqual(errors, []);
    await context.close();
  });

  await t.test('a touch on the title waits for the next scene\'s files, with the progress bar, and then plays', async () => {
    const { page, context, errors } = await barePage(chrome.browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 120000, uploadThroughput: 120000 });
    await page.goto(server.url);
    await sceneUntil(page, 'SplashActivity', 60000);
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);
    await sceneUntil(page, 'HelloWorld');
    await sleep(1000);
    await finger.tap(kTitlePlay);
    await sleep(300);
    assert.equal(await sceneOf(page), 'HelloWorld', 'the selection\'s files are still on their way');
    assert.equal(await page.$eval('#loading', (e) => e.hidden), false, 'the progress bar shows');
    await sceneUntil(page, 'LavelScreen', 60000);  // the held tap, played once they are here
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
    assert.deepEqual(errors, []);
    await context.close();
  });

  await t.test('after a first visit the game plays offline', async () => {
    const { page, context, errors } = await openPage(chrome.browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.tbLoaded && Module.tbLoaded(), { timeout: 30000 });
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);
    await sceneUntil(page, 'HelloWorld');
    await sleep(1600);
    await finger.tap(kTitlePlay);
    await sceneUntil(page, 'LavelScreen');
    await sleep(1000);
    await finger.tap(kSalonButton);
    await sceneUntil(page, 'CAT_hair_salon');
    const d = (await page.evaluate(() => window.tobbelmere.runScript('dump d.json'))).dumps['d.json'];
    assert.ok(d.nodes.some((n) => n.image === 'hair_BACKGROUND.png' && n.width > 0), 'the salon\'s images came from the offline copy');
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)), []);
    await page.close();
  });

  await t.test('the usage report goes out through fetch only to a configured endpoint, and host calls are told once', async () => {
    for (const configured of [false, true]) {
      const { page, context, errors, logs } = await barePage(chrome.browser);
      const reports = [];
      await page.setRequestInterception(true);
      page.on('request', async (request) => {
        const url = new URL(request.url());
        if (url.pathname === '/collect') {
          reports.push(url.searchParams.get('cd'));
          return request.respond({ status: 200, contentType: 'text/plain', body: 'ok' });
        }
        if (configured && url.pathname === '/') {
          // The page as a host that configured an endpoint serves it.
          const html = (await (await fetch(request.url())).text())
            .replace('name="tobbelmere-report-endpoint" content=""', `name="tobbelmere-report-endpoint" content="${server.url}collect"`);
          return request.respond({ status: 200, contentType: 'text/html', body: html });
        }
        return request.continue();
      });
      await page.goto(server.url);
      await sceneUntil(page, 'SplashActivity');
      const finger = await touchscreen(page);
      await finger.tap(kSplashPlay);
      await sceneUntil(page, 'HelloWorld');
      await page.waitForFunction(() => Module.tbLoaded(), { timeout: 20000 });
      for (let i = 0; i < 2; ++i) {
        await sleep(1600);
        await finger.tap(kTitlePlay);
        await sceneUntil(page, 'LavelScreen');
        await page.keyboard.press('Escape');
        await sceneUntil(page, 'HelloWorld');
      }
      await sleep(300);
      // One report per showing of the title (three), each sent anew: none answered from a cache.
      if (configured) assert.deepEqual(reports.filter((r) => r === 'HelloWorld'), ['HelloWorld', 'HelloWorld', 'HelloWorld'], `reports: ${reports.join(', ')}`);
      else assert.deepEqual(reports, [], 'no endpoint, no report');
      const told = logs.filter((l) => /has no host on a web page/.test(l));
      assert.ok(told.length > 0);
      assert.equal(new Set(told).size, told.length, `each host call told once: ${told.join(' | ')}`);
      assert.deepEqual(errors, []);
      await context.close();
    }
  });

  await t.test('a hidden page is the game in the background: its music holds and comes back', async () => {
    const { page, context, errors } = await barePage(chrome.browser);
    await page.goto(server.url);
    await sceneUntil(page, 'SplashActivity');
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);  // the first touch: sound may start, the title's music does
    await sceneUntil(page, 'HelloWorld');
    const state = () => page.evaluate(() => ({ playing: Module.tbAudio.musicPlaying() }));
    await page.waitForFunction(() => Module.tbAudio.musicPlaying(), { timeout: 5000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    assert.deepEqual(await state(), { playing: false }, 'the game held its music');
    await setHidden(false);
    assert.deepEqual(await state(), { playing: true }, 'and lets it go on');
    await sleep(1600);
    await finger.tap(kTitlePlay);  // touches reach the game again
    await sceneUntil(page, 'LavelScreen');
    assert.deepEqual(errors, []);
    await context.close();
  });

  await t.test('storage the browser refuses keeps the defaults, says so once and stops nothing', async () => {
    const { page, context, errors, logs } = await barePage(chrome.browser, () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.tobbelmere && window.runtimeInitialized, { timeout: 30000 });
    const r = await page.evaluate(() => window.tobbelmere.runScript('setting MyMultiLanguageID int 3\ndump d.json'));
    assert.equal(r.status, 0, r.error);
    const finger = await touchscreen(page);
    await finger.tap(kSplashPlay);
    await sceneUntil(page, 'HelloWorld');
    assert.equal(r.dumps['d.json'].settings.MyMultiLanguageID, 3, 'kept in memory for the visit');
    const told = logs.filter((l) => /insecure/.test(l));
    assert.equal(told.length, 1, `told once: ${told.join(' | ')}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
