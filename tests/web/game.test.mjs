// The game in a real browser: loading, drawing, the tutorial win, the buttons, saving, offline play and screen sizes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { cli, cliSave, desktop, frames, legalMove, move, openGame, phone, played, press, seedSave, shot,
  state, tapBox, waitState, winTutorial, sharedBrowser, workerInCharge } from './support.mjs';

const shared = sharedBrowser();

// Distinct colours on a grid over the canvas: a blank or single-colour canvas has a handful.
const canvasColours = (page) => page.evaluate(() => {
  const c = document.getElementById('stage');
  const g = c.getContext('2d');
  const seen = new Set();
  for (let y = 0; y < 24; ++y)
    for (let x = 0; x < 16; ++x) {
      const d = g.getImageData(Math.floor((x + 0.5) * c.width / 16), Math.floor((y + 0.5) * c.height / 24), 1, 1).data;
      seen.add(d[0] >> 3 << 10 | d[1] >> 3 << 5 | d[2] >> 3);
    }
  return seen.size;
});

// ------------------------------------------------------------------ tests

test('level 0 loads clean, draws, and is won at the hand\'s boxes with the winning panel two seconds later', async () => {
  const context = await shared.browser.newContext(phone);
  // Headless chromium has no vibrator: the page's calls are counted instead.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
  const { page, errors } = await openGame(context, shared.server.url);
  await frames(page, 5);
  assert.ok(await canvasColours(page) > 20, 'the canvas looks blank');
  await shot(page, 'level-0-start');

  let s = await state(page);
  assert.equal(s.level, 0);
  assert.equal(s.caption, 'Level 1');
  assert.equal(s.hand.exists, true);
  assert.deepEqual(s.boxes.map((b) => b.pieces.length), [1, 3]);
  // The hand rests over the box to lift from.
  assert.ok(Math.abs(s.hand.x - s.boxes[0].x) < Math.abs(s.hand.x - s.boxes[1].x));

  // A first tap on the box of three is the tutorial's to ignore.
  await tapBox(page, 1);
  assert.equal((await state(page)).selected, null);

  await tapBox(page, 0);
  s = await state(page);
  assert.equal(s.selected, 0);
  assert.equal((await played(page, 'click')).length, 1);
  // Within one gesture the hand goes over the drop box.
  await waitState(page, () => { const s = window.mimlet.state(); return Math.abs(s.hand.x - s.boxes[1].x) < 0.7; }, { timeout: 3000 });

  await tapBox(page, 1);
  s = await state(page);
  assert.equal(s.level, 1);
  assert.equal(s.hand.exists, false);
  assert.equal(s.panels.winning, false);
  // The win is the frame of the winning sound (the state is read a frame or two later).
  const wonAt = s.events.find((e) => e.type === 'sound' && e.index === 4).time;
  const wins = await played(page, 'winning');
  assert.equal(wins.length, 1);
  assert.equal(wins[0].sounding, true, 'the winning sound did not sound');

  // The completed box vibrates the phone once, half a second after the drop.
  assert.equal(await page.evaluate(() => window.vibrations.length), 0);
  await waitState(page, () => window.vibrations.length === 1, { timeout: 3000 });
  await waitState(page, () => window.mimlet.state().panels.winning, { timeout: 5000 });
  const shownAt = (await state(page)).time;
  assert.ok(shownAt - wonAt >= 2 - 1e-6 && shownAt - wonAt < 2.5, `the panel came after ${shownAt - wonAt} s`);
  await frames(page, 20);
  await shot(page, 'winning-panel');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the buttons: a refused drop, undo, replay, the extra box, the menu\'s switches, and a reload that keeps them', async () => {
  const context = await shared.browser.newContext(desktop);
  const { page, errors } = await openGame(context, shared.server.url);
  await winTutorial(page);
  await waitState(page, () => window.mimlet.state().panels.winning, { timeout: 5000 });
  await press(page, 'NextLevel');
  let s = await state(page);
  assert.equal(s.panels.winning, false);
  assert.equal(s.caption, 'Level 2');
  const start = s.boxes.map((b) => b.pieces);

  // The same box twice: the drop is refused with the wrong-pick sound.
  const full = s.boxes.findIndex((b) => b.pieces.length > 0);
  await tapBox(page, full);
  await waitState(page, (i) => window.mimlet.state().selected === i, { arg: full });
  const before = (await played(page, 'wrong_pick')).length;
  await tapBox(page, full);
  const wrong = await played(page, 'wrong_pick');
  assert.equal(wrong.length, before + 1);
  assert.equal(wrong.at(-1).sounding, true, 'the wrong-pick sound did not sound');
  assert.equal((await state(page)).selected, null);

  // A move, then the rewind button takes it back and spends one rewind.
  s = await state(page);
  await move(page, legalMove(s));
  s = await state(page);
  assert.equal(s.history, 1);
  await frames(page, 40);
  await press(page, 'Rewind');
  s = await state(page);
  assert.equal(s.history, 0);
  assert.equal(s.rewinds, 4);
  assert.equal(s.rewindText, '4');

  // A move, then replay puts the level back as it was dealt.
  await move(page, legalMove(await state(page)));
  assert.equal((await state(page)).history, 1);
  await press(page, 'Replay');
  await frames(page, 4);
  s = await state(page);
  assert.equal(s.history, 0);
  assert.deepEqual(s.boxes.map((b) => b.pieces), start);

  // The extra box, once per level.
  await press(page, 'WatchVideo3');
  s = await state(page);
  assert.equal(s.boxes.length, start.length + 1);
  assert.equal(s.isAddBox, true);
  assert.deepEqual(s.boxes.at(-1).pieces, []);
  await press(page, 'WatchVideo3');
  assert.equal((await state(page)).boxes.length, start.length + 1);

  // The menu and its two switches.
  await press(page, 'ActivatingMenu');
  assert.equal((await state(page)).panels.menu, true);
  await frames(page, 3);
  await shot(page, 'menu');
  await press(page, 'TurnOnOffSound');
  s = await state(page);
  assert.equal(s.sound.on, false);
  assert.deepEqual(s.sound.volumes, [0]);
  assert.equal(s.icons.sound, 'icon_sound_off');
  await press(page, 'TurnOnOffVibrate');
  s = await state(page);
  assert.equal(s.vibrate, false);
  assert.equal(s.icons.vibrate, 'icon_vibrate_off');
  // Silenced: the click of the next button is started at volume 0 and makes no sound.
  await press(page, 'HideMenu');
  assert.equal((await state(page)).panels.menu, false);
  await tapBox(page, full);
  const click = (await played(page, 'click')).at(-1);
  assert.equal(click.volume, 0);
  assert.equal(click.sounding, false);

  // A reload starts where the player was, with the switches as they were left.
  await page.reload();
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready);
  s = await state(page);
  assert.equal(s.level, 1);
  assert.equal(s.sound.on, false);
  assert.equal(s.vibrate, false);
  assert.equal(s.icons.sound, 'icon_sound_off');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a tab closed right after a win starts at the next level', async () => {
  const context = await shared.browser.newContext(phone);
  const first = await openGame(context, shared.server.url);
  await winTutorial(first.page);
  await first.page.close();
  const { page, errors } = await openGame(context, shared.server.url);
  const s = await state(page);
  assert.equal(s.level, 1);
  assert.equal(s.caption, 'Level 2');
  assert.equal(s.hand.exists, false);
  assert.deepEqual([...first.errors, ...errors], []);
  await context.close();
});

