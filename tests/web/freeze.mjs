// Prints how long the page stops when a player taps at once while the engine's second part is slow to come, in Chromium, WebKit and Gecko.
// usage: xvfb-run -a node tests/web/freeze.mjs [--runs N]   (MIMLET_SITE=… for another build, an
// older one too; MIMLET_ENGINES=webkit,gecko for some engines)
// Two cases, each through tests/web/proxy.mjs: every request for the part takes 4 s; the page's
// own request for it is held for 2 s. A 20 ms timer in the page keeps the longest gap between its
// ticks, from just before the two taps of the tutorial's move until the part is linked and a
// moment after.
import { ENGINES, PAGE_ERRORS, missing, openEngine, sleep, until } from './engines.mjs';
import { startProxy } from './proxy.mjs';
import { startServer } from './support.mjs';
import { boxPagePoints, startGapTimer } from './waiting_part.mjs';

const args = process.argv.slice(2);
const runs = args.includes('--runs') ? Number(args[args.indexOf('--runs') + 1]) : 3;
const engines = process.env.MIMLET_ENGINES ? process.env.MIMLET_ENGINES.split(',') : ENGINES;
const SECOND = '/mimlet.deferred.wasm';

const server = await startServer();
try {
  for (const engine of engines) {
    const why = missing(engine);
    if (why) { console.log(`${engine}: not measured (${why})`); continue; }
    for (const [label, slowly, then] of [
      ['every request for the part takes 4 s', (proxy) => proxy.on(SECOND, { delay: 4000 }), async () => {}],
      ['the page\'s own request is held for 2 s', (proxy) => proxy.on(SECOND, { hold: true, times: 1 }),
        async (rule) => { await sleep(2000); rule.release(); }],
    ]) {
      const gaps = [];
      for (let run = 0; run < runs; ++run) {
        const proxy = await startProxy(server.url, { inject: PAGE_ERRORS });
        proxy.on('/sw.js', { status: 200, body: '// no offline copy here\n', headers: { 'content-type': 'text/javascript' } });
        const rule = slowly(proxy);
        const page = await openEngine(engine);
        try {
          await page.goto(proxy.url);
          await until(page, 'the first frame', () => Boolean(window.mimlet && window.mimlet.ready), null, 30000);
          await page.evaluate(startGapTimer);
          const boxes = await page.evaluate(boxPagePoints);
          await page.tap(boxes[0].x, boxes[0].y);
          await page.tap(boxes[1].x, boxes[1].y);
          await then(rule);
          await until(page, 'the part linked', () => window.mimlet.engine().linked !== null, null, 60000);
          await sleep(300);
          const [gap, linked] = await page.evaluate(() => [window.gapOfTimer.max, window.mimlet.engine().linked]);
          gaps.push(`${gap.toFixed(0)} ms (${linked})`);
        } finally {
          await page.close();
          await proxy.close();
        }
      }
      console.log(`${engine}: ${label}, two taps at once: the longest gap of a 20 ms timer: ${gaps.join(', ')}`);
    }
  }
} finally {
  await server.close();
}
