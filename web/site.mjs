// Puts the web build's site together beside the module (node, no packages):
//   node web/site.mjs --site DIR --shell web/shell --resources Resources --scenes web/scene-files.json
//                     --start web/start-files.txt
// - the shell's page, manifest and service worker (the worker's cache named after a hash of
//   everything the site serves, so a new build replaces the old copy);
// - the resources under DIR/res (copied when changed), in packs under DIR/packs (below), and
//   DIR/files.json: every resource's
//   name and size, the scenes with the files each opens (web/scene-files.json), and the
//   names the first two scenes need before the first frame (theirs, and web/start-files.txt);
// - the home-screen icons, made from the game's own art: the title's play button on the
//   middle of the title's backdrop; the same at 48 pixels as favicon.ico, which browsers ask
//   the site for whatever page of it they show.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

export function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) throw new Error(`bad argument ${argv[i]}`);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  for (const k of ['site', 'shell', 'resources', 'scenes', 'start'])
    if (!out[k]) throw new Error(`--${k} is missing`);
  return out;
}

// Every file under `dir`, as names relative to it with "/" between folders, sorted.
function listFiles(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const name = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...listFiles(path.join(dir, entry.name), name));
    else if (entry.isFile()) out.push(name);
  }
  return out.sort();
}

function copyIfChanged(from, to) {
  const a = fs.statSync(from);
  try {
    const b = fs.statSync(to);
    if (b.size === a.size && b.mtimeMs >= a.mtimeMs) return;
  } catch { /* not there yet */ }
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

function writeIfChanged(file, data) {
  try {
    if (Buffer.compare(fs.readFileSync(file), Buffer.from(data)) === 0) return;
  } catch { /* not there yet */ }
  fs.writeFileSync(file, data);
}

// ---- PNG: 8-bit RGB and RGBA images without interlacing, enough for the icons ----------

const kSignature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

export function decodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG image');
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('only 8-bit RGB or RGBA, not interlaced');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) rgba[(y * width + x) * 4 + k] = row[x * channels + k];
      rgba[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    [prev, row] = [row, prev];
  }
  return { width, height, rgba };
}

function crc32(buf) {
  let c = ~0;
  for (const byte of buf) {
    c ^= byte;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

export function encodePng({ width, height, rgba }) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([kSignature, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The area-weighted colour of `img` over the square [x0, x0 + side) x [y0, y0 + side), sampled
// into a `size` x `size` image (box filter, premultiplied by alpha).
function resample(img, x0, y0, side, size) {
  const out = Buffer.alloc(size * size * 4), step = side / size;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sx0 = x0 + x * step, sy0 = y0 + y * step;
      const acc = [0, 0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(sy0); sy < Math.ceil(sy0 + step); ++sy) {
        for (let sx = Math.floor(sx0); sx < Math.ceil(sx0 + step); ++sx) {
          if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) continue;
          const i = (sy * img.width + sx) * 4, a = img.rgba[i + 3] / 255;
          for (let k = 0; k < 3; ++k) acc[k] += img.rgba[i + k] * a;
          acc[3] += a;
          ++n;
        }
      }
      const o = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) out[o + k] = acc[3] > 0 ? Math.round(acc[k] / acc[3]) : 0;
      out[o + 3] = n ? Math.round((255 * acc[3]) / n) : 0;
    }
  }
  return { width: size, height: size, rgba: out };
}

// `top` laid over `under` (same size), by its alpha.
function over(under, top) {
  const out = Buffer.from(under.rgba);
  for (let i = 0; i < out.length; i += 4) {
    const a = top.rgba[i + 3] / 255;
    for (let k = 0; k < 3; ++k) out[i + k] = Math.round(top.rgba[i + k] * a + out[i + k] * (1 - a));
    out[i + 3] = 255;
  }
  return { width: under.width, height: under.height, rgba: out };
}

// The icon: the middle square of the backdrop, the play button over its middle 60 % (what a
// round mask of a launcher keeps).
export function makeIcon(backdrop, button, size) {
  const side = Math.min(backdrop.width, backdrop.height);
  const back = resample(backdrop, (backdrop.width - side) / 2, (backdrop.height - side) / 2, side, size);
  const inner = Math.round(size * 0.6), margin = (size - inner) / 2;
  const small = resample(button, 0, 0, Math.max(button.width, button.height), inner);
  const placed = { width: size, height: size, rgba: Buffer.alloc(size * size * 4) };
  for (let y = 0; y < inner; ++y)
    small.rgba.copy(placed.rgba, ((y + Math.floor(margin)) * size + Math.floor(margin)) * 4, y * inner * 4, (y + 1) * inner * 4);
  return over(back, placed);
}

// An .ico file holding one PNG image (every current browser reads PNG inside an icon file):
// the 6-byte header, one 16-byte directory entry, the PNG's bytes.
export function encodeIco(png, size) {
  const head = Buffer.alloc(22);
  head.writeUInt16LE(0, 0);           // reserved
  head.writeUInt16LE(1, 2);           // an icon
  head.writeUInt16LE(1, 4);           // one image
  head.writeUInt8(size & 0xff, 6);    // width and height; 0 stands for 256
  head.writeUInt8(size & 0xff, 7);
  head.writeUInt16LE(1, 10);          // colour planes
  head.writeUInt16LE(32, 12);         // bits a pixel
  head.writeUInt32LE(png.length, 14);
  head.writeUInt32LE(head.length, 18);
  return Buffer.concat([head, png]);
}