test('damaged saved values fall back to the previous save that the browser keeps, and are set aside', async () => {
  const context = await shared.browser.newContext(phone);
  // Between two starts, the values are damaged the way a failing device would, once.
  await context.addInitScript(() => {
    if (localStorage.getItem('test.damage') !== '1') return;
    localStorage.setItem('mimlet.values', '\u0080'.repeat(64));
    localStorage.removeItem('test.damage');
  });
  const first = await openGame(context, shared.server.url);
  await winTutorial(first.page);
  await first.page.close();  // saves level 1
  const second = await openGame(context, shared.server.url);
  await second.page.evaluate(() => localStorage.setItem('test.damage', '1'));
  await second.page.close();  // saves again: the first save becomes the backup
  const { page, errors } = await openGame(context, shared.server.url);
  const s = await state(page);
  assert.equal(s.level, 1);
  const aside = await page.evaluate(() => [localStorage.getItem('mimlet.aside.1'), localStorage.getItem('mimlet.aside.newest')]);
  assert.deepEqual(aside, ['\u0080'.repeat(64), '1']);
  assert.deepEqual([...first.errors, ...second.errors, ...errors], []);
  await context.close();
});

test('with the network cut after a first load, a reload still loads and plays', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await workerInCharge(page);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 20000 });
  await frames(page, 3);
  assert.ok(await canvasColours(page) > 20, 'the offline canvas looks blank');
  await tapBox(page, 0);
  assert.equal((await state(page)).selected, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

for (const [name, device] of [['phone', phone], ['desktop', desktop]]) {
  test(`a ${name}-sized window shows the whole stage`, async () => {
    const context = await shared.browser.newContext(device);
    const { page, errors } = await openGame(context, shared.server.url);
    const { width, height } = device.viewport;
    const stage = await page.evaluate(() => window.mimlet.stage());
    assert.ok(stage.left >= -0.5 && stage.top >= -0.5, JSON.stringify(stage));
    assert.ok(stage.left + stage.width <= width + 0.5 && stage.top + stage.height <= height + 0.5, JSON.stringify(stage));
    // Fitted: the stage touches two opposite edges of the window, and keeps its shape.
    assert.ok(Math.abs(stage.width - width) < 1 || Math.abs(stage.height - height) < 1, JSON.stringify(stage));
    assert.ok(Math.abs(stage.width / stage.height - 1080 / 1920) < 0.002);
    assert.equal(stage.dpr, device.deviceScaleFactor);
    const canvasSize = await page.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);
    assert.deepEqual(canvasSize, [width * device.deviceScaleFactor, height * device.deviceScaleFactor]);
    // The top caption's menu button and the bottom row of buttons are in the window.
    for (const handler of ['ActivatingMenu', 'Rewind', 'Replay', 'WatchVideo3']) {
      const p = await page.evaluate((h) => window.mimlet.buttonPoint(h), handler);
      assert.ok(p && p.x > 0 && p.x < width && p.y > 0 && p.y < height, `${handler} at ${JSON.stringify(p)}`);
    }
    // No scrolling and no zooming: the page is exactly the window.
    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [width, height]);
    await frames(page, 3);
    await shot(page, `whole-stage-${name}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// A two-row level is reached through a save made by the headless game, which writes the same
// bytes the browser keeps: saved level 50 is the first level dealt by the fixed rules.
test('a two-row rule level from a save made by the headless game', { skip: !fs.existsSync(cli) && 'needs the native build' }, async () => {
  const context = await shared.browser.newContext(phone);
  await seedSave(context, cliSave(50));
  const { page, errors } = await openGame(context, shared.server.url);
  const s = await state(page);
  assert.equal(s.level, 50);
  assert.equal(s.caption, 'Level 51');
  assert.equal(s.numberRows, 2);
  assert.equal(s.boxes.length, 11);
  assert.equal(s.background, 1);
  await tapBox(page, s.boxes.findIndex((b) => b.pieces.length > 0));
  assert.notEqual((await state(page)).selected, null);
  await frames(page, 30);
  await shot(page, 'two-row-rule-level');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a browser without WebAssembly gets a message instead of a blank page', async () => {
  const context = await shared.browser.newContext(phone);
  await context.addInitScript(() => { delete window.WebAssembly; });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(shared.server.url);
  await page.waitForSelector('#fail:not([hidden])', { timeout: 5000 });
  assert.match(await page.textContent('#fail'), /WebAssembly/);
  assert.equal(await page.isVisible('#loading'), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the hint shows the move on the board, following it wins, and the winning panel fills its stars', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await frames(page, 3);
  let s = await state(page);
  assert.equal(s.par, 1);
  assert.equal(s.moves, 0);
  assert.equal(s.winnable, true);
  assert.equal(s.hint, null);
  const before = await page.screenshot();
  await press(page, 'Hint');
  s = await state(page);
  assert.deepEqual(s.hint, { from: 0, to: 1 }, 'the tutorial\'s own move');
  assert.equal((await played(page, 'click')).length, 1, 'the hint button clicks like the others');
  const withHint = await page.screenshot();
  assert.notDeepEqual(withHint, before, 'the ring and the marker are drawn');
  await shot(page, 'hint-level-0');
  await tapBox(page, s.hint.from);
  assert.equal((await state(page)).hint, null, 'the next tap takes the hint away');
  await tapBox(page, s.hint.to);
  await waitState(page, () => window.mimlet.state().panels.winning);
  s = await state(page);
  assert.equal(s.moves, 1);
  assert.equal(s.stars, 3);
  await shot(page, 'winning-stars');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the loading text stays a painted largest content after the game replaces it, twice over', async () => {
  for (let load = 0; load < 2; ++load) {
    const context = await shared.browser.newContext(phone);
    await context.addInitScript(() => {
      window.largest = [];
      new PerformanceObserver((l) => window.largest.push(...l.getEntries().map((e) => e.element && e.element.textContent)))
        .observe({ type: 'largest-contentful-paint', buffered: true });
    });
    const { page, errors } = await openGame(context, shared.server.url);
    await frames(page, 10);
    assert.deepEqual(await page.evaluate(() => window.largest), ['Loading Mimlet Sort…'],
      'page-speed tools would find no largest paint');
    // Out of sight and out of the screen reader's way at once, out of the page soon after.
    assert.deepEqual(await page.evaluate(() => {
      const cover = document.getElementById('loading');
      return [getComputedStyle(cover).opacity, getComputedStyle(cover).pointerEvents, cover.getAttribute('aria-hidden')];
    }), ['0', 'none', 'true']);
    await page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 3000 });
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('the winning panel lights its stars one after another, and at once for a player who asks for less motion', async () => {
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const context = await shared.browser.newContext({ ...phone, reducedMotion });
    const { page, errors } = await openGame(context, shared.server.url);
    await winTutorial(page);
    // A lid closes the done box through the win's two seconds.
    await frames(page, 30);
    if (reducedMotion === 'reduce') await shot(page, 'done-box-lid');
    await waitState(page, () => window.mimlet.state().panels.winning, { timeout: 5000 });
    const lit = [];
    for (let n = 0; n < 150 && lit.at(-1) !== 3; ++n) {
      const s = await state(page);
      if (lit.at(-1) !== s.starsLit) lit.push(s.starsLit);
      await frames(page, 1);
    }
    assert.equal((await state(page)).stars, 3);
    if (reducedMotion === 'reduce') assert.deepEqual(lit, [3]);
    else assert.deepEqual(lit, [0, 1, 2, 3]);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
