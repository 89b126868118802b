// Prints the web game's headline figures: bytes served, cold-load time to the first frame, the first tap's sound, and engine frame times in play.
// usage: node tests/web/measure.mjs [--loads N] [--play SECONDS] [--deals N]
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
function files(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]).sort();
}
let raw = 0, gz = 0;
console.log('file                       raw bytes   gzip -9 bytes');
for (const f of files(siteDir)) {
  const bytes = fs.readFileSync(path.join(siteDir, f));
  const z = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += z;
  console.log(f.padEnd(26), String(bytes.length).padStart(9), String(z).padStart(15));
}
console.log('sum'.padEnd(26), String(raw).padStart(9), String(gz).padStart(15));

// ------------------------------------------------------------------ cold loads
const server = await startServer();
const browser = await launch();
try {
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
  await new Promise((r) => server.close(r));
}
