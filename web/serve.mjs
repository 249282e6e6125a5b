// Serves the built page on 127.0.0.1 only, as a static server in front of the game should: the
// types a browser wants (streaming compilation needs application/wasm), the gzip -9 copy the build
// writes beside each file when the browser accepts gzip, and cache headers keyed by the build: a
// file's tag is a digest of its contents, so a reload costs a few bytes per file while nothing has
// changed, and a new build is never mixed with a stale cached half of the last one.
//   node web/serve.mjs SITE_DIR [PORT]     prints the address; PORT 0 picks a free one
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, relative, resolve, isAbsolute } from 'node:path';
import { fileURLToPath } from 'node:url';

export const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.css': 'text/css; charset=utf-8', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// The browser accepts gzip unless it says q=0 for it (and for *, when gzip is not named).
export function acceptsGzip(header) {
  if (!header) return false;
  let gzip = null, any = null;
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    const q = params.find((p) => p.startsWith('q='));
    const weight = q ? Number(q.slice(2)) : 1;
    if (name === 'gzip' || name === 'x-gzip') gzip = weight;
    else if (name === '*') any = weight;
  }
  return (gzip ?? any ?? 0) > 0;
}

export async function serve(site, port = 0) {
  const root = resolve(site);
  // path -> {mtimeMs, size, tag, body}: the digest is taken once per version of a file.
  const files = new Map();
  async function load(file) {
    const info = await stat(file);
    if (!info.isFile()) return null;
    const known = files.get(file);
    if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known;
    const body = await readFile(file);
    const entry = { mtimeMs: info.mtimeMs, size: info.size, body,
                    tag: '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"' };
    files.set(file, entry);
    return entry;
  }

  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = join(root, path === '/' ? 'index.html' : path);
    const inside = relative(root, file);
    if (inside.startsWith('..') || isAbsolute(inside)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const plain = await load(file);
      if (!plain) throw new Error('not a file');
      // The gzip copy only while it is of this version of the file.
      let sent = plain, encoding = null;
      if (acceptsGzip(req.headers['accept-encoding'])) {
        const gz = await load(file + '.gz').catch(() => null);
        if (gz && gz.mtimeMs >= plain.mtimeMs) {
          sent = gz;
          encoding = 'gzip';
        }
      }
      // One tag per representation, so a cache never answers a gzip request with plain bytes.
      const tag = encoding ? plain.tag.slice(0, -1) + '-gz"' : plain.tag;
      const headers = {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        // Kept, but asked after on every use: the tag answers with 304 while the build is the same.
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      const asked = req.headers['if-none-match'];
      if (asked && asked.split(',').some((t) => t.trim().replace(/^W\//, '') === tag)) {
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = sent.body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : sent.body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    }
  });
  await new Promise((ok, fail) => server.once('error', fail).listen(port, '127.0.0.1', ok));
  return { server, address: `http://127.0.0.1:${server.address().port}/` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, port = '8080'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const { address } = await serve(site, Number(port));
  console.log(`Last Wall is served at ${address} (Ctrl-C stops)`);
}
