// The desktop window played by SDL mouse events: level 0 won at its boxes, the win saved and found by the next start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { shotsDir } from '../web/support.mjs';
import { pngSize, runDesktop, scriptsDir, tempDir } from './support.mjs';

const WINNING_SOUND = 4;  // in the HUD's sound list: silence, click, falling, solve, winning, wrong pick

test('level 0 is won by clicks at its boxes, and the next start on the same store is at level 1', async () => {
  const dir = tempDir();
  const script = fs.readFileSync(path.join(scriptsDir, 'first_level.script'), 'utf8');
  const played = await runDesktop({ script, dir });
  assert.equal(played.code, 0, played.stderr);
  const [start, lifted, won, later] = played.states;
  assert.equal(played.states.length, 4, played.stderr);

  assert.equal(start.level, 0);
  assert.equal(start.caption, 'Level 1');
  assert.deepEqual(start.boxes.map((b) => b.pieces.length), [1, 3]);
  assert.equal(start.hand.exists, true);
  // The first click landed on box 0 and lifted its mimlet.
  assert.equal(lifted.selected, 0);
  // The second dropped it on the three: the level is won, the hand gone, the winning sound played.
  assert.equal(won.level, 1);
  assert.equal(won.selected, null);
  assert.equal(won.hand.exists, false);
  assert.ok(won.boxes[1].done);
  assert.ok(won.events.some((e) => e.type === 'sound' && e.index === WINNING_SOUND), JSON.stringify(won.events));
  assert.equal(later.panels.winning, true);

  // The screenshots are pictures of the whole window.
  fs.mkdirSync(shotsDir, { recursive: true });
  for (const name of ['level-0-won', 'winning-panel']) {
    const file = path.join(dir, name + '.png');
    assert.deepEqual(pngSize(file), { width: 540, height: 960 });
    fs.copyFileSync(file, path.join(shotsDir, `desktop-${name}.png`));
  }

  // The window was closed by the script's quit; a fresh start on the same store finds the win.
  const again = await runDesktop({ script: 'state\nquit\n', dir });
  assert.equal(again.code, 0, again.stderr);
  assert.equal(again.states[0].level, 1);
  assert.equal(again.states[0].caption, 'Level 2');
  assert.equal(again.states[0].hand.exists, false);
  fs.rmSync(dir, { recursive: true, force: true });
});

// A script that cannot be played must fail the run, or a test built on it would pass on nothing.
for (const [script, code, message] of [
  ['tap 7\nstate\nquit\n', 1, /script line 1: there is no box 7/],
  ['state\njump 3\n', 2, /script line 2: unknown command jump/],
  ['wait -1\n', 2, /script line 1: a wait is between 0 and 86400 seconds/],
]) {
  test(`a script that cannot be played fails: ${JSON.stringify(script)}`, async () => {
    const dir = tempDir();
    const run = await runDesktop({ script, dir });
    assert.equal(run.code, code, run.stderr);
    assert.match(run.stderr, message);
    assert.deepEqual(run.states, []);
    fs.rmSync(dir, { recursive: true, force: true });
  });
}
