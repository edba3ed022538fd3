// Reads a traced tour (web/scene-files.sh) into the page's scene table, on standard output:
//   {"order": [scene...], "files": {scene: [resource...]}}
// A resource belongs to the scene of the first picture taken after it was first opened;
// each picture's dump names its scene. Sounds are left out: the page fetches a sound when it
// is first played, and every file after the first frame anyway.
//   node web/scene-files.mjs TRACE OUTDIR RESOURCES
import fs from 'node:fs';
import path from 'node:path';

/** The scene table of a traced run: TRACE's opens, OUTDIR's dumps, the RESOURCES folder. */
export function sceneFiles(trace, outDir, resources) {
  const root = fs.realpathSync(resources) + '/';
  const kSound = /\.(mp3|m4a|ogg|wav)$/i;
  const order = [];
  const files = {};
  let pending = [];
  const seen = new Set();
  for (const line of fs.readFileSync(trace, 'utf8').split('\n')) {
    const m = /openat\([^"]*"([^"]+)"/.exec(line);
    if (!m || /= -1/.test(line)) continue;
    const file = m[1];
    if (file.endsWith('.json') && file.startsWith(outDir) && /O_WRONLY|O_CREAT/.test(line)) {
      // A dump written: what was opened since the last one belongs to its scene (read once the run is over).
      order.push({ dump: file, files: pending });
      pending = [];
      continue;
    }
    const full = file.startsWith('/') ? file : path.resolve(file);
    let real;
    try { real = fs.realpathSync(full); } catch { continue; }
    if (!real.startsWith(root)) continue;
    const name = real.slice(root.length);
    if (kSound.test(name) || seen.has(name)) continue;
    seen.add(name);
    pending.push(name);
  }
  const scenes = [];
  for (const { dump, files: opened } of order) {
    const scene = JSON.parse(fs.readFileSync(dump, 'utf8')).scene;
    if (!scene) continue;
    if (!files[scene]) {
      files[scene] = [];
      scenes.push(scene);
    }
    files[scene].push(...opened);
  }
  return { order: scenes, files };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [trace, outDir, resources] = process.argv.slice(2);
  process.stdout.write(JSON.stringify(sceneFiles(trace, outDir, resources), null, 1) + '\n');
}
