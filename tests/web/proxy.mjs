// A small HTTP proxy in front of the game's server, for tests in any browser: it holds, slows, refuses or replaces chosen requests, cuts the network, and logs what was asked.
//
// Browsers' drivers differ in what they can do to a page's requests (WebKit's can do nothing), so a
// test that must shape the network points the browser at this proxy instead, and works the same in
// every engine:
//
//   const proxy = await startProxy('http://127.0.0.1:8080/', { inject: '<script>…</script>' });
//   page.goto(proxy.url);                                  // the page's origin is the proxy's
//   const rule = proxy.on('/mimlet.deferred.wasm', { hold: true, times: 1 });
//   await rule.arrived;                                    // the first matching request came
//   rule.release();                                        // held requests go on to the server
//   proxy.on(/\.wasm$/, { delay: 4000 });                  // every match waits 4 s, then goes on
//   proxy.on('/sw.js', { status: 404 });                   // answered here: status, body, headers
//   proxy.on((req) => req.headers['sec-fetch-dest'] === 'script', { drop: true });  // no answer at all
//   proxy.offline(true);                                   // every request fails as with no network
//   proxy.requests                                         // [{ method, path, at, status, rule }]
//   proxy.reset(); await proxy.close();
//
// A rule's match is a path's ending (a string), a RegExp tried on the path (query included), or a
// function of the node request. Rules are tried in the order they were made, and the first one
// that matches and has uses left (`times`, default every time) decides. A rule counts its
// matches (`rule.seen`), and `rule.arrived` resolves with the first. `delay` and `hold` may go
// together: a held request is let go after its delay. A held request still waiting when the proxy
// closes, or when the network is cut, fails as a lost connection. With `inject`, the text is put
// right after the `<head>` of every HTML page the server sends (a recorder of page errors, say,
// where the driver has no console), and the page is sent uncompressed.
import http from 'node:http';

export async function startProxy(upstream, { inject = null } = {}) {
  const target = new URL(upstream);
  const rules = [];
  const requests = [];
  const held = new Set();
  const sockets = new Set();
  let cut = false;
  const started = Date.now();

  const matches = (rule, req) => {
    const path = req.url;
    if (typeof rule.match === 'string') return path.split('?')[0].endsWith(rule.match);
    if (rule.match instanceof RegExp) return rule.match.test(path);
    return Boolean(rule.match(req));
  };

  function forward(req, res, entry) {
    const headers = { ...req.headers, host: target.host };
    const html = inject !== null && req.method === 'GET';
    if (html) delete headers['accept-encoding'];
    const out = http.request({ host: target.hostname, port: target.port, method: req.method, path: req.url, headers }, (up) => {
      entry.status = up.statusCode;
      const type = String(up.headers['content-type'] || '');
      if (!html || !type.startsWith('text/html')) {
        res.writeHead(up.statusCode, up.headers);
        up.pipe(res);
        return;
      }
      const chunks = [];
      up.on('data', (c) => chunks.push(c));
      up.on('end', () => {
        const page = Buffer.concat(chunks).toString('utf8').replace(/<head>/i, (h) => h + inject);
        const body = Buffer.from(page, 'utf8');
        const sent = { ...up.headers, 'content-length': body.length };
        delete sent['transfer-encoding'];
        res.writeHead(up.statusCode, sent);
        res.end(body);
      });
    });
    out.on('error', () => res.destroy());
    req.pipe(out);
  }

  function answer(req, res, rule, entry) {
    const { action } = rule;
    if (action.drop) { entry.status = 'dropped'; req.socket.destroy(); return; }
    if (action.status !== undefined) {
      entry.status = action.status;
      const body = action.body === undefined ? '' : action.body;
      res.writeHead(action.status, { 'content-length': Buffer.byteLength(body), 'cache-control': 'no-store', ...action.headers });
      res.end(body);
      return;
    }
    forward(req, res, entry);
  }

  const server = http.createServer((req, res) => {
    const entry = { method: req.method, path: req.url, at: Date.now() - started, status: null, rule: null };
    requests.push(entry);
    if (cut) { entry.status = 'offline'; req.socket.destroy(); return; }
    const rule = rules.find((r) => r.left !== 0 && matches(r, req));
    if (!rule) { forward(req, res, entry); return; }
    if (rule.left > 0) --rule.left;
    entry.rule = rules.indexOf(rule);
    ++rule.seen;
    rule.arrive(entry);
    const go = () => {
      if (req.socket.destroyed) return;
      const wait = { req, res, go: () => { held.delete(wait); answer(req, res, rule, entry); } };
      if (rule.action.hold && !rule.released) { held.add(wait); rule.waiting.add(wait); } else answer(req, res, rule, entry);
    };
    if (rule.action.delay) setTimeout(go, rule.action.delay); else go();
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });

  const failHeld = () => {
    for (const w of held) w.req.socket.destroy();
    held.clear();
  };

  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    on(match, action = {}) {
      let arrive;
      const arrived = new Promise((r) => { arrive = r; });
      const rule = { match, action, left: action.times ?? -1, seen: 0, released: false, waiting: new Set(), arrived,
        arrive: (entry) => arrive(entry) };
      rules.push(rule);
      return {
        get seen() { return rule.seen; },
        arrived,
        // Lets go the requests it holds, and every later one.
        release() {
          rule.released = true;
          for (const w of rule.waiting) w.go();
          rule.waiting.clear();
        },
        remove() {
          const i = rules.indexOf(rule);
          if (i >= 0) rules.splice(i, 1);
          this.release();
        },
      };
    },
    offline(on = true) {
      cut = on;
      if (on) failHeld();
    },
    reset() {
      rules.length = 0;
      cut = false;
      failHeld();
    },
    close() {
      failHeld();
      for (const s of sockets) s.destroy();
      return new Promise((r) => server.close(() => r()));
    },
  };
}
