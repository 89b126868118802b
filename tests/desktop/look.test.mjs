// The desktop window and the browser show the same frames: level 0 half a second in, and an animated sequence frame by frame, compared by mean colour difference.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openGame, shotsDir, sharedBrowser } from '../web/support.mjs';
import { meanDifference, runDesktop, tempDir } from './support.mjs';

// The mean absolute difference per colour channel, out of 255, that the two may differ by. Both
// painters share every placement, size and picture, so what is left is edge smoothing, the
// scaling of the mimlets and the letters' rasteriser: about 0.5 when measured (0.75 with SDL's
// software renderer). SDL_image's rasteriser, with its flat gradients, made it 17 to 19; the
// caption 3 pixels low alone adds 0.4.
const THRESHOLD = 1.5;
// Level 0 at 0.5 s of game time: the mimlets have landed and no idle animation has started
// (the first comes at 5 s), so the frame does not depend on the random seed.
const AT_SECONDS = 0.5;

const shared = sharedBrowser();

// The browser's frame at the same game time: its clock is held, then run one animation frame
// (16 ms) at a time until the engine has seen that time.
async function browserShot(width, height, file) {
  const context = await shared.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  await context.clock.install({ time: 0 });
  await context.clock.pauseAt(1000);
  const { page, errors } = await openGame(context, shared.server.url);
  const time = () => page.evaluate(() => window.mimlet.state().time);
  while ((await time()) < AT_SECONDS - 0.008) await context.clock.runFor(16);
  await page.screenshot({ path: file });
  const state = await page.evaluate(() => window.mimlet.state());
  await context.close();
  assert.deepEqual(errors, []);
  return state;
}

for (const [width, height] of [[540, 960], [390, 844]]) {
  test(`at ${width}x${height} the desktop window shows level 0 as the browser does`, async (t) => {
    fs.mkdirSync(shotsDir, { recursive: true });
    const name = (who) => path.join(shotsDir, `look-${who}-${width}x${height}.png`);
    const dir = tempDir();
    const run = await runDesktop({
      script: `wait ${AT_SECONDS}\nstate\nscreenshot ${name('desktop')}\nquit\n`, dir, size: `${width}x${height}`,
    });
    fs.rmSync(dir, { recursive: true, force: true });
    assert.equal(run.code, 0, run.stderr);
    const web = await browserShot(width, height, name('browser'));
    const desk = run.states[0];
    assert.equal(desk.level, 0);
    assert.equal(web.level, 0);
    assert.ok(Math.abs(desk.time - web.time) < 0.02, `game times ${desk.time} and ${web.time}`);

    const mean = await meanDifference(shared.browser, name('desktop'), name('browser'), name('difference'));
    t.diagnostic(`mean colour difference ${mean.toFixed(3)} of 255 per channel (threshold ${THRESHOLD})`);
    assert.ok(mean < THRESHOLD, `mean colour difference ${mean.toFixed(3)} is not below ${THRESHOLD}`);
  });
}

// An animated sequence, frame by frame: the tutorial's lift, the flight and the landing, the
// sparks of the done box, and the winning panel opening with its stars lit one by one. Both
// sides play the same script in the same fixed steps of 1/60 s from the start: the desktop
// plays it itself; in the browser the test holds the page's animation frames and runs each
// one at its step, and taps and takes its screenshots where the desktop's script does.
const STEP = 1 / 60;
function motionScript() {
  const lines = ['wait 0.5', 'tap 0'];  // level 0 at 0.5 s, and the lift
  const shots = (count) => { for (let i = 0; i < count; ++i) lines.push('screenshot', 'state', `wait ${STEP}`); };
  shots(21);
  lines.push('tap 1');  // the flight, the landing, the sparks
  shots(66);
  lines.push('wait 0.75');
  shots(84);  // the winning panel opening, its stars lit
  lines.push('quit');
  return lines;
}

// The page's animation frames wait for the test, which runs them at whole steps of 1/60 s.
function holdFrames() {
  const waiting = [];
  let now = 0;
  window.requestAnimationFrame = (f) => waiting.push(f);
  window.mimletFrames = (n) => {
    for (let i = 0; i < n; ++i) {
      now += 1000 / 60;
      for (const f of waiting.splice(0)) f(now);
    }
  };
}

