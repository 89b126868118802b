// Prints the web game's headline figures: bytes served, cold-load time to the first frame, the first tap's sound, and engine frame times in play.
// usage: node tests/web/measure.mjs [--loads N] [--play SECONDS] [--deals N] [--level N]
//        MIMLET_SITE=build/web/release-site node tests/web/measure.mjs --bytes
// --bytes prints the bytes alone, which need no test hooks: the release site's, as above.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { brotli, zopfliGzip } from '../../app/web/precompress.mjs';
import { cliSave, launch, phone, seedSave, siteDir, startServer } from './support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const loads = option('--loads', 10);
const playSeconds = option('--play', 20);
const assistDeals = option('--deals', 300);
const startLevel = args.includes('--level') ? option('--level', 0) : null;
let bytesOnly = args.includes('--bytes');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)]; };

// ------------------------------------------------------------------ bytes
// What a first visit fetches, as the server saw it: each file once (the offline worker checks
// the page's files again to keep them), in the order asked, and whether it was asked for
// before the first interactive frame. Sizes are the file's own, gzip -9, the release site's
// gzip and brotli.
// The release site's .gz and .br files (app/web/precompress.mjs): what a static host serves.
function zopfli(file) {
  try { return zopfliGzip(file).length; } catch { return NaN; }
}
const sizes = new Map();
function sizesOf(name) {
  if (!sizes.has(name)) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    // A file that compression would make larger (the font, pictures) travels as it is.
    const at = (n) => Math.min(n, bytes.length);
    sizes.set(name, {
      raw: bytes.length,
      gzip: at(zlib.gzipSync(bytes, { level: 9 }).length),
      served: at(zopfli(path.join(siteDir, name))),
      brotli: at(brotli(bytes).length),
    });
  }
  return sizes.get(name);
}
// The install icons are fetched for the launcher, not for play, and are left out of the sums.
const ICON = /^icon[-.]/;

