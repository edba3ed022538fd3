// A static file server for the web build, on the loopback address only: files as they are,
// text and WebAssembly gzipped when the browser takes it (as a static host sends them), no
// headers of its own beyond type, length, encoding and caching. Node alone, no packages.
//
//   node web/serve.mjs --root DIR --port PORT [--quiet]
//
// Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. A path that leaves DIR
// (by "..", an encoded slash or a link pointing outside) is not served.
import { createServer } from 'node:http';
import { promises as fs, realpathSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

// Content types by extension, and whether a static host gzips them.
const kTypes = {
  '.html': ['text/html; charset=utf-8', true],
  '.js': ['text/javascript; charset=utf-8', true],
  '.mjs': ['text/javascript; charset=utf-8', true],
  '.css': ['text/css; charset=utf-8', true],
  '.json': ['application/json', true],
  '.webmanifest': ['application/manifest+json', true],
  '.wasm': ['application/wasm', true],
  '.data': ['application/octet-stream', true],
  '.svg': ['image/svg+xml', true],
  '.txt': ['text/plain; charset=utf-8', true],
  '.xml': ['application/xml', true],
  '.plist': ['application/xml', true],
  '.png': ['image/png', false],
  '.jpg': ['image/jpeg', false],
  '.jpeg': ['image/jpeg', false],
  '.ico': ['image/x-icon', false],
  '.ogg': ['audio/ogg', false],
  '.mp3': ['audio/mpeg', false],
  '.wav': ['audio/wav', false],
  '.m4a': ['audio/mp4', false],
  '.ttf': ['font/ttf', false],
  '.woff2': ['font/woff2', false],
};
const kDefaultType = ['application/octet-stream', false];
const kSmallestGzipped = 256;  // below this the header costs more than it saves

/** The options of the command line: {root, port, quiet}; throws on a bad one. */
export function parseArgs(argv) {
  const out = { root: '', port: NaN, quiet: false };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '--root') out.root = argv[++i] ?? '';
    else if (arg === '--port') out.port = Number(argv[++i]);
    else if (arg === '--quiet') out.quiet = true;
    else throw new Error(`unknown argument '${arg}'`);
  }
  if (!out.root) throw new Error('--root DIR is needed');
  if (!Number.isInteger(out.port) || out.port < 0 || out.port > 65535) throw new Error('--port needs a port number from 0 to 65535');
  return out;
}

/**
 * The file a request path names under `root` (a real path, links resolved), or null when it
 * names nothing there or leaves it. A folder names its index.html.
 */
export async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  // An encoded slash, backslash or NUL has no business in a file name of the build.
  if (decoded.includes('\0') || decoded.includes('\\') || /%2f/i.test(urlPath)) return null;
  const joined = path.join(root, path.normalize('/' + decoded));
  let real;
  try {
    real = await fs.realpath(joined);
    if ((await fs.stat(real)).isDirectory()) real = await fs.realpath(path.join(real, 'index.html'));
  } catch {
    return null;
  }
  if (real !== root && !real.startsWith(root + path.sep)) return null;
  return (await fs.stat(real)).isFile() ? real : null;
}

/** Whether an Accept-Encoding header takes gzip (and does not refuse it with q=0). */
export function acceptsGzip(header) {
  if (!header) return false;
  return header.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';').map((s) => s.trim());
    if (name !== 'gzip' && name !== '*') return false;
    const q = params.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

/** The server for `root`; it answers GET and HEAD. gzipped bodies are kept while the file is unchanged. */
export function makeServer(rootDir, { quiet = false } = {}) {
  const root = realpathSync(rootDir);
  const gzipped = new Map();  // file -> {mtimeMs, size, body}
  return createServer(async (req, res) => {
    const finish = (status, headers, body) => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      if (!quiet && status >= 400) process.stderr.write(`serve: ${status} ${req.method} ${req.url}\n`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return finish(405, { Allow: 'GET, HEAD', 'Content-Length': 0 }, '');
    const urlPath = (req.url ?? '/').split('?')[0].split('#')[0];
    const file = await resolveFile(root, urlPath);
    if (!file) return finish(404, { 'Content-Type': 'text/plain; charset=utf-8' }, 'not found\n');
    try {
      const stat = await fs.stat(file);
      const [type, compressible] = kTypes[path.extname(file).toLowerCase()] ?? kDefaultType;
      const headers = {
        'Content-Type': type,
        'Cache-Control': 'no-cache',
        'Last-Modified': stat.mtime.toUTCString(),
      };
      let body = await fs.readFile(file);
      if (compressible) {
        headers.Vary = 'Accept-Encoding';
        if (body.length >= kSmallestGzipped && acceptsGzip(req.headers['accept-encoding'])) {
          let cached = gzipped.get(file);
          if (!cached || cached.mtimeMs !== stat.mtimeMs || cached.size !== stat.size) {
            cached = { mtimeMs: stat.mtimeMs, size: stat.size, body: gzipSync(body) };
            gzipped.set(file, cached);
          }
          body = cached.body;
          headers['Content-Encoding'] = 'gzip';
        }
      }
      headers['Content-Length'] = body.length;
      finish(200, headers, body);
    } catch (e) {
      finish(500, { 'Content-Type': 'text/plain; charset=utf-8' }, `cannot read ${urlPath}\n`);
      if (!quiet) process.stderr.write(`serve: ${file}: ${e.message}\n`);
    }
  });
}

/** Listens on 127.0.0.1:port; resolves to the port taken (port 0 picks a free one). */
export function listen(server, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server.address().port));
  });
}

if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`serve: ${e.message}\nusage: node web/serve.mjs --root DIR --port PORT [--quiet]\n`);
    process.exit(2);
  }
  const server = makeServer(args.root, { quiet: args.quiet });
  listen(server, args.port).then(
    (port) => process.stdout.write(`serving ${args.root} at http://127.0.0.1:${port}/\n`),
    (e) => {
      process.stderr.write(`serve: cannot listen on 127.0.0.1:${args.port}: ${e.message}\n`);
      process.exit(1);
    });
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
}
