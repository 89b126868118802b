// Everyone can play: the keyboard, the screen reader's mirror, reduced motion, sound from the first tap, the store page inside the press, and axe.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { cli, cliSave, desktop, frames, openGame, phone, played, seedSave, shot, state, tapAt, tapBox,
  waitState, sharedBrowser } from './support.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const shared = sharedBrowser();

// ------------------------------------------------------------------ a keyboard
const BOX_KEYS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '='];
async function key(page, k) {
  await page.keyboard.press(k);
  await frames(page);
}
const level = (page) => page.evaluate(() => window.mimlet.state().level);

// H shows the solver's move, and the digits make it: every level so won in par.
async function winByKeys(page) {
  const start = await level(page);
  while (await level(page) === start) {
    await key(page, 'h');
    const { hint } = await state(page);
    assert.ok(hint, 'no hint on a board still to win');
    await key(page, BOX_KEYS[hint.from]);
    await key(page, BOX_KEYS[hint.to]);
  }
}

const winningPanel = (page) => waitState(page, () => window.mimlet.state().panels.winning, { timeout: 5000 });

// A save at the start of `n`, made by the game itself: levels won by keys, then the tab closed
// (which saves). The store is authenticated, so a test can only copy a save, never write one.
async function saveAt(n) {
  const context = await shared.browser.newContext(desktop);
  const { page } = await openGame(context, shared.server.url);
  while (await level(page) < n) {
    await winByKeys(page);
    await winningPanel(page);
    await key(page, 'Enter');
  }
  await page.close();
  const saved = await context.storageState();
  await context.close();
  return saved;
}
let savedAtFour = null;
const atFour = async () => (savedAtFour ??= await saveAt(4));

// The win of the level shown as 5 asks for a rating before the winning panel.
async function ratingPanel(page) {
  await winByKeys(page);
  await waitState(page, () => window.mimlet.state().panels.rating, { timeout: 5000 });
  await frames(page, 3);
}

// ------------------------------------------------------------------ a screen reader
// Only what the accessibility tree offers: buttons by name, activated as a screen reader does,
// with a click that has no pointer behind it, and the live region's words.
const said = (page) => page.getByRole('status').textContent();
async function activate(page, name) {
  await page.getByRole('button', { name }).dispatchEvent('click');
  await frames(page);
}
async function hear(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.querySelector('[role=status][aria-live]').textContent),
    pattern.source, { timeout: 5000, polling: 'raf' });
  return said(page);
}

// A move read from the hint the page speaks.
async function winByEar(page) {
  const caption = await page.getByRole('paragraph').first().textContent();
  for (;;) {
    await activate(page, 'Hint');
    const [, from, to] = (await hear(page, /Hint: from box \d+ to box \d+/)).match(/from box (\d+) to box (\d+)/);
    await activate(page, new RegExp(`^Box ${from}:`));
    assert.match(await hear(page, /lifted from box/), new RegExp(`^[A-Z][a-z]+ lifted from box ${from}$`));
    assert.equal(await page.getByRole('button', { name: new RegExp(`^Box ${from}:`) }).getAttribute('aria-pressed'), 'true');
    await activate(page, new RegExp(`^Box ${to}:`));
    const news = await hear(page, new RegExp(`moved to box ${to}`));
    assert.match(news, new RegExp(`^[A-Z][a-z]+ moved to box ${to}`));
    if (/complete/.test(news)) {
      assert.match(news, new RegExp(`Box ${to} done\\. ${caption.split('.')[0]} complete`));
      return;
    }
  }
}

