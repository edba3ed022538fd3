// Reads the PNG files the runner writes (8-bit RGBA or RGB, not interlaced) and compares two
// pictures, for the browser tests. Node alone.
import { inflateSync } from 'node:zlib';

const kSignature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const kChannelsOfColorType = { 2: 3, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/** {width, height, rgba: Uint8Array} of a PNG file's bytes; throws on what it does not read. */
export function decodePng(bytes) {
  const buf = Buffer.from(bytes);
  if (!buf.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG file');
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at + 8 <= buf.length;) {
    const length = buf.readUInt32BE(at);
    const type = buf.toString('latin1', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = kChannelsOfColorType[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('only 8-bit RGB(A), not interlaced');
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data too short');
  const rgba = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const x = src[i];
      line[i] = filter === 0 ? x : filter === 1 ? x + a : filter === 2 ? x + b : filter === 3 ? x + ((a + b) >> 1) : x + paeth(a, b, c);
    }
    for (let x = 0; x < width; ++x)
      for (let ch = 0; ch < 4; ++ch) rgba[(y * width + x) * 4 + ch] = ch < channels ? line[x * channels + ch] : 255;
    [prev, line] = [line, prev];
  }
  return { width, height, rgba };
}

/** The bytes of a data:image/png;base64 URL. */
export function dataUrlBytes(url) {
  const prefix = 'data:image/png;base64,';
  if (!url.startsWith(prefix)) throw new Error('not a PNG data URL');
  return Buffer.from(url.slice(prefix.length), 'base64');
}

/**
 * How far apart two pictures of one size are: the mean difference of a channel over all
 * pixels (0 to 255), the share of pixels where some channel differs by more than `far`
 * levels, and the mean difference over the other pixels (what is left beside a few stray
 * ones).
 */
export function compare(a, b, { far = 48 } = {}) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let sum = 0, nearSum = 0, counted = 0, farPixels = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 4;
      let most = 0, here = 0;
      for (let ch = 0; ch < 3; ++ch) {
        const d = Math.abs(a.rgba[i + ch] - b.rgba[i + ch]);
        here += d;
        if (d > most) most = d;
      }
      sum += here;
      if (most > far) ++farPixels;
      else nearSum += here;
      ++counted;
    }
  }
  const near = counted - farPixels;
  return { meanDifference: counted ? sum / (counted * 3) : 0, farShare: counted ? farPixels / counted : 0, nearMeanDifference: near ? nearSum / (near * 3) : 0 };
}
