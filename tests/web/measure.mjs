// Prints the web game's headline figures: bytes served, cold-load time to the first frame, the first tap's sound, and engine frame times in play.
// usage: node tests/web/measure.mjs [--loads N] [--play SECONDS] [--deals N]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, phone, siteDir, startServer } from './support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const loads = option('--loads', 10);
const playSeconds = option('--play', 20);
const assistDeals = option('--deals', 300);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)]; };

// ------------------------------------------------------------------ bytes
// What a first visit fetches, as the server saw it: each file once (the offline worker asks
// for the page's files again to keep them), in the order asked, and whether it was asked for
// before the first interactive frame. Sizes are the file's own, gzip -9, the release site's
// gzip and brotli 11.
// The release site's .gz files are zopfli's (app/web/dist.mjs): what a static host serves.
function zopfli(file) {
  try { return execFileSync('zopfli', ['-c', '--i15', file], { maxBuffer: 1 << 28 }).length; } catch { return NaN; }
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
      brotli: at(zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length),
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
    await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 30000 });
    const firstFrame = await page.evaluate(() => performance.timeOrigin + performance.getEntriesByName('mimlet-first-frame')[0].startTime);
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
  // Plays the tutorial, then taps legal moves on the next levels, for the given time.
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready);
  const skip = await page.evaluate(() => window.mimlet.frameTimes().length);
  const tap = async (p) => { if (p) await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(120); };
  const box = (i) => page.evaluate((i) => window.mimlet.boxPoint(i), i);
  const end = Date.now() + playSeconds * 1000;
  while (Date.now() < end) {
    const s = await page.evaluate(() => window.mimlet.state());
    if (s.panels.winning) { await tap(await page.evaluate(() => window.mimlet.buttonPoint('NextLevel'))); continue; }
    if (s.panels.rating) { await tap(await page.evaluate(() => window.mimlet.buttonPoint('DontRate'))); continue; }
    if (s.panels.sorry) { await tap(await page.evaluate(() => window.mimlet.buttonPoint('MoveToWinningCanvas'))); continue; }
    // The hint's move when there is one (its frames are measured with the rest), else the
    // first legal move.
    let moved = false;
    await tap(await page.evaluate(() => window.mimlet.buttonPoint('Hint')));
    const hint = (await page.evaluate(() => window.mimlet.state())).hint;
    if (hint) {
      await tap(await box(hint.from));
      await tap(await box(hint.to));
      moved = true;
    }
    for (let i = 0; i < s.boxes.length && !moved; ++i) {
      const from = s.boxes[i].pieces;
      if (!from.length || s.boxes[i].done) continue;
      for (let j = 0; j < s.boxes.length && !moved; ++j) {
        const to = s.boxes[j].pieces;
        if (i === j || to.length >= s.maxValueCols || (to.length && to.at(-1) !== from.at(-1))) continue;
        if (s.level === 0 && from.length === 3) continue;
        await tap(await box(i));
        await tap(await box(j));
        moved = true;
      }
    }
    if (!moved) await tap(await page.evaluate(() => window.mimlet.buttonPoint('Replay')));
    await page.waitForTimeout(400);
  }
  const frames = (await page.evaluate(() => window.mimlet.frameTimes())).slice(skip);
  const level = (await page.evaluate(() => window.mimlet.state())).level;
  console.log(`\nengine frame in the browser during ${playSeconds} s of play (${frames.length} frames, reached level ${level}):`);
  console.log(`  median ${median(frames).toFixed(3)} ms   p99 ${percentile(frames, 99).toFixed(3)} ms   max ${Math.max(...frames).toFixed(3)} ms`);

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
