// web/serve.mjs: what a browser gets for each kind of request, paths that try to leave the
// served folder, gzip as a static host sends it, and the command line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { acceptsGzip, listen, makeServer, parseArgs } from '../../web/serve.mjs';

const big = 'let x = 1;\n'.repeat(500);  // compressible and past the smallest gzipped size

function fixture() {
  const top = mkdtempSync(path.join(os.tmpdir(), 'tb-serve-'));
  const root = path.join(top, 'site');
  mkdirSync(path.join(root, 'sub'), { recursive: true });
  writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(path.join(root, 'app.js'), big);
  writeFileSync(path.join(root, 'app.wasm'), Buffer.alloc(4096, 7));
  writeFileSync(path.join(root, 'pic.png'), Buffer.alloc(4096, 1));
  writeFileSync(path.join(root, 'sub', 'index.html'), 'sub');
  writeFileSync(path.join(top, 'secret.txt'), 'outside');
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));
  return root;
}

// A raw request (no URL normalising on the client's side), resolving to {status, headers, body}.
function get(port, rawPath, { method = 'GET', encoding } = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path: rawPath, method, headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('web/serve', async (t) => {
  const root = fixture();
  const server = makeServer(root, { quiet: true });
  const port = await listen(server, 0);
  t.after(() => server.close());

  await t.test('listens on the loopback address only', () => {
    assert.equal(server.address().address, '127.0.0.1');
  });

  const cases = [
    // [what, path, options, status, body text or null, content-encoding]
    ['the folder gives its index', '/', {}, 200, '<!doctype html><title>t</title>', undefined],
    ['a query is ignored', '/index.html?v=3', {}, 200, '<!doctype html><title>t</title>', undefined],
    ['a sub-folder gives its own index', '/sub/', {}, 200, 'sub', undefined],
    ['a missing file', '/nope.js', {}, 404, null, undefined],
    ['dot-dot stays inside the folder', '/../secret.txt', {}, 404, null, undefined],
    ['encoded dot-dot stays inside the folder', '/%2e%2e/secret.txt', {}, 404, null, undefined],
    ['an encoded slash is refused', '/sub%2Findex.html', {}, 404, null, undefined],
    ['a backslash is refused', '/..%5Csecret.txt', {}, 404, null, undefined],
    ['a NUL is refused', '/index.html%00.png', {}, 404, null, undefined],
    ['a bad escape is refused', '/%E0%A4%A', {}, 404, null, undefined],
    ['a link pointing outside is refused', '/link.txt', {}, 404, null, undefined],
    ['script without gzip asked', '/app.js', {}, 200, big, undefined],
    ['script gzipped when asked', '/app.js', { encoding: 'gzip, deflate, br' }, 200, big, 'gzip'],
    ['gzip refused by q=0', '/app.js', { encoding: 'gzip;q=0, br' }, 200, big, undefined],
    ['WebAssembly gzipped', '/app.wasm', { encoding: 'gzip' }, 200, null, 'gzip'],
    ['a PNG is sent as it is', '/pic.png', { encoding: 'gzip' }, 200, null, undefined],
    ['POST is not allowed', '/index.html', { method: 'POST' }, 405, null, undefined],
  ];
  for (const [what, rawPath, options, status, text, encoding] of cases) {
    await t.test(what, async () => {
      const res = await get(port, rawPath, options);
      assert.equal(res.status, status);
      assert.equal(res.headers['content-encoding'], encoding);
      if (status !== 200) return;
      const body = encoding === 'gzip' ? gunzipSync(res.body) : res.body;
      assert.equal(Number(res.headers['content-length']), res.body.length);
      if (text !== null) assert.equal(body.toString(), text);
      // No headers of the server's own beyond what a static host sends.
      assert.equal(res.headers['cross-origin-opener-policy'], undefined);
      assert.equal(res.headers['cross-origin-embedder-policy'], undefined);
    });
  }

  await t.test('types a static host gives', async () => {
    for (const [file, type] of [['/app.wasm', 'application/wasm'], ['/app.js', 'text/javascript; charset=utf-8'], ['/pic.png', 'image/png']])
      assert.equal((await get(port, file)).headers['content-type'], type, file);
  });

  await t.test('HEAD gives the headers without the body', async () => {
    const res = await get(port, '/app.js', { method: 'HEAD', encoding: 'gzip' });
    assert.equal(res.status, 200);
    assert.equal(res.body.length, 0);
    assert.ok(Number(res.headers['content-length']) > 0);
  });

  await t.test('a changed file is sent anew, not from the gzip kept', async () => {
    writeFileSync(path.join(root, 'app.js'), big + '// more\n'.repeat(100));
    const res = await get(port, '/app.js', { encoding: 'gzip' });
    assert.ok(gunzipSync(res.body).toString().endsWith('// more\n'));
  });
});

test('Accept-Encoding', () => {
  const cases = [[undefined, false], ['', false], ['gzip', true], ['deflate, gzip;q=0.5', true], ['gzip;q=0', false], ['*', true], ['br', false], ['x-gzip', false]];
  for (const [header, want] of cases) assert.equal(acceptsGzip(header), want, String(header));
});

test('command line', () => {
  assert.deepEqual(parseArgs(['--root', 'd', '--port', '8080']), { root: 'd', port: 8080, quiet: false });
  for (const bad of [['--port', '8080'], ['--root', 'd'], ['--root', 'd', '--port', '70000'], ['--root', 'd', '--port', 'x'], ['--root', 'd', '--port', '1', '--bind', '0.0.0.0']])
    assert.throws(() => parseArgs(bad), undefined, bad.join(' '));
});