test('at 390x844 the desktop window and the browser show the same frames over a lift, a flight, a landing, sparks and a panel opening', async (t) => {
  const [width, height] = [390, 844];
  fs.mkdirSync(shotsDir, { recursive: true });
  const dir = tempDir();
  const shot = (who, n) => path.join(dir, `${who}-${String(n).padStart(3, '0')}.png`);
  const lines = motionScript();
  let shots = 0;
  const script = lines.map((l) => (l === 'screenshot' ? `screenshot ${shot('desktop', shots++)}` : l)).join('\n') + '\n';
  const run = await runDesktop({ script, dir, size: `${width}x${height}` });
  assert.equal(run.code, 0, run.stderr);
  assert.equal(run.states.length, shots, run.stderr);

  const context = await shared.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  await context.addInitScript(holdFrames);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(shared.server.url);
  // Frames until the first with every picture in it.
  let frame = -1;
  const pump = (n) => page.evaluate((n) => window.mimletFrames && window.mimletFrames(n), n);
  for (let tries = 0; !(await page.evaluate(() => Boolean(window.mimlet && window.mimlet.ready))); ++tries) {
    assert.ok(tries < 400, 'the page never drew its first frame');
    if (await page.evaluate(() => Boolean(window.mimlet && window.mimletFrames))) { await pump(1); ++frame; }
    await new Promise((r) => setTimeout(r, 25));
  }
  await page.waitForFunction(() => window.mimlet.engine().linked !== null, null, { polling: 50, timeout: 20000 });
  // The frames before that one drew the start again with no time passing, and the next is a
  // step of no time too: the clock runs from the one after, as the desktop's does from its start.
  frame = -1;

  // The desktop's script, step for step: a wait lets frames pass, a tap is carried out in the
  // next frame, and a screenshot is of the frame drawn last. The browser carries a tap out at
  // once, in a step of no time but a frame of its own: the clocks of the figures' animations
  // and the sparks then agree with the desktop's, but the tweens and waits the tap started (a
  // piece's path, the winning panel 2 s later) run a frame ahead. So each desktop frame is held
  // against the browser's at the same time and the one before, and the closer counts.
  let at = 0, n = 0;
  const catchUp = async () => {
    assert.ok(frame <= at, `the browser's first frame came ${frame} frames in`);
    await pump(at - frame);
    frame = at;
  };
  const catchUpBefore = async () => {
    assert.ok(frame <= at - 1, `the browser's first frame came ${frame} frames in`);
    await pump(at - 1 - frame);
    frame = at - 1;
  };
  const differences = [];
  for (const line of lines) {
    const [command, arg] = line.split(' ');
    if (command === 'wait') {
      at += Math.round(Number(arg) / STEP);
    } else if (command === 'tap') {
      await catchUp();
      const p = await page.evaluate((i) => window.mimlet.boxPoint(i), Number(arg));
      await page.mouse.click(p.x, p.y);
      at += 1;
    } else if (command === 'screenshot') {
      await catchUpBefore();
      await page.screenshot({ path: shot('browser-before', n) });
      await catchUp();
      await page.screenshot({ path: shot('browser', n) });
    } else if (command === 'state') {
      const desk = run.states[n];
      const web = await page.evaluate(() => window.mimlet.state());
      assert.ok(Math.abs(desk.time - web.time) < 1e-3, `frame ${n}: game times ${desk.time} and ${web.time}`);
      assert.equal(desk.level, web.level, `frame ${n}`);
      const same = await meanDifference(shared.browser, shot('desktop', n), shot('browser', n));
      const before = await meanDifference(shared.browser, shot('desktop', n), shot('browser-before', n));
      differences.push({ n, time: desk.time, mean: Math.min(same, before), before: before < same, same });
      ++n;
    }
  }
  await context.close();
  assert.deepEqual(errors, []);
  const worst = differences.reduce((a, b) => (b.mean > a.mean ? b : a));
  const mean = differences.reduce((a, d) => a + d.mean, 0) / differences.length;
  const ahead = differences.filter((d) => d.before).length;
  const worstSame = differences.reduce((a, b) => (b.same > a.same ? b : a));
  t.diagnostic(`${differences.length} frames from ${differences[0].time.toFixed(3)} s to ` +
    `${differences.at(-1).time.toFixed(3)} s: largest mean colour difference ${worst.mean.toFixed(3)} of 255 ` +
    `per channel, at ${worst.time.toFixed(3)} s (frame ${worst.n}); ${mean.toFixed(3)} over all (threshold ` +
    `${THRESHOLD}); ${ahead} frames closer to the browser's one before; against the browser's frame at the same ` +
    `time alone, the largest is ${worstSame.same.toFixed(3)} (frame ${worstSame.n})`);
  const closer = (d) => shot(d.before ? 'browser-before' : 'browser', d.n);
  fs.copyFileSync(shot('desktop', worst.n), path.join(shotsDir, 'motion-desktop-worst.png'));
  fs.copyFileSync(closer(worst), path.join(shotsDir, 'motion-browser-worst.png'));
  await meanDifference(shared.browser, shot('desktop', worst.n), closer(worst), path.join(shotsDir, 'motion-difference-worst.png'));
  fs.rmSync(dir, { recursive: true, force: true });
  for (const d of differences)
    assert.ok(d.mean < THRESHOLD, `frame ${d.n} at ${d.time.toFixed(3)} s: mean colour difference ${d.mean.toFixed(3)}`);
});