const server = await startServer();
const asked = [];
server.server.on('request', (req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\//, '');
  if (name === '' || name.endsWith('/')) name += 'index.html';
  const entry = { name, at: Date.now(), status: 0, sent: 0 };
  asked.push(entry);
  const end = res.end;
  res.end = function (body, ...rest) {
    entry.status = res.statusCode;
    if (body && typeof body !== 'function') entry.sent += body.length;
    return end.call(this, body, ...rest);
  };
});
const browser = await launch();
try {
  {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    // The page's own mark, which the release site makes too.
    await page.waitForFunction(() => performance.getEntriesByName('mimlet-first-frame').length > 0, null, { timeout: 30000 });
    const firstFrame = await page.evaluate(() => performance.timeOrigin + performance.getEntriesByName('mimlet-first-frame')[0].startTime);
    if (!(await page.evaluate(() => Boolean(window.mimlet)))) {
      if (!bytesOnly) console.log('(this site has no test hooks, as the release site: its bytes alone)');
      bytesOnly = true;
    }
    // Whatever comes after the first frame (pictures, the worker's copies) within a few seconds.
    await page.waitForTimeout(4000);
    await context.close();
    const seen = new Map();
    for (const { name, at } of asked) if (!seen.has(name) && fs.existsSync(path.join(siteDir, name))) seen.set(name, at <= firstFrame);
    const sum = (pick) => {
      const t = { raw: 0, gzip: 0, served: 0, brotli: 0 };
      for (const [name, before] of seen) if (!ICON.test(name) && pick(before)) for (const k in t) t[k] += sizesOf(name)[k];
      return t;
    };
    const row = (label, s) => console.log(label.padEnd(34), ...[s.raw, s.gzip, s.served, s.brotli].map((n) => String(n).padStart(9)));
    console.log('a first visit fetches                   raw   gzip -9  dist .gz    brotli');
    for (const [name, before] of seen) row((before ? '* ' : '  ') + name + (ICON.test(name) ? ' (icon)' : ''), sizesOf(name));
    row('before the first interactive frame', sum((b) => b));
    row('the whole first visit, icons aside', sum(() => true));
    console.log('(* asked for before the first interactive frame)');
    // Every request as it went, the offline worker's included: a file it checks again after the
    // page loaded it is a 304 with no body.
    const sent = asked.filter((a) => !ICON.test(a.name));
    console.log(`requests ${asked.length} (icons ${asked.length - sent.length}), answered 304: ${asked.filter((a) => a.status === 304).length}; ` +
      `bytes the test server sent (gzip -9 where it helps), icons aside: ${sent.reduce((n, a) => n + a.sent, 0)}`);
  }
  if (bytesOnly) {
    await browser.close();
    await server.close();
    process.exit(0);
  }

  const times = [];
  for (let i = 0; i < loads; ++i) {
    // A new context is an empty cache and no service worker: a first visit.
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 30000 });
    times.push(await page.evaluate(() => performance.getEntriesByName('mimlet-first-frame')[0].startTime));
    await context.close();
  }
  console.log(`\ncold load, navigation to first interactive frame (${loads} loads, headless chromium, phone 390x844 @3x):`);
  console.log(`  median ${median(times).toFixed(1)} ms   min ${Math.min(...times).toFixed(1)} ms   max ${Math.max(...times).toFixed(1)} ms`);

  // ---------------------------------------------------------------- the first sound
  // From the first tap (its handler) to the moment the first click can sound: its start, or the
  // context's waking if that comes later, plus the output latency the context reports.
  const sound = [], started = [], awake = [], latency = [];
  for (let i = 0; i < Math.min(loads, 10); ++i) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.mimlet && window.mimlet.ready && window.mimlet.audio().clips === 5, null, { timeout: 30000 });
    const p = await page.evaluate(() => window.mimlet.boxPoint(0));
    await page.touchscreen.tap(p.x, p.y);
    await page.waitForFunction(() => window.mimlet.audio().state === 'running', null, { timeout: 5000 });
    const [a, click] = await page.evaluate(() => [window.mimlet.audio(), window.mimlet.played().find((e) => e.clip === 'click')]);
    started.push(click.at - a.firstGesture);
    awake.push(a.runningAt - a.firstGesture);
    latency.push(1000 * (a.outputLatency || a.baseLatency || 0));
    sound.push(Math.max(started.at(-1), awake.at(-1)) + latency.at(-1));
    await context.close();
  }
  console.log(`\nfirst tap to first sound (${sound.length} fresh loads, the lift's click, headless chromium, phone):`);
  console.log(`  median ${median(sound).toFixed(1)} ms   min ${Math.min(...sound).toFixed(1)} ms   max ${Math.max(...sound).toFixed(1)} ms`);
  console.log(`  of which (medians): click started ${median(started).toFixed(1)} ms, context awake ${median(awake).toFixed(1)} ms, output latency ${median(latency).toFixed(1)} ms`);

  // ---------------------------------------------------------------- frames in play
  // Plays the tutorial, then the next levels (from a saved level with --level, which needs the
  // native build's mimlet-cli): the hint's move when there is one, every third time asked for
  // with another box's piece lifted, else the first legal move; on the dealt levels every
  // eighth move is a replay instead, which deals the level again with its proof and par. Every
  // engine step is counted, the display frames and the presses carried out in their events
  // alike, over the given time after the first second of play.
  const context = await browser.newContext(phone);
  if (startLevel !== null) await seedSave(context, cliSave(startLevel));
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready);
  const from = await page.evaluate(() => performance.now() + 1000);
  const tap = async (p) => { if (p) await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(120); };
  const box = (i) => page.evaluate((i) => window.mimlet.boxPoint(i), i);
  const button = (name) => page.evaluate((name) => window.mimlet.buttonPoint(name), name);
  const end = Date.now() + 1000 + playSeconds * 1000;
  let hintsAsked = 0, turns = 0;
  while (Date.now() < end) {
    const s = await page.evaluate(() => window.mimlet.state());
    if (s.panels.winning) { await tap(await button('NextLevel')); continue; }
    if (s.panels.rating) { await tap(await button('DontRate')); continue; }
    if (s.panels.sorry) { await tap(await button('MoveToWinningCanvas')); continue; }
    if (s.level >= 30 && ++turns % 8 === 0) { await tap(await button('Replay')); await page.waitForTimeout(400); continue; }
    let moved = false;
    const lift = s.level > 0 && ++hintsAsked % 3 === 0
      ? s.boxes.findIndex((b) => b.pieces.length && !b.done) : -1;
    if (lift >= 0) await tap(await box(lift));
    await tap(await button('Hint'));
    const hint = (await page.evaluate(() => window.mimlet.state())).hint;
    if (lift >= 0 && (!hint || hint.from !== lift)) await tap(await box(lift));  // put it back
    if (hint) {
      if (!(lift >= 0 && hint.from === lift)) await tap(await box(hint.from));
      await tap(await box(hint.to));
      moved = true;
    }
    for (let i = 0; i < s.boxes.length && !moved; ++i) {
      const stack = s.boxes[i].pieces;
      if (!stack.length || s.boxes[i].done) continue;
      for (let j = 0; j < s.boxes.length && !moved; ++j) {
        const to = s.boxes[j].pieces;
        if (i === j || to.length >= s.maxValueCols || (to.length && to.at(-1) !== stack.at(-1))) continue;
        if (s.level === 0 && stack.length === 3) continue;
        await tap(await box(i));
        await tap(await box(j));
        moved = true;
      }
    }
    if (!moved) await tap(await button('Replay'));
    await page.waitForTimeout(400);
  }
  const made = new Map();
  for (const r of await page.evaluate(() => window.mimlet.rasterised())) made.set(r.step, [...(made.get(r.step) || []), r]);
  const log = (await page.evaluate(() => window.mimlet.frameLog()))
    .filter((f) => f.at >= from && f.at < from + playSeconds * 1000);
  const level = (await page.evaluate(() => window.mimlet.state())).level;
  const stats = (xs) => xs.length
    ? `median ${median(xs).toFixed(3)} ms   p99 ${percentile(xs, 99).toFixed(3)} ms   max ${Math.max(...xs).toFixed(3)} ms`
    : 'none';
  const steps = log.map((f) => f.total);
  const shown = log.filter((f) => !f.press), presses = log.filter((f) => f.press);
  console.log(`\nengine steps (tick plus canvas calls) in the browser during ${playSeconds} s of play after the first second` +
    ` (from level ${startLevel ?? 0}, reached level ${level}):`);
  console.log(`  all ${String(log.length).padStart(5)} steps     ${stats(steps)}   over 8.3 ms: ${steps.filter((t) => t > 8.3).length}   over 2 ms: ${steps.filter((t) => t > 2).length}`);
  console.log(`  display frames ${String(shown.length).padStart(5)}  ${stats(shown.map((f) => f.total))}`);
  console.log(`  presses ${String(presses.length).padStart(5)}         ${stats(presses.map((f) => f.total))}`);
  console.log(`  of which the painter: ${stats(log.map((f) => f.paint))}`);
  console.log(`  the screen-reader mirror after a step (not counted above): ${stats(log.map((f) => f.mirror))}`);
  // What the longest steps held: the solver's work by purpose (solves/states/ms), the bitmaps
  // rasterised, pictures still decoding.
  const work = (w) => w.solves ? `${w.solves}/${w.states}/${w.ms.toFixed(1)}` : '';
  const held = await page.evaluate(() => window.mimlet.bitmapsHeld());
  const idleMade = [...(made.get(-1) || [])];
  console.log(`  bitmaps held at the end: ${held.count}, ${(held.pixels / 1e6).toFixed(2)} Mpx;` +
    ` made in idle time: ${idleMade.length}, ${idleMade.reduce((t, r) => t + r.ms, 0).toFixed(1)} ms`);
  console.log('  the longest steps:');
  console.log('    at s    kind     total   tick  paint  bitmaps ms (Mpx)   decoding  build       check       hint       mirror  bitmaps made');
  for (const f of [...log].sort((a, b) => b.total - a.total).slice(0, 12)) {
    const bitmaps = f.rasters ? `${f.rasters} ${f.rasterMs.toFixed(1)} (${(f.rasterPixels / 1e6).toFixed(2)})` : '';
    console.log('    ' + [((f.at - from) / 1000).toFixed(2).padStart(5), (f.press ? 'press' : 'frame').padEnd(6),
      f.total.toFixed(1).padStart(6), f.tick.toFixed(1).padStart(6), f.paint.toFixed(1).padStart(6), bitmaps.padEnd(18),
      String(f.missing || '').padEnd(9), work(f.build).padEnd(11), work(f.check).padEnd(11), work(f.hint).padEnd(10),
      f.mirror.toFixed(1).padStart(5), (made.get(f.step) || []).map((r) => `${r.name} ${r.w}x${r.h} ${r.ms.toFixed(1)}`).join(', ')].join(' '));
  }

  // ---------------------------------------------------------------- the solver in WebAssembly
  const assist = await page.evaluate((n) => window.mimlet.assistTimings(n), assistDeals);
  console.log(`\nthe solver on the main thread, ${assistDeals} rule-level deals (11 boxes, 9 colours), every position of an optimal win:`);
  for (const [name, label] of [['build', 'level build with proof and par'], ['check', 'after-move check'], ['hint', 'hint, a piece lifted off the best move']]) {
    const xs = assist[name];
    console.log(`  ${label.padEnd(40)} n ${String(xs.length).padStart(5)}   median ${median(xs).toFixed(3)} ms   p99 ${percentile(xs, 99).toFixed(3)} ms   max ${Math.max(...xs).toFixed(3)} ms`);
  }
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
