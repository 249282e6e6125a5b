// Serves the built page on 127.0.0.1 only, with the types a browser wants for wasm (streaming
// compilation needs application/wasm).
//   node web/serve.mjs SITE_DIR [PORT]     prints the address; PORT 0 picks a free one
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

export async function serve(site, port = 0) {
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    if (!file.startsWith(normalize(site))) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      // The page and its data change with every build; a stale cached half would not start.
      res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok, fail) => server.once('error', fail).listen(port, '127.0.0.1', ok));
  return { server, address: `http://127.0.0.1:${server.address().port}/` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, port = '8080'] = process.argv.slice(2);
  const { address } = await serve(site, Number(port));
  console.log(`Last Wall is served at ${address} (Ctrl-C stops)`);
}