const kSound = /\.(mp3|m4a|ogg|wav)$/i;
const kMostPackBytes = 1 << 20;

// The resources but the sounds in a few files of their own (packs/HASH.pack, the files' bytes
// one after the other), so that the page fetches them in a few requests: the first scenes' files
// first, then each later scene's, then the rest, at most about 1 MB a pack. Sounds stay single
// files under res/ (the page fetches a sound when it is first played). The list: [{url, files:
// [[name, offset, size]...]}].
function packResources(site, resources, names, start, scenes) {
  const groups = [start];
  const placed = new Set(start);
  const take = (list) => list.filter((name) => !placed.has(name) && !kSound.test(name) && (placed.add(name), true));
  for (const scene of scenes.order.slice(2)) groups.push(take(scenes.files[scene]));
  const rest = take(names);
  for (let i = 0; i < rest.length;) {
    const group = [];
    let bytes = 0;
    while (i < rest.length && (group.length === 0 || bytes + fs.statSync(path.join(resources, rest[i])).size <= kMostPackBytes)) {
      bytes += fs.statSync(path.join(resources, rest[i])).size;
      group.push(rest[i++]);
    }
    groups.push(group);
  }
  fs.mkdirSync(path.join(site, 'packs'), { recursive: true });
  const packs = [];
  for (const group of groups.filter((g, i) => i === 0 || g.length)) {
    const parts = group.map((name) => fs.readFileSync(path.join(resources, name)));
    // Named by their bytes: a page of an earlier build never reads a newer pack's bytes at its
    // own offsets (it finds its pack gone instead).
    const url = `packs/${createHash('sha256').update(Buffer.concat(parts)).digest('hex').slice(0, 16)}.pack`;
    let offset = 0;
    const files = group.map((name, i) => {
      const entry = [name, offset, parts[i].length];
      offset += parts[i].length;
      return entry;
    });
    writeIfChanged(path.join(site, url), Buffer.concat(parts));
    packs.push({ url, files });
  }
  // Packs of an earlier build that this one does not have go.
  const kept = new Set(packs.map((pack) => path.basename(pack.url)));
  for (const file of fs.readdirSync(path.join(site, 'packs'))) if (!kept.has(file)) fs.rmSync(path.join(site, 'packs', file));
  return packs;
}

/** Puts the site together as the command line's options say (see the top of the file). */
export function buildSite(args) {
  const site = path.resolve(args.site);
  fs.mkdirSync(site, { recursive: true });

  const names = listFiles(args.resources);
  for (const name of names) copyIfChanged(path.join(args.resources, name), path.join(site, 'res', name));
  const sizes = names.map((name) => [name, fs.statSync(path.join(args.resources, name)).size]);
  const known = new Set(names);
  const scenes = JSON.parse(fs.readFileSync(args.scenes, 'utf8'));
  // A scene's file that is gone from the resources is dropped (the list is regenerated now and then).
  for (const scene of scenes.order) scenes.files[scene] = scenes.files[scene].filter((name) => known.has(name));
  const extra = fs.readFileSync(args.start, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  for (const name of extra) if (!known.has(name)) throw new Error(`${args.start}: no resource ${name}`);
  const start = [...new Set([...scenes.order.slice(0, 2).flatMap((scene) => scenes.files[scene]), ...extra])];
  const packs = packResources(site, args.resources, names, start, scenes);
  writeIfChanged(path.join(site, 'files.json'), JSON.stringify({ files: sizes, start, scenes, packs }));

  const backdrop = decodePng(fs.readFileSync(path.join(args.resources, 'main_bg.png')));
  const button = decodePng(fs.readFileSync(path.join(args.resources, 'PLAY.png')));
  for (const size of [192, 512]) writeIfChanged(path.join(site, `icon-${size}.png`), encodePng(makeIcon(backdrop, button, size)));
  writeIfChanged(path.join(site, 'favicon.ico'), encodeIco(encodePng(makeIcon(backdrop, button, 48)), 48));

  for (const file of ['index.html', 'manifest.webmanifest']) writeIfChanged(path.join(site, file), fs.readFileSync(path.join(args.shell, file)));

  // The worker: the shell and the first scenes' files cached when it installs, the rest as
  // the page fetches it; its cache is named after everything the site serves.
  const shell = ['./', 'index.html', 'manifest.webmanifest', 'tobbelmere.js', 'tobbelmere.wasm', 'files.json', 'icon-192.png', 'icon-512.png', 'favicon.ico'];
  const hash = createHash('sha256');
  for (const file of shell.slice(1)) hash.update(fs.readFileSync(path.join(site, file)));
  for (const pack of packs) hash.update(fs.readFileSync(path.join(site, pack.url)));
  for (const [name, size] of sizes) hash.update(`${name}\0${size}\0${fs.statSync(path.join(args.resources, name)).mtimeMs}\0`);
  const version = hash.digest('hex').slice(0, 16);
  const precache = shell.concat([packs[0].url]);
  const worker = fs.readFileSync(path.join(args.shell, 'sw.js'), 'utf8')
    .replace('__VERSION__', version)
    .replace('[/* __PRECACHE__ */]', JSON.stringify(precache));
  writeIfChanged(path.join(site, 'sw.js'), worker);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    buildSite(parseArgs(process.argv.slice(2)));
  } catch (error) {
    console.error(`web/site.mjs: ${error.message}`);
    process.exit(1);
  }
}
