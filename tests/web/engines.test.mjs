// The game in Chromium, WebKit and Gecko, by one script: the tutorial and level 1 won by taps, the winning panel, a reload, the keys, offline play, sound, and no page error.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { ENGINES, PAGE_ERRORS, againIfCrashed, frames, missing, move, openEngine, press, ready, startSoundServer, state, tapBox, until } from './engines.mjs';
import { startProxy } from './proxy.mjs';
import { shotsDir, startServer } from './support.mjs';

// MIMLET_ENGINES=webkit,gecko runs only those.
const engines = process.env.MIMLET_ENGINES ? process.env.MIMLET_ENGINES.split(',') : ENGINES;
// Each check's result per engine, printed as one table at the end.
const results = [];
// Where each engine inked the winning panel's title (see titleInk).
const inked = new Map();

let server = null, sound = null;
before(async () => {
  server = await startServer();
  sound = await startSoundServer();
});
after(async () => {
  await sound?.stop();
  await server?.close();
  if (results.length) console.log(table(results));
  if (inked.size) console.log('the title\'s ink, CSS px below its line\'s middle:', JSON.stringify(Object.fromEntries(inked)));
});

function table(rows) {
  const checks = [...new Set(rows.map((r) => r.check))];
  const cell = (check, engine) => {
    const r = rows.find((x) => x.check === check && x.engine === engine);
    return r ? `${r.ok ? 'pass' : 'FAIL'} ${(r.ms / 1000).toFixed(1)} s` : '-';
  };
  const lines = [`| check | ${engines.join(' | ')} |`, `|---|${engines.map(() => '---').join('|')}|`];
  for (const c of checks) lines.push(`| ${c} | ${engines.map((e) => cell(c, e)).join(' | ')} |`);
  return lines.join('\n');
}

// Gecko playing to a PulseAudio sink now and then stops answering for good (its driver's calls
// time out) soon after its audio context runs, while the page's debug view reads the context's
// outputLatency; never in 29 loads that did not read it. The game itself never reads it.
const NO_OUTPUT_LATENCY = '<script>if(window.AudioContext)Object.defineProperty(AudioContext.prototype,"outputLatency",{get:function(){return 0}});</script>';

// Wins the level on the board by following the hint: its button, then its two boxes.
async function winByHints(page) {
  const level = (await state(page)).level;
  for (let n = 0; n < 60; ++n) {
    const s = await state(page);
    if (s.level !== level) return;
    await press(page, 'Hint');
    await until(page, 'the hint', () => window.mimlet.state().hint !== null);
    const { hint } = await state(page);
    await move(page, hint.from, hint.to);
  }
  assert.fail(`level ${level} not won in 60 hints`);
}

const nextLevel = async (page, caption) => {
  await until(page, 'the winning panel', () => window.mimlet.state().panels.winning, null, 6000);
  await press(page, 'NextLevel');
  await until(page, caption, (c) => window.mimlet.state().caption === c && !window.mimlet.state().panels.winning, caption);
};

// Where "Well sorted!" is inked on the winning panel: the middle of its outline's rows, in CSS px
// below the middle of the title's line, read from the canvas (the outline's dark purple is
// nowhere else on the panel's ribbon).
const titleInk = (page) => page.evaluate(() => {
  const c = document.getElementById('stage');
  const g = c.getContext('2d');
  const { left, top, width, dpr } = window.mimlet.stage();
  // The title's line on the stage (1080 x 1920, y up): centre (540, 1250), 700 x 120; the
  // letters take its middle 560.
  const k = width / 1080;
  const x0 = Math.round((left + (540 - 280) * k) * dpr), w = Math.round(560 * k * dpr);
  const mid = (top + (1920 - 1250) * k) * dpr, h = Math.round(120 * k * dpr);
  const y0 = Math.round(mid - h / 2);
  const d = g.getImageData(x0, y0, w, h).data;
  let first = -1, lastRow = -1;
  for (let y = 0; y < h; ++y) {
    let n = 0;
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 4;
      if (Math.abs(d[i] - 0x3B) + Math.abs(d[i + 1] - 0x2A) + Math.abs(d[i + 2] - 0x6B) < 60) ++n;
    }
    if (n >= 2) { if (first < 0) first = y; lastRow = y; }
  }
  if (first < 0) return null;
  return (y0 + (first + lastRow + 1) / 2 - mid) / dpr;
});

