// The desktop window and the browser show the same frame: level 0 half a second in, compared by mean colour difference.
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
