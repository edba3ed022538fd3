// The web build's site tools: web/site.mjs (the PNG reader and writer behind the icons, the
// icon, the site put together) and web/scene-files.mjs (the scene table from a traced tour).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { buildSite, decodePng, encodePng, makeIcon } from '../../web/site.mjs';
import { sceneFiles } from '../../web/scene-files.mjs';

function tempDir(t) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'tb-site-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A PNG of `channels` (3 or 4) whose rows are written with the given filter types in turn, as
// an encoder other than ours may write them.
function pngWithFilters(width, height, channels, pixels, filters) {
  const stride = width * channels;
  const raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; ++y) {
    const f = filters[y % filters.length];
    raw[y * (stride + 1)] = f;
    for (let x = 0; x < stride; ++x) {
      const v = pixels[y * stride + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      raw[y * (stride + 1) + 1 + x] = (v - predicted) & 255;
    }
  }
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    return Buffer.concat([head, data, Buffer.alloc(4)]);  // the reader checks no CRC
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = channels === 4 ? 6 : 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

test('PNG reading and writing', async (t) => {
  const width = 7, height = 5;
  const cases = [
    { name: 'RGBA, every filter type', channels: 4, filters: [0, 1, 2, 3, 4] },
    { name: 'RGB, Paeth and Average', channels: 3, filters: [4, 3] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const pixels = Buffer.alloc(width * height * c.channels);
      for (let i = 0; i < pixels.length; ++i) pixels[i] = (i * 37 + (i >> 3) * 11) & 255;
      const img = decodePng(pngWithFilters(width, height, c.channels, pixels, c.filters));
      assert.deepEqual([img.width, img.height], [width, height]);
      for (let p = 0; p < width * height; ++p) {
        for (let k = 0; k < 3; ++k) assert.equal(img.rgba[p * 4 + k], pixels[p * c.channels + k], `pixel ${p} channel ${k}`);
        assert.equal(img.rgba[p * 4 + 3], c.channels === 4 ? pixels[p * 4 + 3] : 255);
      }
      assert.deepEqual(decodePng(encodePng(img)).rgba, img.rgba, 'what it writes reads back the same');
    });
  }
  await t.test('files it does not read are refused', () => {
    assert.throws(() => decodePng(Buffer.from('GIF89a')), /not a PNG/);
    const grey = pngWithFilters(2, 2, 4, Buffer.alloc(16), [0]);
    grey[8 + 8 + 9] = 0;  // colour type: grey
    assert.throws(() => decodePng(grey), /only 8-bit RGB or RGBA/);
  });
});

test('the icon: the backdrop\'s middle square with the button over its middle', () => {
  const solid = (w, h, rgba) => ({ width: w, height: h, rgba: Buffer.alloc(w * h * 4).map((_, i) => rgba[i % 4]) });
  const backdrop = solid(30, 40, [0, 0, 255, 255]);
  // A button opaque red, with a transparent corner.
  const button = solid(10, 10, [255, 0, 0, 255]);
  button.rgba.fill(0, 0, 4);
  const icon = makeIcon(backdrop, button, 50);
  const at = (x, y) => [...icon.rgba.subarray((y * 50 + x) * 4, (y * 50 + x) * 4 + 4)];
  assert.deepEqual([icon.width, icon.height], [50, 50]);
  assert.deepEqual(at(25, 25), [255, 0, 0, 255], 'the button in the middle');
  assert.deepEqual(at(2, 2), [0, 0, 255, 255], 'the backdrop at the edge');
  assert.ok(icon.rgba.every((v, i) => i % 4 !== 3 || v === 255), 'opaque everywhere');
});

