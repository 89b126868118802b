// A small HTTP proxy in front of the test server that slows or holds the requests for one file, whatever browser asks.
import http from 'node:http';

// Forwards every request to `target` (http://host:port/); the requests for the path `file`
// can be slowed (each waits `delay(ms)` before it is forwarded) or held (`holdNext()`: the next
// one waits until `release()`). `asked()` lists when each request for the file came, its
// kind (the browser's Sec-Fetch-Dest) and whether it was held, in order. The paths in
// `fixed` are answered with the given [type, body]; from `refuse()` on the file's requests are too, and from
// `substitute(bytes)` on they are answered with those bytes instead.
export async function holdingProxy(target, file, { fixed = {} } = {}) {
  const up = new URL(target);
  let delay = 0, holdNext = false, refused = false, instead = null;
  const held = [], asked = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const forward = () => {
      const request = http.request({ host: up.hostname, port: up.port, path: req.url, method: req.method, headers: req.headers },
        (answer) => { res.writeHead(answer.statusCode, answer.headers); answer.pipe(res); });
      request.on('error', () => res.destroy());
      req.pipe(request);
    };
    const name = new URL(req.url, target).pathname;
    const notFound = () => res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
    if (fixed[name]) { res.writeHead(200, { 'content-type': fixed[name][0] }).end(fixed[name][1]); return; }
    if (name !== file) { forward(); return; }
    if (refused) { notFound(); return; }
    if (instead) { res.writeHead(200, { 'content-type': 'application/wasm', 'content-length': instead.length }).end(instead); return; }
    const entry = { at: Date.now(), dest: req.headers['sec-fetch-dest'] || '', held: false };
    asked.push(entry);
    if (holdNext) {
      holdNext = false;
      entry.held = true;
      held.push(forward);
    } else if (delay > 0) setTimeout(forward, delay);
    else forward();
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    delay(ms) { delay = ms; },
    holdNext() { holdNext = true; },
    refuse() { refused = true; },
    substitute(bytes) { instead = bytes; },
    release() { for (const go of held.splice(0)) go(); },
    asked: () => asked.map((a) => ({ ...a })),
    close: () => new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(resolve);
    }),
  };
}
