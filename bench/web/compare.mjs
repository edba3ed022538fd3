// The engine's own work per frame, native against WebAssembly, side by side in one run:
// bench/web/frame_work.cpp as the native build made it, as the web build made it run under
// node, and (with --browser) the same WebAssembly in a page of headless Chromium, the engine
// a child's browser runs it on. The builds take turns, so that all see the same machine.
// Prints each scene's median microseconds a frame on each and the ratios to native (goal:
// WebAssembly within 1.5 times native).
//
//   node bench/web/compare.mjs [--browser] [--rounds N] [--frames N] [NATIVE] [WASM_JS]
// defaults: build/bench/web/frame_work (a build with benchmarks: cmake --build build --target
// frame_work), build-web/bench/web/frame_work.js (after web/serve --build-only:
// ninja -C build-web frame_work, and frame_work_page for --browser), 3 rounds, 2000 frames a
// batch (more keep a browser's coarse clock out of the small scenes' figures).
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [, value] = args.splice(i, 2);
  return value;
};
const browserToo = args.includes('--browser');
if (browserToo) args.splice(args.indexOf('--browser'), 1);
const rounds = Number(option('--rounds', 3));
const frames = String(Number(option('--frames', 2000)));
const native = args[0] || path.join(root, 'build/bench/web/frame_work');
const wasm = args[1] || path.join(root, 'build-web/bench/web/frame_work.js');
const resources = path.join(root, 'Resources');

const parse = (text) => text.trim().split('\n').map((line) => JSON.parse(line));

// The page build beside the node one, with the resource pack packed next to it; each round
// opens it afresh and reads the lines it prints.
async function pageRunner() {
  const { launch } = await import('../../tests/web/harness.mjs');
  const { listen, makeServer } = await import('../../web/serve.mjs');
  const dir = path.dirname(wasm);
  const page = path.join(dir, 'frame_work_page.html');
  writeFileSync(page, `<!doctype html><meta charset="utf-8"><script>
window.lines = [];
window.Module = { arguments: ['/Resources', '${frames}'], print: (t) => lines.push(t),
                  onExit: (code) => { window.exitCode = code; } };
</script><script src="frame_work_page.js"></script>`);
  const server = makeServer(dir, { quiet: true });
  const url = `http://127.0.0.1:${await listen(server, 0)}/frame_work_page.html`;
  const { browser, close } = await launch();
  return {
    async run() {
      const tab = await browser.newPage();
      await tab.goto(url);
      await tab.waitForFunction(() => window.exitCode !== undefined, { timeout: 300000, polling: 500 });
      const { code, lines } = await tab.evaluate(() => ({ code: window.exitCode, lines: window.lines }));
      await tab.close();
      if (code !== 0) throw new Error(`the page build exited with ${code}`);
      return parse(lines.join('\n'));
    },
    async close() {
      await close();
      await new Promise((resolve) => server.close(resolve));
      rmSync(page, { force: true });
    },
  };
}

const builds = ['native', 'wasm', ...(browserToo ? ['chromium'] : [])];
const runs = Object.fromEntries(builds.map((b) => [b, []]));
const chromium = browserToo ? await pageRunner() : null;
try {
  for (let i = 0; i < rounds; ++i) {
    runs.native.push(parse(execFileSync(native, [resources, frames], { encoding: 'utf8' })));
    runs.wasm.push(parse(execFileSync(process.execPath, ['--no-experimental-fetch', wasm, resources, frames], { encoding: 'utf8' })));
    if (chromium) runs.chromium.push(await chromium.run());
  }
} finally {
  if (chromium) await chromium.close();
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const rows = runs.native[0].map((row, i) => {
  const out = { scene: row.scene, quads: row.quads };
  for (const b of builds) {
    if (runs[b][0][i].scene !== row.scene) throw new Error(`the builds list other scenes: ${runs[b][0][i].scene} against ${row.scene}`);
    out[`${b}Micros`] = median(runs[b].map((r) => r[i].microsPerFrame));
  }
  for (const b of builds.slice(1)) out[`${b}Ratio`] = Number((out[`${b}Micros`] / out.nativeMicros).toFixed(2));
  return out;
});
console.table(rows);
console.log(JSON.stringify(rows));
