// The page's local server (web/serve.mjs) on a small site of its own: the types a browser needs,
// the gzip copy only to a browser that takes gzip and only while it is of the file's version, a
// tag per representation that answers a repeated request with 304, and nothing outside the site.
//   node tests/web/serve_check.mjs
import { mkdtempSync, writeFileSync, utimesSync, rmSync, mkdirSync } from 'node:fs';
import { gzipSync, gunzipSync } from 'node:zlib';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, acceptsGzip } from '../../web/serve.mjs';

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : '\n  ' + detail}`);
  if (!ok) failures++;
}

const site = mkdtempSync(join(tmpdir(), 'lastwall-serve-'));
const wasm = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...Array(4000).fill(7)]);
writeFileSync(join(site, 'index.html'), '<!doctype html><title>x</title>'.repeat(50));
writeFileSync(join(site, 'index.html.gz'), gzipSync(Buffer.from('<!doctype html><title>x</title>'.repeat(50)), { level: 9 }));
writeFileSync(join(site, 'index.wasm'), wasm);
writeFileSync(join(site, 'index.wasm.gz'), gzipSync(wasm, { level: 9 }));
writeFileSync(join(site, 'index.js'), 'var a = 1;\n');
writeFileSync(join(site, 'index.data'), Buffer.alloc(100, 1));
// A copy left from an older build: older than its file, so never sent.
writeFileSync(join(site, 'index.data.gz'), gzipSync(Buffer.alloc(100, 2)));
utimesSync(join(site, 'index.data.gz'), new Date(1000), new Date(1000));
mkdirSync(join(site + '-next'));
writeFileSync(join(site + '-next', 'secret.txt'), 'not for the page');

const { server, address } = await serve(site);
function get(path, headers = {}, method = 'GET') {
  return new Promise((done, fail) => {
    // The path as it stands, not tidied up by a URL parser on this side.
    const { hostname, port } = new URL(address);
    const req = request({ hostname, port, path, method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', fail);
    req.end();
  });
}
const gzip = { 'Accept-Encoding': 'gzip, deflate, br' };

try {
  // The types a browser acts on, with or without gzip.
  const cases = [
    ['/', 'text/html; charset=utf-8', 'gzip'],
    ['/index.wasm', 'application/wasm', 'gzip'],
    ['/index.js', 'text/javascript; charset=utf-8', undefined],   // no copy: sent as it is
    ['/index.data', 'application/octet-stream', undefined],       // stale copy: sent as it is
  ];
  for (const [path, type, encoding] of cases) {
    const r = await get(path, gzip);
    check(r.status === 200 && r.headers['content-type'] === type && r.headers['content-encoding'] === encoding &&
          r.headers.vary === 'Accept-Encoding' && r.headers['cache-control'] === 'no-cache' && Boolean(r.headers.etag),
          `${path}: ${type}${encoding ? ', gzip' : ''}, tagged and revalidated`, JSON.stringify(r.headers));
  }
  const gz = await get('/index.wasm', gzip);
  check(gunzipSync(gz.body).equals(wasm) && gz.body.length < wasm.length, 'the gzip copy holds the file');
  const plain = await get('/index.wasm', {});
  check(plain.headers['content-encoding'] === undefined && plain.body.equals(wasm), 'a browser without gzip gets the plain file');
  const refused = await get('/index.wasm', { 'Accept-Encoding': 'gzip;q=0, identity' });
  check(refused.headers['content-encoding'] === undefined, 'gzip;q=0 is a refusal');
  check(plain.headers.etag !== gz.headers.etag, 'the plain and gzip files carry tags of their own');
  const data = await get('/index.data', gzip);
  check(data.body.equals(Buffer.alloc(100, 1)), 'a gzip copy older than its file is not sent');

  // A reload while the build is the same: 304, no body; after a new build, the new file.
  const again = await get('/index.wasm', { ...gzip, 'If-None-Match': gz.headers.etag });
  check(again.status === 304 && again.body.length === 0, 'a tag the browser holds is answered with 304');
  const other = await get('/index.wasm', { 'If-None-Match': gz.headers.etag });
  check(other.status === 200, 'the gzip tag does not stand for the plain file');
  writeFileSync(join(site, 'index.js'), 'var a = 2;\n');
  utimesSync(join(site, 'index.js'), new Date(), new Date(Date.now() + 5000));
  const js = await get('/index.js');
  const rebuilt = await get('/index.js', { 'If-None-Match': (await get('/index.js')).headers.etag });
  check(js.body.toString() === 'var a = 2;\n' && rebuilt.status === 304, 'a rebuilt file is sent anew under its new tag');

  const head = await get('/index.wasm', gzip, 'HEAD');
  check(head.status === 200 && head.body.length === 0 && Number(head.headers['content-length']) === gz.body.length,
        'HEAD tells the length and sends nothing');

  // Nothing outside the site, however the path is written; no other method.
  const next = site.split('/').pop() + '-next/secret.txt';
  for (const path of ['/../' + next, '/..%2f' + next, '/%2e%2e/' + next, '/missing.js', '/%E0%A4%A']) {
    const r = await get(path);
    check([400, 403, 404].includes(r.status) && !r.body.toString().includes('not for the page'), `${path} is refused (${r.status})`);
  }
  check((await get('/', {}, 'POST')).status === 405, 'POST is refused');

  const accepts = [['gzip', true], ['br, gzip;q=0.5', true], ['gzip;q=0', false], ['*', true], ['*;q=0', false],
                   ['identity', false], ['', false], ['GZIP', true], ['x-gzip', true]];
  check(accepts.every(([h, want]) => acceptsGzip(h) === want), 'Accept-Encoding is read as browsers write it',
        accepts.filter(([h, want]) => acceptsGzip(h) !== want).map(([h]) => h).join(' | '));
} catch (e) {
  check(false, 'a request failed', e.stack);
} finally {
  server.close();
  rmSync(site, { recursive: true, force: true });
  rmSync(site + '-next', { recursive: true, force: true });
}
console.log(`${failures ? 'FAILED' : 'passed'}: the page's server`);
process.exit(failures ? 1 : 0);
