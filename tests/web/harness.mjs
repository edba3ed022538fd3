// What the browser tests share: the built page served on the loopback address, Debian's
// Chromium started headless through puppeteer-core (WebGL on SwiftShader), pages that
// record every console error, real touches through the DevTools protocol, and the native
// runner for the desktop's side of a comparison.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { listen, makeServer } from '../../web/serve.mjs';

export const sourceRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
/** The built page (web/serve's folder), and the native runner, as ./test builds them. */
export const webRoot = process.env.TB_WEB_ROOT || path.join(sourceRoot, 'build-web/web/site');
export const nativeRunner = process.env.TB_NATIVE_RUNNER || path.join(sourceRoot, 'build/desktop/tobbelmere');
export const design = { width: 768, height: 1024 };
/** Design points of the buttons a child meets first (those the tour taps). */
export const kSplashPlay = [398, 177];
export const kTitlePlay = [384, 363];
export const kSalonButton = [570, 290];
export const kSpaButton = [200, 650];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH (tools/deps.sh installs Debian\'s chromium; CHROMIUM=path names another)');
}

/** The page served on a free loopback port: {url, close()}. */
export async function serve() {
  if (!existsSync(path.join(webRoot, 'index.html'))) throw new Error(`no web build in ${webRoot} (./test builds it)`);
  const server = makeServer(webRoot, { quiet: true });
  const port = await listen(server, 0);
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

/** Headless Chromium with a profile of its own: {browser, close()}. */
export async function launch() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'tb-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL without a GPU
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required',  // sound starts on a tap, as for a visitor
    `--window-size=${design.width},${design.height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: { width: design.width, height: design.height, deviceScaleFactor: 1 },
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * A new page in a context of its own (fresh storage unless `context` is given), with every
 * console error and uncaught exception recorded in `errors`. `beforeLoad` runs in the page
 * before its own scripts (a function, as for evaluateOnNewDocument).
 */
export async function openPage(browser, url, { context, beforeLoad } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url, { waitUntil: 'load' });
  await waitForGame(page);
  return { page, context: ctx, errors };
}

/** Until the game shows its first scene. */
export async function waitForGame(page) {
  await page.waitForFunction(() => window.tobbelmere && typeof window.tobbelmere.runScript === 'function', { timeout: 30000 });
  await page.evaluate(() => window.tobbelmere.runScript(''));
}

/** runScript in the page. */
export function runScript(page, text, options = {}) {
  return page.evaluate((t, o) => window.tobbelmere.runScript(t, o), text, options);
}

/** The game's dump now (a script of one `dump` line, which plays no frame). */
export async function dumpNow(page) {
  const r = await runScript(page, 'dump now.json');
  if (r.status !== 0) throw new Error(`dump failed: ${r.error}`);
  return r.dumps['now.json'];
}

/**
 * Real touches through the DevTools protocol, at design points (origin bottom-left, the
 * design area stretched over the game's canvas as the game maps it).
 */
export async function touchscreen(page) {
  const cdp = await page.createCDPSession();
  const rect = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const toPage = ([x, y], id) => ({ x: rect.left + (x / design.width) * rect.width, y: rect.top + (1 - y / design.height) * rect.height, id });
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => toPage(p, i)) });
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return {
    /** Fingers 0, 1, ... land on `points` together and lift together. */
    async tap(...points) {
      await send('touchStart', points);
      await frame();
      await send('touchEnd', []);
      await frame();
    },
    /** One finger from `from` to `to` in `steps` moves, a frame apart. */
    async stroke(from, to, steps = 20) {
      await send('touchStart', [from]);
      await frame();
      for (let i = 1; i <= steps; ++i) {
        const k = i / steps;
        await send('touchMove', [[from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k]]);
        await frame();
      }
      await send('touchEnd', []);
      await frame();
    },
    frame,
  };
}

/** The native runner playing `scriptFile` headless as the tour does; its output folder. */
export function runNative(scriptFile, outDir, { seed = 1, lang = 'en' } = {}) {
  const data = mkdtempSync(path.join(os.tmpdir(), 'tb-native-data-'));
  try {
    execFileSync(nativeRunner, ['--headless', '--seed', String(seed), '--lang', lang, '--frame', `${design.width}x${design.height}`,
      '--data', data, '--out', outDir, '--script', scriptFile], { stdio: ['ignore', 'ignore', 'pipe'] });
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
  return outDir;
}
