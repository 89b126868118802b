// The engine's second part held back or slowed in Chromium, WebKit and Gecko alike: taps made at
// once wait without freezing the page, and are carried out in order when the part is linked.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { ENGINES, PAGE_ERRORS, againIfCrashed, missing, openEngine, until } from './engines.mjs';
import { startProxy } from './proxy.mjs';
import { startServer } from './support.mjs';
import { boxPagePoints, partWaiting, startGapTimer } from './waiting_part.mjs';

// MIMLET_ENGINES=webkit,gecko runs only those.
const engines = process.env.MIMLET_ENGINES ? process.env.MIMLET_ENGINES.split(',') : ENGINES;
const SECOND = '/mimlet.deferred.wasm';

let server = null;
before(async () => { server = await startServer(); });
after(async () => { await server?.close(); });

// Ready, with the timer of the page's longest stop running, and the boxes' page points.
async function readyToTap(page) {
  await until(page, 'the first frame', () => Boolean(window.mimlet && window.mimlet.ready), null, 30000);
  await page.evaluate(startGapTimer);
  return page.evaluate(boxPagePoints);
}

const held = (page) => page.evaluate(partWaiting);

for (const engine of engines) {
  describe(engine, () => {
    const why = missing(engine);
    for (const [name, slow] of [
      ['every request for the second part takes 4 s', (proxy) => proxy.on(SECOND, { delay: 4000 })],
      ['the page\'s own request for the second part is held', (proxy) => proxy.on(SECOND, { hold: true, times: 1 })],
    ]) {
      test(`${name}: taps at once wait while the page goes on, then win the tutorial in order`, why ? { skip: why } : {}, (t) => againIfCrashed(t, async (watch) => {
        const proxy = await startProxy(server.url, { inject: PAGE_ERRORS });
        // Without the offline worker, whose copies would be requests for the part too.
        proxy.on('/sw.js', { status: 200, body: '// no offline copy in this test\n', headers: { 'content-type': 'text/javascript' } });
        const rule = slow(proxy);
        const page = watch(await openEngine(engine));
        try {
          await page.goto(proxy.url);
          const boxes = await readyToTap(page);
          // The tutorial: lift box 0's mimlet, drop it on box 1. Only that order wins.
          await page.tap(boxes[0].x, boxes[0].y);
          await page.tap(boxes[1].x, boxes[1].y);
          const waiting = await held(page);
          assert.equal(waiting.linked, null, 'the part came too soon for this test');
          assert.equal(waiting.held, 2);
          await until(page, 'the sign that the rest is coming', () => !document.getElementById('coming').hidden, null, 3000);
          const before = (await held(page)).gap;
          rule.release();
          await until(page, 'the part linked', () => window.mimlet.engine().linked !== null, null, 15000);
          const done = await held(page);
          t.diagnostic(`${engine}: longest gap of a 20 ms timer ${done.gap.toFixed(1)} ms (${before.toFixed(1)} ms before the part came); linked ${done.linked}`);
          assert.equal(done.linked, 'while a press waited');
          assert.deepEqual({ held: done.held, early: done.early }, { held: 0, early: [] });
          await until(page, 'the tutorial won', () => window.mimlet.state().level === 1, null, 8000);
          // The freeze this guards against lasts as long as the network does: 4 s here, or the
          // whole hold. On a quiet machine the gap printed above stays between 25 and 50 ms in
          // every engine.
          assert.ok(done.gap < 100, `the page stopped for ${done.gap.toFixed(1)} ms`);
          assert.deepEqual(await page.errors(), []);
        } finally {
          await page.close();
          await proxy.close();
        }
      }));
    }
  });
}
