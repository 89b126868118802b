// The engine's two parts: the first frame waits only for the first, the second is linked after it or before a start from the offline copy, and presses that come sooner wait for it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startProxy } from './proxy.mjs';
import { boxPagePoints, partWaiting, startGapTimer } from './waiting_part.mjs';
import { cliSave, openGame, phone, seedSave, sharedBrowser, siteDir, state, tapBox, waitState, winTutorial, workerInCharge } from './support.mjs';

const shared = sharedBrowser();
const PART = '/mimlet.deferred.wasm';
const SECOND = '**' + PART;  // for the browser's own routes
const engine = (page) => page.evaluate(() => window.mimlet.engine());
// The browser logs a fetch that a test refuses as an error: that one is expected.
const refused = (errors) => errors.filter((e) => !/^Failed to load resource/.test(e));

test('a first visit draws its first frame from the first part, fetches the second after it, and plays', async () => {
  const context = await shared.browser.newContext(phone);
  // A slow second part: what the page does by itself in its first second must not need it.
  await context.route(SECOND, async (route) => {
    if (route.request().resourceType() === 'fetch') await new Promise((r) => setTimeout(r, 1500));
    await route.continue();
  });
  const { page, errors } = await openGame(context, shared.server.url);
  await page.waitForTimeout(1000);
  assert.equal((await engine(page)).linked, null, 'the page needed the second part by itself');
  await waitState(page, () => window.mimlet.engine().linked !== null, { timeout: 5000 });
  assert.deepEqual(await engine(page), { split: true, linked: 'after the first frame' });
  const [firstFrame, asked] = await page.evaluate(() => [
    performance.getEntriesByName('mimlet-first-frame')[0].startTime,
    performance.getEntriesByType('resource').filter((r) => r.name.endsWith('/mimlet.deferred.wasm')).map((r) => r.startTime)]);
  assert.equal(asked.length, 1);
  assert.ok(asked[0] >= firstFrame, 'the second part was asked for before the first frame');
  await winTutorial(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a return the offline worker serves links the second part before its start', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await workerInCharge(page);
  await page.reload();
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready);
  assert.deepEqual(await engine(page), { split: true, linked: 'before the first frame' });
  await winTutorial(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('code that needs the second part before it came loads it at once, and the game plays on', async () => {
  const context = await shared.browser.newContext(phone);
  // The page's own fetch never arrives; the synchronous load is let through.
  await context.route(SECOND, (route) => (route.request().resourceType() === 'fetch' ? route.abort() : route.continue()));
  const { page, errors } = await openGame(context, shared.server.url);
  await waitState(page, () => window.mimlet.engine().linked === null);
  const pieces = (s) => s.boxes.reduce((n, b) => n + b.pieces.length, 0);
  const before = pieces(await state(page));
  await winTutorial(page);
  assert.deepEqual(await engine(page), { split: true, linked: 'when first called' },
    'nothing the tutorial ran needed the second part: this test no longer reaches it');
  assert.equal(pieces(await state(page)), before);
  assert.deepEqual(refused(errors), []);
  await context.close();
});

test('a second part of another build is never linked: the game stops with a message instead', async () => {
  // The same part, marked as another build's (the mark is the file's last bytes).
  const bytes = fs.readFileSync(path.join(siteDir, 'mimlet.deferred.wasm'));
  const other = Buffer.from(bytes);
  other.write('0000000000000000', other.length - 16, 'latin1');
  assert.notDeepEqual(other, bytes);
  const context = await shared.browser.newContext(phone);
  await context.route(SECOND, (route) => route.fulfill({ body: other, contentType: 'application/wasm' }));
  const { page, errors } = await openGame(context, shared.server.url);
  // The first call that needs the second part fails, whichever it is: the tap's own, or the
  // page's look at the board for it.
  await tapBox(page, 0).catch((e) => assert.match(String(e), /different builds/));
  await page.waitForFunction(() => !document.getElementById('fail').hidden);
  assert.match(await page.textContent('#fail-text'), /could not load all of itself/);
  assert.equal(await engine(page).then((e) => e.linked), null);
  assert.ok(errors.some((e) => /different builds/.test(e)), errors.join('\n'));
  await context.close();
});

// A small, seeded generator: the same presses on every run.
function random(seed) {
  return () => ((seed = (Math.imul(seed ^ (seed >>> 15), 0x2c1b3c6d) + 0x6d2b79f5) >>> 0) / 2 ** 32);
}
const BUTTONS = ['Hint', 'Rewind', 'Replay', 'WatchVideo3', 'ActivatingMenu', 'HideMenu', 'TurnOnOffSound',
  'TurnOnOffVibrate', 'NextLevel', 'DontRate', 'MoveToWinningCanvas', 'Accept', 'Cancle'];

test('presses at random moments from the first frame on, the second part loaded by the first that needs it: no piece gained or lost', async () => {
  const context = await shared.browser.newContext(phone);
  await context.route(SECOND, (route) => (route.request().resourceType() === 'fetch' ? route.abort() : route.continue()));
  const { page, errors } = await openGame(context, shared.server.url);
  const next = random(20261224);
  const colours = (s) => {
    const n = new Map();
    for (const b of s.boxes) for (const p of b.pieces) n.set(p, (n.get(p) || 0) + 1);
    return [...n].sort((a, b) => a[0] - b[0]).join(' ');
  };
  let s = await state(page);
  let dealt = colours(s), level = s.level;
  const start = level;
  for (let press = 0; press < 150; ++press) {
    // The hint's move half the time it shows (so that levels are won), else a box or a button.
    const roll = next();
    const box = (i) => page.evaluate((i) => window.mimlet.boxPoint(i), i);
    const taps = s.hint && roll < 0.5 ? [await box(s.hint.from), await box(s.hint.to)]
      : [roll < 0.75 ? await box(Math.floor(next() * s.boxes.length))
        : await page.evaluate((name) => window.mimlet.buttonPoint(name), BUTTONS[Math.floor(next() * BUTTONS.length)])];
    for (const where of taps) if (where) await page.touchscreen.tap(where.x, where.y);
    // No wait at all, a frame's, or past a win's two seconds.
    const pause = next();
    if (pause > 0.9) await page.waitForTimeout(2100);
    else if (pause > 0.5) await page.waitForTimeout(20);
    s = await state(page);
    const at = `press ${press}, level ${s.level}`;
    for (const b of s.boxes) assert.ok(b.pieces.length <= s.maxValueCols, `${at}: a box over capacity`);
    assert.ok(s.level === level || s.level === level + 1, `${at}: the level went from ${level} to ${s.level}`);
    if (s.level !== level || s.history === 0) dealt = colours(s);  // a new deal, or the board as dealt
    else assert.equal(colours(s), dealt, `${at}: the colours' counts changed`);
    level = s.level;
  }
  assert.ok(level >= start + 2, `only ${level - start} levels won: the presses reached too little`);
  assert.equal((await engine(page)).linked, 'when first called');
  assert.deepEqual(refused(errors), []);
  await context.close();
});

// ------------------------------------------------------------------ presses while the second part comes
// A proxy in front of the test server, with the page served without its offline worker, whose
// copies would be requests for the held files too.
async function withoutWorker() {
  const proxy = await startProxy(shared.server.url);
  proxy.on('/sw.js', { status: 200, body: '// no offline copy in this test\n', headers: { 'content-type': 'text/javascript' } });
  return proxy;
}
// The browser-specific calls are the three below (a page, a script run in it, a tap), so that the
// same scenarios can drive another engine. The part's requests go through a proxy of our own
// (tests/web/proxy.mjs), which slows or holds them whatever the browser.
async function playwrightDriver(url, { level = null } = {}) {
  const context = await shared.browser.newContext(phone);
  if (level !== null) await seedSave(context, cliSave(level));
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  return {
    run: (f, arg) => page.evaluate(f, arg),
    tap: (p) => page.touchscreen.tap(p.x, p.y),
    errors,
    close: () => context.close(),
  };
}

const until = async (driver, f, { arg = null, timeout = 15000 } = {}) => {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await driver.run(f, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`not within ${timeout} ms: ${f}`);
    await new Promise((r) => setTimeout(r, 20));
  }
};

// Ready, with the timer of the page's longest stop running, and the boxes' page points.
async function readyToTap(driver) {
  await until(driver, () => window.mimlet && window.mimlet.ready);
  await driver.run(startGapTimer);
  return driver.run(boxPagePoints);
}

const held = (driver) => driver.run(partWaiting);

for (const [name, slowly] of [
  ['every request for the second part takes 4 s', (proxy) => proxy.on(PART, { delay: 4000 })],
  ['the page\'s own request for the second part is held', (proxy) => proxy.on(PART, { hold: true, times: 1 })],
]) {
  test(`${name}: taps at once are held while the page goes on, then carried out in order`, async (t) => {
    const proxy = await withoutWorker();
    const rule = slowly(proxy);
    const driver = await playwrightDriver(proxy.url);
    try {
      const boxes = await readyToTap(driver);
      // The tutorial: lift box 0's mimlet, drop it on box 1. Only that order wins.
      await driver.tap(boxes[0]);
      await driver.tap(boxes[1]);
      const waiting = await held(driver);
      assert.equal(waiting.linked, null, 'the part came too soon for this test');
      assert.equal(waiting.held, 2);
      await new Promise((r) => setTimeout(r, 1500));
      const still = await held(driver);
      assert.ok(still.sign, 'no sign that the rest is coming');
      const framesGoOn = await driver.run(() => window.mimlet.frameLog().filter((f) => f.at > performance.now() - 500).length);
      assert.ok(framesGoOn > 10, `the page drew ${framesGoOn} frames in half a second while the taps waited`);
      rule.release();
      await until(driver, () => window.mimlet.engine().linked !== null);
      const done = await held(driver);
      t.diagnostic(`longest gap of a 20 ms timer: ${done.gap.toFixed(1)} ms; linked ${done.linked}`);
      assert.equal(done.linked, 'while a press waited');
      assert.deepEqual({ held: done.held, early: done.early, sign: done.sign }, { held: 0, early: [], sign: false });
      await until(driver, () => window.mimlet.state().level === 1, { timeout: 8000 });
      // The freeze this guards against lasts as long as the network does, seconds. On a quiet
      // machine the gap stays under 100 ms (tests/web/freeze.mjs measures it); on a loaded one
      // the timer is late by up to 140 ms with no long task of the page's, so the bound has room.
      assert.ok(done.gap < 250, `the page stopped for ${done.gap.toFixed(1)} ms`);
      assert.deepEqual(driver.errors, []);
    } finally {
      await driver.close();
      await proxy.close();
    }
  });
}

// The same part, marked as another build's (the mark is the file's last bytes).
function otherBuild() {
  const bytes = fs.readFileSync(path.join(siteDir, 'mimlet.deferred.wasm'));
  const other = Buffer.from(bytes);
  other.write('0000000000000000', other.length - 16, 'latin1');
  assert.notDeepEqual(other, bytes);
  return other;
}

// A first tap while `file` is answered by `answer`: the game ends with its message, and the
// console names what went wrong (`logged`). What waits for the file then is returned.
async function tapEndsWithMessage(file, answer, logged) {
  const proxy = await withoutWorker();
  answer(proxy, file);
  const driver = await playwrightDriver(proxy.url);
  try {
    const boxes = await readyToTap(driver);
    await driver.tap(boxes[0]);
    await until(driver, () => !document.getElementById('fail').hidden);
    assert.match(await driver.run(() => document.getElementById('fail-text').textContent), /could not load all of itself/);
    assert.ok(driver.errors.some((e) => logged.test(e)), driver.errors.join('\n'));
    return await held(driver);
  } finally {
    await driver.close();
    await proxy.close();
  }
}

for (const [name, answer, logged] of [
  ['cannot be had', (proxy, file) => proxy.on(file, { status: 404 }), /404/],
  ['comes from another build', (proxy, file) => proxy.on(file, { status: 200, body: otherBuild(), headers: { 'content-type': 'application/wasm' } }),
    /different builds/],
]) {
  test(`a second part that ${name}: a tap that waited for it ends with a message`, async () => {
    assert.equal((await tapEndsWithMessage(PART, answer, logged)).linked, null);
  });
}

// ------------------------------------------------------------------ the page's later script
// later.js (the pictures no first frame shows, the sounds' recipe) comes beside the engine's
// second part, and a press waits for both.
test('the page\'s later script held: taps at once wait for it after the part is linked, then win the tutorial in order, with sound', async () => {
  const proxy = await withoutWorker();
  const rule = proxy.on('/later.js', { hold: true, times: 1 });
  const driver = await playwrightDriver(proxy.url);
  try {
    const boxes = await readyToTap(driver);
    await driver.tap(boxes[0]);
    await driver.tap(boxes[1]);
    await until(driver, () => window.mimlet.engine().linked !== null);
    await new Promise((r) => setTimeout(r, 500));
    const waiting = await held(driver);
    assert.equal(waiting.held, 2, 'a tap went through before the later script came');
    assert.ok(waiting.sign, 'no sign that the rest is coming');
    assert.equal(await driver.run(() => window.mimlet.audio().clips), 0, 'clips made without their recipe');
    rule.release();
    await until(driver, () => window.mimlet.state().level === 1, { timeout: 8000 });
    const done = await held(driver);
    assert.deepEqual({ held: done.held, early: done.early, sign: done.sign }, { held: 0, early: [], sign: false });
    await until(driver, () => window.mimlet.audio().clips === 5);
    assert.deepEqual(driver.errors, []);
  } finally {
    await driver.close();
    await proxy.close();
  }
});

test('a later page script that cannot be had: a tap that waited for it ends with a message', async () => {
  assert.equal((await tapEndsWithMessage('/later.js', (proxy, file) => proxy.on(file, { status: 404 }), /later\.js/)).held, 0);
});

test('a dealt level left to itself with its second part held: its frames, idle hops and all, need none of it', async () => {
  const proxy = await withoutWorker();
  const rule = proxy.on(PART, { hold: true, times: 1 });
  // Forty pieces or so, each with its chance of a hop every 5 s.
  const driver = await playwrightDriver(proxy.url, { level: 40 });
  try {
    await readyToTap(driver);
    await new Promise((r) => setTimeout(r, 6500));
    const { linked, early } = await held(driver);
    assert.deepEqual({ linked, early }, { linked: null, early: [] }, 'a frame reached the second part: run tests/web/split_profile.mjs');
    const hops = await driver.run(() => window.mimlet.decorations().idleMoves);
    assert.ok(hops > 0, 'no idle hop in 6.5 s: this test no longer shows the frames by themselves');
    rule.release();
    await until(driver, () => window.mimlet.engine().linked !== null);
    assert.deepEqual(driver.errors, []);
  } finally {
    await driver.close();
    await proxy.close();
  }
});