// ------------------------------------------------------------------ one script, three engines
for (const engine of engines) {
  describe(engine, () => {
    let page = null, proxy = null;
    const why = missing(engine);
    before(async () => {
      assert.equal(why, null, why);
      proxy = await startProxy(server.url, { inject: PAGE_ERRORS + (engine === 'gecko' ? NO_OUTPUT_LATENCY : '') });
      page = await openEngine(engine);
    });
    after(async () => {
      await page?.close();
      await proxy?.close();
    });
    // The checks passed so far, in order: a page that had to be loaded again in a new browser
    // is brought back to where the next check starts by running them again.
    const passed = [];
    const check = (name, fn) => test(name, async (t) => {
      const t0 = Date.now();
      try {
        await againIfCrashed(t, (watch) => fn(watch(page)), async () => {
          await page.revive();
          for (const before of passed) await before();
        });
        passed.push(fn);
        results.push({ engine, check: name, ok: true, ms: Date.now() - t0 });
      } catch (e) {
        results.push({ engine, check: name, ok: false, ms: Date.now() - t0 });
        throw e;
      }
    });

    check('the tutorial is won by taps at the boxes, and the first tap starts the sound', async () => {
      await page.goto(proxy.url);
      await ready(page);
      await frames(page, 5);
      const s = await state(page);
      assert.equal(s.level, 0);
      assert.deepEqual(s.boxes.map((b) => b.pieces.length), [1, 3]);
      await move(page, 0, 1);
      await until(page, 'the sound running', () => window.mimlet.audio().state === 'running', null, 5000);
      await until(page, 'the tutorial won', () => window.mimlet.state().level === 1);
    });

    check('the winning panel shows its title and Next goes on', async () => {
      await until(page, 'the winning panel', () => window.mimlet.state().panels.winning, null, 6000);
      await frames(page, 40);
      fs.mkdirSync(shotsDir, { recursive: true });
      await page.screenshot(path.join(shotsDir, `engine-${engine}-winning.png`));
      const ink = await titleInk(page);
      assert.ok(ink !== null, 'no title on the winning panel');
      inked.set(engine, ink);
      await nextLevel(page, 'Level 2');
    });

    check('level 1 is won by taps at the hint\'s boxes', async () => {
      await winByHints(page);
      assert.equal((await state(page)).level, 2);
      await nextLevel(page, 'Level 3');
    });

    check('a reload keeps the level', async () => {
      await page.reload();
      await ready(page);
      const s = await state(page);
      assert.equal(s.level, 2);
      assert.equal(s.caption, 'Level 3');
    });

    check('a digit key lifts, and Escape opens and closes the menu', async () => {
      const s = await state(page);
      const i = s.boxes.findIndex((b) => b.pieces.length > 0 && !b.done);
      assert.ok(i >= 0 && i < 9);
      await page.key(String(i + 1));
      await until(page, `box ${i} lifted by its key`, (i) => window.mimlet.state().selected === i, i);
      await page.key(String(i + 1));
      await until(page, 'the piece put back', () => window.mimlet.state().selected === null);
      await page.key('Escape');
      await until(page, 'the menu open', () => window.mimlet.state().panels.menu);
      await page.key('Escape');
      await until(page, 'the menu closed', () => !window.mimlet.state().panels.menu);
    });

    check('with the network cut once the worker is in charge, a reload loads and plays', async () => {
      await until(page, 'the offline worker in charge', () => Boolean(navigator.serviceWorker && navigator.serviceWorker.controller), null, 20000);
      proxy.offline(true);
      try {
        const asked = proxy.requests.length;
        await page.reload();
        await ready(page);
        assert.equal((await state(page)).level, 2);
        await tapBox(page, 0);
        assert.equal((await state(page)).selected, 0);
        assert.ok(proxy.requests.slice(asked).every((r) => r.status === 'offline'), 'a request got through the cut');
      } finally {
        proxy.offline(false);
      }
    });

    check('no page error', async () => {
      assert.deepEqual(await page.errors(), []);
    });
  });
}

// Every engine puts a text at the same height: one baseline for all, from the font's own metrics.
test('the winning panel\'s title is inked at one height in every engine', { skip: engines.length < 2 && 'one engine' }, () => {
  assert.equal(inked.size, engines.length, 'an engine did not show the title');
  const heights = [...inked.values()];
  const spread = Math.max(...heights) - Math.min(...heights);
  assert.ok(spread <= 1, `the title's height differs by ${spread.toFixed(2)} CSS px: ${JSON.stringify(Object.fromEntries(inked))}`);
});