test('the site put together', async (t) => {
  const dir = tempDir(t);
  const resources = path.join(dir, 'res'), site = path.join(dir, 'site'), shell = path.join(dir, 'shell');
  mkdirSync(resources);
  mkdirSync(shell);
  const png = (w, h) => encodePng({ width: w, height: h, rgba: Buffer.alloc(w * h * 4, 200) });
  const files = { 'main_bg.png': png(8, 8), 'PLAY.png': png(4, 4), 'a.png': png(2, 2), 'b c.png': png(2, 2), 'd.plist': Buffer.from('<plist/>'),
    'e.png': png(2, 2), 'BG.mp3': Buffer.from('ID3') };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(resources, name), bytes);
  writeFileSync(path.join(shell, 'index.html'), '<!doctype html>');
  writeFileSync(path.join(shell, 'manifest.webmanifest'), '{}');
  writeFileSync(path.join(shell, 'sw.js'), "var kCache = 'tobbelmere-__VERSION__';\nvar kPrecache = [/* __PRECACHE__ */];\n");
  // The module's files, as the link leaves them before the site is put together.
  mkdirSync(site);
  writeFileSync(path.join(site, 'tobbelmere.js'), '//');
  writeFileSync(path.join(site, 'tobbelmere.wasm'), 'wasm');
  const scenes = { order: ['Splash', 'Title', 'Selection'], files: { Splash: ['a.png'], Title: ['b c.png', 'gone.png'], Selection: ['e.png'] } };
  writeFileSync(path.join(dir, 'scenes.json'), JSON.stringify(scenes));
  writeFileSync(path.join(dir, 'start.txt'), '# extras\nd.plist\n');
  const args = { site, shell, resources, scenes: path.join(dir, 'scenes.json'), start: path.join(dir, 'start.txt') };
  buildSite(args);

  const list = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8'));
  assert.deepEqual(Object.fromEntries(list.files), Object.fromEntries(Object.entries(files).map(([n, b]) => [n, b.length])));
  assert.deepEqual(list.start, ['a.png', 'b c.png', 'd.plist'], 'the first two scenes\' files and the extras');
  assert.deepEqual(list.scenes.files.Title, ['b c.png'], 'a file gone from the resources is dropped');
  assert.deepEqual(readFileSync(path.join(site, 'res', 'b c.png')), files['b c.png']);
  assert.deepEqual([decodePng(readFileSync(path.join(site, 'icon-192.png'))).width, decodePng(readFileSync(path.join(site, 'icon-512.png'))).width], [192, 512]);
  // favicon.ico, which a browser asks for on any page of the site: one 48-pixel PNG inside.
  const ico = readFileSync(path.join(site, 'favicon.ico'));
  assert.deepEqual([ico.readUInt16LE(2), ico.readUInt16LE(4), ico[6], ico.readUInt32LE(14), ico.readUInt32LE(18)], [1, 1, 48, ico.length - 22, 22]);
  assert.equal(decodePng(ico.subarray(22)).width, 48);
  const worker = readFileSync(path.join(site, 'sw.js'), 'utf8');
  assert.match(worker, /tobbelmere-[0-9a-f]{16}'/);
  const precache = JSON.parse(/kPrecache = (\[.*\]);/.exec(worker)[1]);
  assert.ok(['./', 'tobbelmere.wasm', 'files.json', list.packs[0].url].every((f) => precache.includes(f)), precache.join(' '));
  // The packs: the first scenes' files first, each later scene's next, then the rest; every
  // file but the sounds in exactly one, its bytes where the list says.
  assert.deepEqual(list.packs.map((pack) => pack.files.map((f) => f[0])), [['a.png', 'b c.png', 'd.plist'], ['e.png'], ['PLAY.png', 'main_bg.png']]);
  for (const pack of list.packs) {
    const bytes = readFileSync(path.join(site, pack.url));
    for (const [name, offset, size] of pack.files) assert.deepEqual(bytes.subarray(offset, offset + size), files[name], name);
  }

  await t.test('a changed resource gives the worker a new cache', () => {
    const before = /tobbelmere-([0-9a-f]+)/.exec(worker)[1];
    writeFileSync(path.join(resources, 'e.png'), png(3, 3));
    buildSite(args);
    assert.notEqual(/tobbelmere-([0-9a-f]+)/.exec(readFileSync(path.join(site, 'sw.js'), 'utf8'))[1], before);
    assert.deepEqual(readFileSync(path.join(site, 'res', 'e.png')), png(3, 3));
    const packed = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8')).packs[1];
    assert.notEqual(packed.url, list.packs[1].url, 'a pack of new bytes has a new name');
    assert.deepEqual(readFileSync(path.join(site, packed.url)), png(3, 3), 'its pack holds the new bytes');
    assert.ok(!existsSync(path.join(site, list.packs[1].url)), 'the old pack is gone');
  });
  await t.test('an extra the resources do not have stops it', () => {
    writeFileSync(path.join(dir, 'start.txt'), 'missing.png\n');
    assert.throws(() => buildSite(args), /no resource missing.png/);
  });
});

test('the scene table from a traced tour', (t) => {
  const dir = tempDir(t);
  const resources = path.join(dir, 'Resources'), out = path.join(dir, 'out');
  mkdirSync(resources);
  mkdirSync(out);
  for (const name of ['a.png', 'b.png', 'c.plist', 'd.png', 'x.mp3']) writeFileSync(path.join(resources, name), 'x');
  writeFileSync(path.join(out, '01.json'), JSON.stringify({ scene: 'Splash' }));
  writeFileSync(path.join(out, '02.json'), JSON.stringify({ scene: 'Title' }));
  writeFileSync(path.join(out, '02b.json'), JSON.stringify({ scene: 'Title' }));
  const open = (file, flags = 'O_RDONLY', result = 3) => `123 openat(AT_FDCWD, "${file}", ${flags}) = ${result}`;
  const trace = [
    open(path.join(resources, 'a.png')),
    open('/usr/lib/libc.so.6'),
    open(path.join(out, '01.json'), 'O_WRONLY|O_CREAT|O_TRUNC'),
    open(path.join(resources, 'b.png')),
    open(path.join(resources, 'x.mp3')),
    open(path.join(resources, 'a.png')),
    open(path.join(resources, 'missing.png'), 'O_RDONLY', '-1 ENOENT (No such file or directory)'),
    open(path.join(out, '02.json'), 'O_WRONLY|O_CREAT|O_TRUNC'),
    open(path.join(resources, 'c.plist')),
    open(path.join(out, '02b.json'), 'O_WRONLY|O_CREAT|O_TRUNC'),
    open(path.join(resources, 'd.png')),
  ].join('\n');
  writeFileSync(path.join(dir, 'trace'), trace);
  assert.deepEqual(sceneFiles(path.join(dir, 'trace'), out, resources), {
    order: ['Splash', 'Title'],
    // Sounds, files outside the resources, failed opens, second opens and files after the
    // last picture belong to no scene; a scene's later pictures add to its files.
    files: { Splash: ['a.png'], Title: ['b.png', 'c.plist'] },
  });
});
