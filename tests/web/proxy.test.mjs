// The tests' proxy: what it holds, slows, answers, cuts and puts into pages, against a small server of its own.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startProxy } from './proxy.mjs';

let upstream, proxy;
before(async () => {
  upstream = http.createServer((req, res) => {
    if (req.url.startsWith('/page')) res.writeHead(200, { 'content-type': 'text/html' }).end('<html><head><title>t</title></head></html>');
    else res.writeHead(200, { 'content-type': 'text/plain' }).end('from ' + req.url);
  });
  await new Promise((r) => upstream.listen(0, '127.0.0.1', r));
  proxy = await startProxy(`http://127.0.0.1:${upstream.address().port}/`, { inject: '<script>1</script>' });
});
after(async () => {
  await proxy.close();
  await new Promise((r) => upstream.close(r));
});

// The body and how long it took, or the failure.
async function get(path) {
  const t0 = Date.now();
  try {
    const res = await fetch(proxy.url + path.slice(1));
    return { status: res.status, body: await res.text(), ms: Date.now() - t0 };
  } catch (e) {
    return { failed: true, ms: Date.now() - t0 };
  }
}

test('unmatched requests go through, and pages get the injected text after their head', async () => {
  proxy.reset();
  assert.deepEqual(await get('/a.wasm').then((r) => [r.status, r.body]), [200, 'from /a.wasm']);
  assert.equal((await get('/page.html')).body, '<html><head><script>1</script><title>t</title></head></html>');
  assert.equal(proxy.requests.at(-1).status, 200);
});

test('a held request waits until released; with times, later ones pass', async () => {
  proxy.reset();
  const rule = proxy.on('/part.wasm', { hold: true, times: 1 });
  const first = get('/part.wasm');
  await rule.arrived;
  // The second is past the rule's one use: it goes through while the first is held.
  assert.equal((await get('/part.wasm')).body, 'from /part.wasm');
  assert.equal(rule.seen, 1);
  let settled = false;
  first.then(() => { settled = true; });
  await new Promise((r) => setTimeout(r, 100));
  assert.equal(settled, false, 'the held request was answered');
  rule.release();
  assert.equal((await first).body, 'from /part.wasm');
});

test('rules by RegExp and by function: a delay, a status of its own, a dropped connection', async () => {
  proxy.reset();
  proxy.on(/\?slow$/, { delay: 300 });
  proxy.on('/missing.js', { status: 404, body: 'no' });
  proxy.on((req) => req.url === '/gone', { drop: true });
  const slow = await get('/x?slow');
  assert.equal(slow.body, 'from /x?slow');
  assert.ok(slow.ms >= 280, `answered after ${slow.ms} ms`);
  assert.deepEqual(await get('/missing.js').then((r) => [r.status, r.body]), [404, 'no']);
  assert.equal((await get('/gone')).failed, true);
  assert.equal((await get('/other')).body, 'from /other');
});

test('offline: every request fails, held ones too, until the network is back', async () => {
  proxy.reset();
  proxy.on('/held', { hold: true });
  const held = get('/held');
  await new Promise((r) => setTimeout(r, 50));
  proxy.offline(true);
  assert.equal((await held).failed, true);
  assert.equal((await get('/a')).failed, true);
  assert.equal(proxy.requests.at(-1).status, 'offline');
  proxy.offline(false);
  assert.equal((await get('/a')).body, 'from /a');
});
