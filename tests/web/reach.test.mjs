// What a thumb can hit and an eye can read on every phone, held upright; and a phone held sideways.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { cli, cliSave, frames, openGame, press, seedSave, shot, state, tapAt, tapBox, waitState,
  winTutorial, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

// The smallest target a finger hits reliably, and the smallest letters read at arm's length.
const MIN_CONTROL = 44, MIN_TEXT = 12;
const SIZES = [[320, 568], [360, 640], [390, 844], [820, 1180]];
const touchPhone = (width, height) => ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });

// What shows on top, in CSS px: the buttons a press can reach (a panel's backing picture, which
// covers the stage and has no handler, is not one), the texts drawn with them, and the boxes'
// tap areas. From the page's own layout: the engine's view of its widgets, placed on the stage.
async function screenLayout(page) {
  await frames(page, 3);
  const { view, stage } = await page.evaluate(() => ({ view: window.mimlet.view(), stage: window.mimlet.stage() }));
  const k = stage.width / 1080;
  const css = (r) => ({ left: stage.left + (r.x - r.w / 2) * k, top: stage.top + (1920 - r.y - r.h / 2) * k, w: r.w * k, h: r.h * k });
  const covers = (b) => !b.handler && b.w >= 1080 && b.h >= 1920;
  let top = null;
  for (const b of view.buttons) if (covers(b) && (top === null || b.order > top)) top = b.order;
  const onTop = (w) => top === null || w.order >= top;
  return {
    panel: top !== null,
    buttons: view.buttons.filter((b) => !covers(b) && onTop(b)).map((b) => ({ name: b.handler || b.name, ...css(b) })),
    texts: view.texts.filter(onTop).map((t) => ({ name: t.name, text: t.text, size: t.size * k, ...css(t) })),
    boxes: (view.boxes || []).filter((b) => b.tap).map((b, i) => ({ name: `box ${i + 1}`, ...css(b.tap) })),
  };
}

const overlap = (a, b) => a.left < b.left + b.w && b.left < a.left + a.w && a.top < b.top + b.h && b.top < a.top + a.h;
const px = (v) => v.toFixed(1);

function smallestOf(layout) {
  const least = (list, size) => list.reduce((a, b) => (a === null || size(b) < size(a) ? b : a), null);
  const control = least(layout.buttons, (b) => Math.min(b.w, b.h));
  const text = least(layout.texts, (t) => t.size);
  return `${control ? `${control.name} ${px(Math.min(control.w, control.h))}` : '-'} / ${text ? `${text.name} ${px(text.size)}` : '-'}`;
}

// Fails on the first control that is too small, the first text too small to read, and the first
// of either that lies over a box's tap area.
function checkScreen(where, layout) {
  for (const b of layout.buttons)
    assert.ok(b.w >= MIN_CONTROL && b.h >= MIN_CONTROL, `${where}: the ${b.name} button is ${px(b.w)}×${px(b.h)} CSS px`);
  for (const t of layout.texts)
    assert.ok(t.size >= MIN_TEXT, `${where}: "${t.text}" (${t.name}) is set in ${px(t.size)} CSS px`);
  if (layout.panel) return;
  for (const w of [...layout.buttons, ...layout.texts])
    for (const box of layout.boxes)
      assert.ok(!overlap(w, box), `${where}: ${w.name} lies over ${box.name}'s tap area`);
}

// Level 4 won by following the hint, which opens the rating prompt.
async function winByHints(page) {
  const level = (await state(page)).level;
  while ((await state(page)).level === level) {
    await press(page, 'Hint');
    const { hint } = await state(page);
    assert.ok(hint, 'the hint shows a move on a board that can be won');
    await tapBox(page, hint.from);
    await waitState(page, (i) => window.mimlet.state().selected === i, { arg: hint.from });
    await tapBox(page, hint.to);
  }
}

const needsCli = !fs.existsSync(cli) && 'needs the native build';

// Each screen: how to reach it from a fresh start on the given saved level (null: level 0).
const SCREENS = [
  ['start', null, async () => {}],
  ['two rows', 50, async () => {}],
  ['menu', null, async (page) => press(page, 'ActivatingMenu')],
  ['consent window', null, async (page) => { await press(page, 'ActivatingMenu'); await press(page, 'Open'); }],
  ['winning panel', null, async (page) => {
    await winTutorial(page);
    await waitState(page, () => window.mimlet.state().panels.winning, { timeout: 5000 });
  }],
  ['rating prompt', 4, async (page) => {
    await winByHints(page);
    await waitState(page, () => window.mimlet.state().panels.rating, { timeout: 5000 });
  }],
  ['thank-you card', 4, async (page) => {
    await winByHints(page);
    await waitState(page, () => window.mimlet.state().panels.rating, { timeout: 5000 });
    await press(page, 'DontRate');
    await waitState(page, () => window.mimlet.state().panels.sorry);
  }],
];

