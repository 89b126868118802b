// A small static server for the built game: right types for WebAssembly and the manifest, gzip where it helps.
// usage: node serve.mjs SITE_DIR [--host HOST] [--port PORT]
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.woff2': 'font/woff2', '.flac': 'audio/flac', '.json': 'application/json',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.webmanifest', '.svg', '.json']);

// Serves SITE_DIR; resolves with the server once it listens. Port 0 picks a free one.
export function serve(siteDir, { host = '127.0.0.1', port = 8080 } = {}) {
  const root = path.resolve(siteDir);
  const gzipped = new Map();
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405).end(); return; }
    let name;
    try { name = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
    if (name.endsWith('/')) name += 'index.html';
    // Only files inside the site folder, whatever the path says.
    const file = path.resolve(root, '.' + path.posix.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, bytes) => {
      if (err) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found'); return; }
      const ext = path.extname(file);
      // A validator from the bytes: a browser (or the offline worker) that already has them is
      // answered 304 with no body. Weak, since the gzip and plain forms share it.
      const tag = 'W/"' + createHash('sha256').update(bytes).digest('base64url').slice(0, 22) + '"';
      const headers = {
        'content-type': TYPES[ext] || 'application/octet-stream',
        // Every file is asked for again each time: a rebuild never meets an older file in the
        // browser's cache, and offline play is the worker's, not the cache's.
        'cache-control': 'no-cache',
        'x-content-type-options': 'nosniff',
        etag: tag,
      };
      if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
        res.writeHead(304, headers).end();
        return;
      }
      let body = bytes;
      if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        // By the validator: a rebuilt file of the same length is compressed anew.
        if (!gzipped.has(tag)) gzipped.set(tag, zlib.gzipSync(bytes, { level: 9 }));
        body = gzipped.get(tag);
        headers['content-encoding'] = 'gzip';
        headers.vary = 'accept-encoding';
      }
      headers['content-length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const site = args.find((a, i) => !a.startsWith('--') && !(args[i - 1] || '').startsWith('--'));
  const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
  if (!site) { console.error('usage: node serve.mjs SITE_DIR [--host HOST] [--port PORT]'); process.exit(2); }
  const server = await serve(site, { host: option('--host', '127.0.0.1'), port: Number(option('--port', 8080)) });
  const { address, port } = server.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`Mimlet Sort is served at http://${shown === '0.0.0.0' ? 'localhost' : shown}:${port}/  (Ctrl-C stops)`);
}