async function axe(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// The mirror is read from a view that has the state's own fields.
async function viewMatchesState(page) {
  const [s, v] = await page.evaluate(() => [window.mimlet.state(), window.mimlet.view()]);
  for (const field of ['level', 'caption', 'rewinds', 'selected', 'hint', 'moves', 'par', 'stars', 'panels', 'maxCols'])
    assert.deepEqual(v[field], s[field], field);
  assert.deepEqual(v.boxes.map((b) => [b.pieces, b.done]), s.boxes.map((b) => [b.pieces, b.done]));
}

// ------------------------------------------------------------------ tests

test('the keyboard alone wins level 0 and level 1: digits, the ring moved by arrows, Space, and Enter on the winning panel', async () => {
  const context = await shared.browser.newContext(desktop);
  const { page, errors } = await openGame(context, shared.server.url);
  await key(page, '1');
  assert.equal((await state(page)).selected, 0);
  await key(page, '2');
  assert.equal(await level(page), 1);
  await winningPanel(page);
  await key(page, 'Enter');
  let s = await state(page);
  assert.equal(s.caption, 'Level 2');
  assert.equal(s.panels.winning, false);

  // The focus, and with it the ring, comes back to the board's first box when the panel goes.
  // Level 1's boxes stand in one row: the arrows walk it, Space taps where the ring is.
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  assert.match(await focused(), /^Box 1:/);
  await key(page, 'h');
  const { hint } = await state(page);
  await key(page, 'ArrowLeft');
  assert.match(await focused(), /^Box 1:/, 'the row has no box before the first');
  for (let i = 0; i < hint.from; ++i) await key(page, 'ArrowRight');
  assert.match(await focused(), new RegExp(`^Box ${hint.from + 1}:`));
  const before = await state(page);
  assert.equal(before.selected, null, 'the ring changes nothing');
  assert.deepEqual(before.hint, hint);
  await frames(page, 2);
  assert.ok(await ringAround(page, hint.from), 'no ring round the focused box');
  await shot(page, 'keyboard-ring');
  await key(page, ' ');
  assert.equal((await state(page)).selected, hint.from);
  await key(page, BOX_KEYS[hint.to]);
  s = await state(page);
  assert.equal(s.selected, null);
  assert.equal(s.moves, 1);
  await winByKeys(page);
  await winningPanel(page);
  s = await state(page);
  assert.equal(s.stars, 3);
  await key(page, 'Enter');
  assert.equal((await state(page)).caption, 'Level 3');
  assert.deepEqual(errors, []);
  await context.close();
});

test('on two rows the arrows go by the rows on the screen, and 0, - and = tap boxes 10, 11 and 12', { skip: !fs.existsSync(cli) && 'needs the native build' }, async () => {
  // Saved level 50: eleven boxes, six over five.
  const context = await shared.browser.newContext(desktop);
  await seedSave(context, cliSave(50));
  const { page, errors } = await openGame(context, shared.server.url);
  const focused = async () => Number((await page.evaluate(() => document.activeElement.textContent)).match(/^Box (\d+):/)?.[1]);
  for (const [k, box] of [['ArrowRight', 1], ['ArrowDown', 7], ['ArrowDown', 7], ['ArrowRight', 8], ['ArrowUp', 2],
    ['ArrowLeft', 1], ['ArrowLeft', 1], ['ArrowDown', 7], ['ArrowRight', 8], ['ArrowRight', 9], ['ArrowRight', 10],
    ['ArrowRight', 11], ['ArrowRight', 11], ['ArrowUp', 5], ['ArrowRight', 6], ['ArrowRight', 7], ['ArrowUp', 1]]) {
    await key(page, k);
    assert.equal(await focused(), box, `${k} to box ${box}`);
  }
  assert.equal((await state(page)).selected, null);

  // The extra box is box 12: a piece lifted by its digit goes there with =.
  await key(page, 'x');
  let s = await state(page);
  assert.equal(s.boxes.length, 12);
  const from = s.boxes.findIndex((b) => b.pieces.length > 0);
  await key(page, BOX_KEYS[from]);
  await key(page, '=');
  s = await state(page);
  assert.equal(s.boxes[11].pieces.length, 1);
  // 0 and -: each reaches its box, a lift where it has pieces and a refusal where it has none.
  for (const [k, i] of [['0', 9], ['-', 10]]) {
    const refusals = (await played(page, 'wrong_pick')).length;
    await key(page, k);
    s = await state(page);
    if (s.boxes[i].pieces.length) assert.equal(s.selected, i, k);
    else assert.equal((await played(page, 'wrong_pick')).length, refusals + 1, k);
    if (s.selected !== null) await key(page, k);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// The ring's white line runs round the box picture, outside it: sampled at the middle of its top
// and bottom edges.
function ringAround(page, i) {
  return page.evaluate((i) => {
    const b = window.mimlet.view().boxes[i], st = window.mimlet.stage();
    const k = st.width / 1080, pad = 14;
    const x = (st.left + b.x * k) * st.dpr;
    const c = document.getElementById('stage').getContext('2d');
    const white = (y) => { const d = c.getImageData(Math.round(x), Math.round(y * st.dpr), 1, 1).data; return d[0] > 240 && d[1] > 240 && d[2] > 240; };
    const top = st.top + (1920 - b.y - b.h / 2 - pad) * k, bottom = st.top + (1920 - b.y + b.h / 2 + pad) * k;
    return white(top) && white(bottom);
  }, i);
}

test('keys press the buttons a tap would: Z, R, X, M, Escape, and Tab and Enter on the menu and the consent window', async () => {
  const context = await shared.browser.newContext(desktop);
  const { page, errors } = await openGame(context, shared.server.url);
  await key(page, '1');
  await key(page, '2');
  await winningPanel(page);
  await key(page, 'Enter');
  const start = (await state(page)).boxes.map((b) => b.pieces);

  // A refused drop sounds as a tapped one does.
  await key(page, '1');
  await key(page, '1');
  assert.equal((await played(page, 'wrong_pick')).length, 1);
  await key(page, 'h');
  let { hint } = await state(page);
  await key(page, BOX_KEYS[hint.from]);
  await key(page, BOX_KEYS[hint.to]);
  assert.equal((await state(page)).history, 1);
  await key(page, 'z');
  let s = await state(page);
  assert.equal(s.history, 0);
  assert.equal(s.rewinds, 4);
  await key(page, BOX_KEYS[hint.from]);
  await key(page, BOX_KEYS[hint.to]);
  await key(page, 'Backspace');
  assert.equal((await state(page)).rewinds, 3);
  await key(page, BOX_KEYS[hint.from]);
  await key(page, BOX_KEYS[hint.to]);
  await key(page, 'r');
  assert.deepEqual((await state(page)).boxes.map((b) => b.pieces), start);
  await key(page, 'x');
  assert.equal((await state(page)).boxes.length, start.length + 1);

  // The menu: M opens it and takes the focus; Tab walks its buttons, round and round.
  await key(page, 'm');
  assert.equal((await state(page)).panels.menu, true);
  const menuButtons = ['Sound', 'Vibration', 'Shop', 'Remove ads', 'Gift', 'Close menu', 'Privacy'];
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  assert.equal(await focused(), menuButtons[0]);
  for (const name of [...menuButtons.slice(1), menuButtons[0]]) {
    await key(page, 'Tab');
    assert.equal(await focused(), name);
  }
  await key(page, 'Shift+Tab');
  assert.equal(await focused(), 'Privacy');
  // Keys that tap the board land on the panel, as taps do.
  await key(page, '1');
  assert.equal((await state(page)).selected, null);
  await key(page, 'Shift+Tab');
  await key(page, 'Shift+Tab');
  await key(page, 'Shift+Tab');
  await key(page, 'Shift+Tab');
  await key(page, 'Shift+Tab');
  assert.equal(await focused(), 'Vibration');
  await key(page, 'Enter');
  assert.equal((await state(page)).vibrate, false);
  assert.equal(await page.getByRole('button', { name: 'Vibration' }).getAttribute('aria-pressed'), 'false');
  await key(page, 'Enter');
  assert.equal((await state(page)).vibrate, true);

  // The privacy button opens the consent window over the menu; Escape cancels it and leaves
  // the menu, a second Escape closes the menu, a third opens it again.
  await key(page, 'Shift+Tab');
  await key(page, 'Shift+Tab');
  assert.equal(await focused(), 'Privacy');
  await key(page, 'Enter');
  const consent = () => page.evaluate(() => window.mimlet.buttonPoint('Accept') !== null);
  assert.equal(await consent(), true);
  assert.equal(await focused(), 'Privacy policy');
  assert.equal(await page.getByRole('dialog').getAttribute('aria-modal'), 'true');
  await key(page, 'Escape');
  assert.equal(await consent(), false);
  assert.equal((await state(page)).panels.menu, true);
  assert.equal(await focused(), 'Privacy', 'the focus goes back to the button that opened the window');
  await key(page, 'Escape');
  assert.equal((await state(page)).panels.menu, false);
  assert.match(await focused(), /^Box 1:/, 'and back to the board');
  await key(page, 'Escape');
  assert.equal((await state(page)).panels.menu, true);
  await key(page, 'Escape');
  s = await state(page);
  assert.equal(s.panels.menu, false);
  assert.equal(s.selected, null, 'Escape taps nothing on the board');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a screen reader wins level 0 and level 1 through the accessibility tree, hearing each move', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  // The canvas is hidden from the tree; its picture is told in buttons.
  assert.equal(await page.getAttribute('#stage', 'aria-hidden'), 'true');
  assert.equal(await page.getByRole('button', { name: /^Box \d+:/ }).count(), 2);
  assert.equal(await page.getByRole('button', { name: /^Box 1:/ }).textContent(), 'Box 1: yellow on top');
  assert.equal(await page.getByRole('button', { name: /^Box 2:/ }).textContent(), 'Box 2: 3 yellow on top');
  for (const name of ['Rewind, 5 left', 'Replay', 'Add a box', 'Menu', 'Hint'])
    assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);

  await winByEar(page);
  assert.equal(await page.getByRole('button', { name: /^Box 2:/ }).textContent(), 'Box 2: done, 4 yellow');
  // The board goes, the winning panel comes as a dialog with the focus on its button.
  const dialog = page.getByRole('dialog', { name: 'Well sorted!' });
  await dialog.waitFor({ timeout: 5000 });
  assert.equal(await page.getByRole('button', { name: /^Box/ }).count(), 0);
  assert.match(await dialog.textContent(), /1 move · par 1.*3 stars of 3/);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Next level');
  await activate(page, 'Next level');
  assert.equal(await hear(page, /^Level 2$/), 'Level 2');

  // A refused drop says why: box 2 is full.
  await activate(page, /^Box 1:/);
  await hear(page, /lifted from box 1/);
  await activate(page, /^Box 2:/);
  assert.equal(await hear(page, /^Not there/), 'Not there: box 2 is full');
  assert.equal(await page.getByRole('button', { name: /^Box 1:/ }).getAttribute('aria-pressed'), 'false');
  // Its own box takes a lifted piece back; an empty box, with nothing lifted, has none to give.
  // The words follow the game's own reason for each refusal.
  await activate(page, /^Box 1:/);
  await hear(page, /lifted from box 1/);
  await activate(page, /^Box 1:/);
  assert.match(await hear(page, /put back on box 1$/), /^[A-Z][a-z]+ put back on box 1$/);
  const empty = (await page.getByRole('button', { name: /^Box \d+: empty$/ }).first().textContent()).match(/^Box (\d+)/)[1];
  await activate(page, new RegExp(`^Box ${empty}: empty$`));
  assert.equal(await hear(page, /is empty$/), `Box ${empty} is empty`);
  await activate(page, new RegExp(`^Box ${empty}: empty$`));
  assert.equal(await hear(page, /is empty/), `Box ${empty} is empty\u00a0`, 'the same refusal again is news again');

  await winByEar(page);
  await page.getByRole('dialog', { name: 'Well sorted!' }).waitFor({ timeout: 5000 });
  await activate(page, 'Next level');
  assert.equal(await hear(page, /^Level 3$/), 'Level 3');
  assert.equal((await state(page)).level, 2);
  assert.deepEqual(errors, []);
  await context.close();
});

test('axe finds no violation on the start screen, the menu, the consent window, the winning panel and the rating panel', async () => {
  const context = await shared.browser.newContext({ ...phone, storageState: await atFour() });
  const { page, errors } = await openGame(context, shared.server.url);
  const found = {};
  const check = async (screen) => {
    await frames(page, 3);
    await viewMatchesState(page);
    found[screen] = await axe(page);
  };
  await check('start');
  await key(page, 'm');
  await check('menu');
  await page.getByRole('button', { name: 'Privacy', exact: true }).press('Enter');
  await check('consent');
  await key(page, 'Escape');
  await key(page, 'Escape');
  await ratingPanel(page);
  await check('rating');
  await shot(page, 'rating-panel');
  await key(page, 'Escape');
  assert.equal((await state(page)).panels.sorry, true, 'Escape declines');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Continue');
  await check('sorry');
  await key(page, 'Escape');
  await winningPanel(page);
  await check('winning');
  assert.deepEqual(found, { start: [], menu: [], consent: [], rating: [], sorry: [], winning: [] });
  assert.deepEqual(errors, []);
  await context.close();
});

test('with reduced motion no sparks and no idle hops are drawn, and the pieces still lift and land', async () => {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const context = await shared.browser.newContext({ ...phone, reducedMotion });
    const { page, errors } = await openGame(context, shared.server.url);
    await tapBox(page, 0);
    await tapBox(page, 1);
    // The box is done: its sparks and the pieces' happy hops take a second.
    await page.waitForTimeout(1500);
    const drawn = await page.evaluate(() => window.mimlet.decorations());
    assert.equal(drawn.reducedMotion, reducedMotion === 'reduce');
    assert.ok(drawn.lifts > 0 && drawn.falls > 0, JSON.stringify(drawn));
    if (reducedMotion === 'reduce') assert.deepEqual([drawn.sparks, drawn.idleMoves], [0, 0], JSON.stringify(drawn));
    else assert.ok(drawn.sparks > 0 && drawn.idleMoves > 0, JSON.stringify(drawn));
    assert.deepEqual(errors, []);
    await context.close();
  }
});

// The game's page, waited for until its sound is made without a gesture: playwright's evaluate
// counts as one in Chromium, and a context made after it would run at once.
async function openUntouched(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  let made;
  const soundMade = new Promise((resolve) => { made = resolve; });
  await page.exposeFunction('soundMadeForTest', () => made());
  await page.addInitScript(() => {
    const poll = setInterval(() => {
      if (!(window.mimlet && window.mimlet.ready && window.mimlet.audio().clips === 5)) return;
      clearInterval(poll);
      window.soundMadeForTest();
    }, 20);
  });
  await page.goto(url);
  await soundMade;
  return { page, errors };
}

test('the first lift clicks: the sound made at load, suspended, starts in the gesture', async () => {
  // Headless chromium, as a phone, lets no sound start before a gesture.
  for (const [name, device, lift] of [
    ['a finger', phone, (page) => tapBox(page, 0)],
    ['the mouse', desktop, (page) => tapBox(page, 0)],
    ['a key', desktop, (page) => key(page, '1')],
    ['Enter on the mirror\'s button', phone, (page) => page.getByRole('button', { name: /^Box 1:/ }).press('Enter')],
  ]) {
    const context = await shared.browser.newContext(device);
    const { page, errors } = await openUntouched(context, shared.server.url);
    assert.equal((await page.evaluate(() => window.mimlet.audio())).state, 'suspended', name);
    await lift(page);
    assert.equal((await state(page)).selected, 0, name);
    await page.waitForFunction(() => window.mimlet.audio().state === 'running', null, { timeout: 3000 });
    await page.waitForTimeout(300);
    const clicks = await played(page, 'click');
    assert.equal(clicks.length, 1, name);
    assert.equal(clicks[0].sounding, true, `${name}: the first click did not start`);
    assert.notEqual(clicks[0].dropped, true, `${name}: the first click was dropped`);
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});

test('the store page opens inside the press that asks for it', async () => {
  for (const [name, device, rate, events] of [
    ['a finger', phone, (page) => rateAt(page), ['pointerdown', 'pointerup']],
    // As the rules for gestures have it, and phones keep them: a touch counts only as it ends.
    ['a finger, counted at its lift', { ...phone, liftOnly: true }, (page) => rateAt(page), ['pointerup']],
    ['the mouse', desktop, (page) => rateAt(page), ['pointerdown']],
    ['Enter on the focused button', desktop, async (page) => {
      assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Rate Mimlet Sort');
      await key(page, 'Enter');
    }, ['click']],
  ]) {
    const { liftOnly, ...options } = device;
    const context = await shared.browser.newContext({ ...options, storageState: await atFour() });
    // The spy notes the event being dispatched when the page asks for a new tab, and whether
    // the browser counts it as the player's gesture, as popup blockers do.
    await context.addInitScript((liftOnly) => {
      if (liftOnly) {
        const real = Object.getOwnPropertyDescriptor(Navigator.prototype, 'userActivation').get;
        Object.defineProperty(navigator, 'userActivation', {
          get() {
            const ua = real.call(navigator), e = window.event;
            const down = e && e.type === 'pointerdown' && e.pointerType === 'touch';
            return { get isActive() { return !down && ua.isActive; }, get hasBeenActive() { return ua.hasBeenActive; } };
          },
        });
      }
      window.opened = [];
      window.open = (address) => {
        const e = window.event;
        window.opened.push({ address, event: e ? e.type : null, trusted: e ? e.isTrusted : null, active: navigator.userActivation.isActive });
        return null;
      };
    }, !!liftOnly);
    const { page, errors } = await openGame(context, shared.server.url);
    await ratingPanel(page);
    await rate(page);
    const opened = await page.evaluate(() => window.opened);
    assert.equal(opened.length, 1, name);
    assert.match(opened[0].address, /^https:\/\/.+\/store\/apps\/details\?id=/);
    assert.ok(events.includes(opened[0].event), `${name}: opened in ${opened[0].event}`);
    assert.equal(opened[0].trusted, true, name);
    assert.equal(opened[0].active, true, `${name}: not inside the gesture`);
    await winningPanel(page);
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});
const rateAt = async (page) => tapAt(page, await page.evaluate(() => window.mimlet.buttonPoint('GoToRate')));
