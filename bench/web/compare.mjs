// The engine's own work per frame, native against WebAssembly, side by side in one run:
// bench/web/frame_work.cpp as the native build made it and as the web build made it (run
// under node), taking turns so that both see the same machine. Prints each scene's median
// microseconds a frame on both and their ratio (goal: WebAssembly within 1.5 times native).
//
//   node bench/web/compare.mjs [NATIVE] [WASM_JS] [ROUNDS]
// defaults: build/bench/web/frame_work (a build with benchmarks: cmake --build build --target
// frame_work), build-web/bench/web/frame_work.js (after web/serve --build-only:
// ninja -C build-web frame_work), 3 rounds.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = process.argv[2] || path.join(root, 'build/bench/web/frame_work');
const wasm = process.argv[3] || path.join(root, 'build-web/bench/web/frame_work.js');
const rounds = Number(process.argv[4] || 3);
const resources = path.join(root, 'Resources');

const parse = (text) => text.trim().split('\n').map((line) => JSON.parse(line));
const runs = { native: [], wasm: [] };
for (let i = 0; i < rounds; ++i) {
  runs.native.push(parse(execFileSync(native, [resources], { encoding: 'utf8' })));
  runs.wasm.push(parse(execFileSync(process.execPath, ['--no-experimental-fetch', wasm, resources], { encoding: 'utf8' })));
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const rows = runs.native[0].map((row, i) => {
  const n = median(runs.native.map((r) => r[i].microsPerFrame));
  const w = median(runs.wasm.map((r) => r[i].microsPerFrame));
  if (runs.wasm[0][i].scene !== row.scene) throw new Error(`the builds list other scenes: ${runs.wasm[0][i].scene} against ${row.scene}`);
  // The quads differ a little where particles are emitted by unseeded draws.
  return { scene: row.scene, nativeQuads: row.quads, wasmQuads: runs.wasm[0][i].quads, nativeMicros: n, wasmMicros: w, ratio: Number((w / n).toFixed(2)) };
});
console.table(rows);
console.log(JSON.stringify(rows));
