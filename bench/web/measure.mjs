// The web build's goals, measured in headless Chromium (WebGL on SwiftShader) against the
// page served from the loopback address as a static host sends it (web/serve.mjs):
//   - the bytes transferred before the splash's first frame (the DevTools protocol's
//     encodedDataLength of every response finished by then: headers and gzipped bodies);
//   - the time from navigation to that first frame;
//   - the WebAssembly memory after the tour (memory only grows: the tour's peak);
//   - the frames a second the page's own loop holds on the title and in the salon, and the
//     main thread's script time a frame there (what the game's work takes of each frame).
// A cold load: a fresh profile, no cache, no service worker yet.
//
//   node bench/web/measure.mjs            (after web/serve --build-only; prints JSON)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, openPage, runScript, serve, sourceRoot, touchscreen } from '../../tests/web/harness.mjs';

const kLoads = 3;           // cold loads measured; the median is reported
const kFpsSeconds = 5;

// Before the page's scripts: a performance mark when the game draws its first frame (the
// platform layer's tbFirstFrame call, caught as the page's script assigns it).
function markFirstFrame() {
  const module = window.Module = window.Module || {};
  let handler;
  Object.defineProperty(module, 'tbFirstFrame', {
    configurable: true,
    set(f) { handler = f; },
    get() {
      return function () {
        performance.mark('tb-first-frame');
        return handler && handler.apply(this, arguments);
      };
    },
  });
}

async function coldLoad(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const finished = [];
  let navigationStart = null;
  cdp.on('Network.requestWillBeSent', (e) => { if (navigationStart === null && e.type === 'Document') navigationStart = e.timestamp; });
  cdp.on('Network.loadingFinished', (e) => finished.push({ id: e.requestId, at: e.timestamp, bytes: e.encodedDataLength }));
  const urls = new Map();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
  await page.evaluateOnNewDocument(markFirstFrame);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('tb-first-frame').length > 0, { timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => performance.getEntriesByName('tb-first-frame')[0].startTime);
  const cutoff = navigationStart + firstFrameMs / 1000;
  const before = finished.filter((f) => f.at <= cutoff);
  const result = {
    firstFrameMs,
    bytesBeforeFirstFrame: before.reduce((s, f) => s + f.bytes, 0),
    files: before.map((f) => [path.basename(new URL(urls.get(f.id) || url).pathname) || '/', f.bytes]),
  };
  await context.close();
  return result;
}

// Frames the page's own loop draws in `seconds`, and the main thread's script time a frame.
async function framesASecond(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const scriptBefore = await metric('ScriptDuration');
  const taskBefore = await metric('TaskDuration');
  const frames = await page.evaluate((s) => new Promise((resolve) => {
    let n = 0;
    const until = performance.now() + s * 1000;
    const tick = () => { ++n; if (performance.now() < until) requestAnimationFrame(tick); else resolve(n); };
    requestAnimationFrame(tick);
  }), seconds);
  const script = (await metric('ScriptDuration')) - scriptBefore;
  const task = (await metric('TaskDuration')) - taskBefore;
  return { fps: frames / seconds, scriptMsPerFrame: (script * 1000) / frames, taskMsPerFrame: (task * 1000) / frames };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve();
const chrome = await launch();
try {
  const loads = [];
  for (let i = 0; i < kLoads; ++i) loads.push(await coldLoad(chrome.browser, server.url));
  const out = {
    firstFrameMs: median(loads.map((l) => l.firstFrameMs)),
    bytesBeforeFirstFrame: median(loads.map((l) => l.bytesBeforeFirstFrame)),
    filesBeforeFirstFrame: loads[0].files,
  };

  // The tour's peak of WebAssembly memory.
  {
    const { page } = await openPage(chrome.browser, server.url);
    const tour = readFileSync(path.join(sourceRoot, 'desktop/tour.script'), 'utf8');
    const start = Date.now();
    const r = await runScript(page, tour, { seed: 1, lang: 'en' });
    out.tourSeconds = (Date.now() - start) / 1000;
    out.tourStatus = r.status;
    out.wasmMemoryAfterTourBytes = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
    await page.close();
  }

  // Frames a second on the title and in the salon, played by the page's own loop.
  {
    const { page } = await openPage(chrome.browser, server.url);
    await runScript(page, 'tap 398 177\nwait 2');
    out.title = await framesASecond(page, kFpsSeconds);
    await runScript(page, 'tap 384 363\nwait 1\ntap 570 290\nwait 3');
    out.salon = await framesASecond(page, kFpsSeconds);
    // The dryer over the head, its blow loops running while it is held there.
    const finger = await touchscreen(page);
    await finger.tap([571, 170]);
    const stroke = finger.stroke([500, 900], [520, 900], 120);
    out.salonDrying = await framesASecond(page, 2);
    await stroke;
    await page.close();
  }
  console.log(JSON.stringify(out, null, 2));
} finally {
  await chrome.close();
  await server.close();
}