async function visit(size, name, saved, reach) {
  const [width, height] = size;
  const context = await shared.browser.newContext(touchPhone(width, height));
  if (saved !== null) await seedSave(context, cliSave(saved));
  const { page, errors } = await openGame(context, shared.server.url);
  await reach(page);
  const layout = await screenLayout(page);
  await shot(page, `reach-${width}x${height}-${name.replace(/ /g, '-')}`);
  assert.deepEqual(errors, []);
  await context.close();
  return layout;
}

for (const size of SIZES) {
  test(`at ${size[0]}×${size[1]} upright every control is at least ${MIN_CONTROL} CSS px, every text ${MIN_TEXT}, and none lies over a box`, { skip: needsCli }, async (t) => {
    // Every screen is measured before any is judged, so that the record shows them all.
    const layouts = [];
    for (const [name, saved, reach] of SCREENS) layouts.push([name, await visit(size, name, saved, reach)]);
    t.diagnostic(`smallest control / text in CSS px: ${layouts.map(([name, l]) => `${name}: ${smallestOf(l)}`).join('; ')}`);
    for (const [name, layout] of layouts) checkScreen(`${size.join('×')} ${name}`, layout);
  });

  // Level 15 (saved 14) after box 5 to box 7 and box 5 to box 8 can no longer be won as it
  // stands: the banner comes up, along the bottom.
  test(`at ${size[0]}×${size[1]} the "no way out" banner's controls are large enough and leave the boxes free`,
    { skip: needsCli }, async (t) => {
      const layout = await visit(size, 'banner', 14, async (page) => {
        for (const [from, to] of [[4, 6], [4, 7]]) {
          await tapBox(page, from);
          await waitState(page, (i) => window.mimlet.state().selected === i, { arg: from });
          await tapBox(page, to);
        }
        await waitState(page, () => window.mimlet.state().panels.stuck);
      });
      t.diagnostic(`smallest control / text in CSS px: ${smallestOf(layout)}`);
      checkScreen(`${size.join('×')} banner`, layout);
    });
}

// ------------------------------------------------------------------ held sideways
const turnShows = (page) => page.evaluate(() => !document.getElementById('turn').hidden);

test('a phone held sideways is asked to turn upright, with the game held still under the request and nothing lost', async () => {
  const context = await shared.browser.newContext(touchPhone(390, 844));
  const { page, errors } = await openGame(context, shared.server.url);
  assert.equal(await turnShows(page), false);
  await tapBox(page, 0);
  await waitState(page, () => window.mimlet.state().selected === 0);

  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => !document.getElementById('turn').hidden);
  assert.equal(await page.isVisible('#turn'), true);
  assert.match(await page.textContent('#turn'), /^Turn your phone upright to play$/);
  await frames(page, 5);
  await shot(page, 'sideways-phone-844x390');
  const held = await state(page);
  // No game time passes, and neither a finger nor a key reaches the game.
  await tapAt(page, { x: 422, y: 195 });
  await tapAt(page, await page.evaluate(() => window.mimlet.boxPoint(1)));
  await page.keyboard.press('2');
  await frames(page, 30);
  const still = await state(page);
  assert.equal(still.time, held.time);
  assert.equal(still.selected, 0);
  assert.equal(still.level, 0);
  assert.deepEqual(still.boxes.map((b) => b.pieces), held.boxes.map((b) => b.pieces));

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.getElementById('turn').hidden);
  await frames(page, 5);
  assert.ok((await state(page)).time > held.time, 'the game runs again');
  assert.equal((await state(page)).selected, 0, 'the lifted piece is still lifted');
  await tapBox(page, 1);
  await waitState(page, () => window.mimlet.state().level === 1);
  assert.deepEqual(errors, []);
  await context.close();
});

for (const [name, device] of [
  ['a desktop window wider than tall', { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 }],
  ['a tablet held sideways', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
]) {
  test(`${name} keeps the stage, centred, and plays`, async () => {
    const context = await shared.browser.newContext(device);
    const { page, errors } = await openGame(context, shared.server.url);
    await frames(page, 5);
    assert.equal(await turnShows(page), false);
    const { width, height } = device.viewport;
    const stage = await page.evaluate(() => window.mimlet.stage());
    assert.ok(Math.abs(stage.height - height) < 1, JSON.stringify(stage));
    assert.ok(Math.abs(stage.left - (width - stage.width) / 2) < 1, JSON.stringify(stage));
    const t0 = (await state(page)).time;
    await tapBox(page, 0);
    await waitState(page, () => window.mimlet.state().selected === 0);
    assert.ok((await state(page)).time > t0);
    await shot(page, `wide-${width}x${height}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
