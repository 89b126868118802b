// The banner of a lost board on phones and a tablet: clear of the boxes, large enough to hit and read, and its extra box pressed by a finger.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { cli, cliSave, frames, openGame, press, seedSave, shot, state, tapBox, waitState, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();
const MIN_CONTROL = 44, MIN_TEXT = 12;
const SIZES = [[320, 568], [360, 640], [390, 844], [820, 1180]];

// The banner's buttons and texts in CSS px, and the boxes' pictures and tap areas, from the
// page's own layout.
async function bannerLayout(page) {
  await frames(page, 3);
  const { view, stage } = await page.evaluate(() => ({ view: window.mimlet.view(), stage: window.mimlet.stage() }));
  const k = stage.width / 1080;
  const css = (r) => ({ left: stage.left + (r.x - r.w / 2) * k, top: stage.top + (1920 - r.y - r.h / 2) * k, w: r.w * k, h: r.h * k });
  const ofBanner = (w) => w.parent === 'StuckBanner' || w.parent.startsWith('Stuck');
  return {
    buttons: view.buttons.filter(ofBanner).map((b) => ({ name: b.name, handler: b.handler, ...css(b) })),
    texts: view.texts.filter(ofBanner).map((t) => ({ name: t.name, text: t.text, size: t.size * k, ...css(t) })),
    boxes: view.boxes.flatMap((b, i) => [{ name: `box ${i + 1}`, ...css(b) }, { name: `box ${i + 1}'s tap area`, ...css(b.tap) }]),
    others: view.buttons.filter((b) => !ofBanner(b) && b.order === 10).map((b) => ({ name: b.name, ...css(b) })),
  };
}

const overlap = (a, b) => a.left < b.left + b.w && b.left < a.left + a.w && a.top < b.top + b.h && b.top < a.top + a.h;
const px = (v) => v.toFixed(1);

for (const [width, height] of SIZES) {
  test(`at ${width}×${height} level 15's dead end shows the banner clear of the boxes, and its extra box opens the board again`,
    { skip: !fs.existsSync(cli) && 'needs the native build' }, async (t) => {
      const context = await shared.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await seedSave(context, cliSave(14));
      const { page, errors } = await openGame(context, shared.server.url);
      for (const [from, to] of [[4, 6], [4, 7]]) {
        await tapBox(page, from);
        await waitState(page, (i) => window.mimlet.state().selected === i, { arg: from });
        await tapBox(page, to);
      }
      await waitState(page, () => window.mimlet.state().panels.stuck);
      let s = await state(page);
      assert.equal(s.wayOut, 'extraBox');

      const layout = await bannerLayout(page);
      await shot(page, `banner-${width}x${height}`);
      const size = (b) => `${b.name} ${px(b.w)}×${px(b.h)} at ${px(b.left)},${px(b.top)}`;
      t.diagnostic(`banner in CSS px: ${layout.buttons.map(size).join('; ')}; texts ${layout.texts.map((x) => `${x.name} ${px(x.size)}`).join(', ')}`);
      assert.deepEqual(layout.buttons.map((b) => b.handler).filter(Boolean), ['WatchVideo3', 'Rewind', 'Replay']);
      for (const b of layout.buttons)
        assert.ok(b.w >= MIN_CONTROL && b.h >= MIN_CONTROL, `the banner's ${b.name} is ${px(b.w)}×${px(b.h)} CSS px`);
      for (const x of layout.texts)
        assert.ok(x.size >= MIN_TEXT, `the banner's "${x.text}" is set in ${px(x.size)} CSS px`);
      for (const w of [...layout.buttons, ...layout.texts])
        for (const box of layout.boxes) assert.ok(!overlap(w, box), `the banner's ${w.name} lies over ${box.name}`);
      const back = layout.buttons.find((b) => b.name === 'Back');
      for (const b of layout.others) assert.ok(!overlap(b, back), `the HUD's ${b.name} shows under the banner`);
      assert.equal(layout.texts.find((x) => x.name === 'RewindText').text, String(s.rewinds), 'the rewinds left, on its rewind button');
      // Its buttons are in the page's mirror once each, and its back is not one.
      for (const name of ['Rewind, 5 left', 'Replay', 'Add a box'])
        assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
      assert.equal(await page.getByRole('button', { name: 'Back', exact: true }).count(), 0);

      await press(page, 'WatchVideo3');
      await waitState(page, () => !window.mimlet.state().panels.stuck);
      s = await state(page);
      assert.equal(s.boxes.length, 9);
      assert.equal(s.winnable, true);
      assert.deepEqual(errors, []);
      await context.close();
    });
}
