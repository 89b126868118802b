// Prints how long the page stops when a player taps at once while the engine's second part is slow to come, in headless chromium.
// usage: node tests/web/freeze.mjs [--runs N]   (MIMLET_SITE=… for another build, an older one too)
// Two cases, each through tests/web/holding_proxy.mjs: every request for the part takes 4 s;
// the page's own request for it is held for 2 s. A 20 ms timer in the page keeps the longest
// gap between its ticks, from just before the two taps of the tutorial's move until the part
// is linked and a moment after.
import { launch, phone, startServer } from './support.mjs';
import { holdingProxy } from './holding_proxy.mjs';
import { boxPagePoints, startGapTimer } from './waiting_part.mjs';

const args = process.argv.slice(2);
const runs = args.includes('--runs') ? Number(args[args.indexOf('--runs') + 1]) : 3;
const WITHOUT_WORKER = { fixed: { '/sw.js': ['text/javascript', '// no offline copy here\n'] } };

const server = await startServer();
const browser = await launch();
try {
  for (const [label, slowly, then] of [
    ['every request for the part takes 4 s', (proxy) => proxy.delay(4000), async () => {}],
    ['the page\'s own request is held for 2 s', (proxy) => proxy.holdNext(),
      async (proxy) => { await new Promise((r) => setTimeout(r, 2000)); proxy.release(); }],
  ]) {
    const gaps = [];
    for (let run = 0; run < runs; ++run) {
      const proxy = await holdingProxy(server.url, '/mimlet.deferred.wasm', WITHOUT_WORKER);
      slowly(proxy);
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      try {
        await page.goto(proxy.url);
        await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 30000 });
        await page.evaluate(startGapTimer);
        const boxes = await page.evaluate(boxPagePoints);
        await page.touchscreen.tap(boxes[0].x, boxes[0].y);
        await page.touchscreen.tap(boxes[1].x, boxes[1].y);
        await then(proxy);
        await page.waitForFunction(() => window.mimlet.engine().linked !== null, null, { timeout: 60000, polling: 100 });
        await page.waitForTimeout(300);
        const [gap, linked] = await page.evaluate(() => [window.gapOfTimer.max, window.mimlet.engine().linked]);
        gaps.push(`${gap.toFixed(0)} ms (${linked})`);
      } finally {
        await context.close();
        await proxy.close();
      }
    }
    console.log(`${label}, two taps at once: the longest gap of a 20 ms timer: ${gaps.join(', ')}`);
  }
} finally {
  await browser.close();
  await server.close();
}
