// The desktop window played by SDL key events alone: levels 0 and 1 won by digits and by arrows with Enter, the focus ring drawn, Escape for the menu, Ctrl+Q to quit.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, shotsDir } from '../web/support.mjs';
import { changedPixels, runDesktop, scriptsDir, tempDir } from './support.mjs';

const CLICK_SOUND = 1;    // in the HUD's sound list: silence, click, falling, solve, winning, wrong pick
const WINNING_SOUND = 4;

// A level of the shipped first table as the board holds it: each box's pieces from the bottom
// up. A row lists its filled boxes top piece first, then the empty boxes follow.
function shippedLayout(level) {
  const csv = fs.readFileSync(path.join(scriptsDir, '../../assets/levels/first_levels.csv'), 'utf8');
  const [empty, fill, , ...cells] = csv.trim().split(/\r?\n/)[level + 1].split(',');
  const filled = cells.slice(0, Number(fill)).map((c) => c.split('~').map(Number).reverse());
  return [...filled, ...Array.from({ length: Number(empty) }, () => [])];
}

// The fewest moves ([from, to], boxes counted from 0) that win a layout under the game's rules:
// a piece goes on an empty box or on its own colour with room; a done box (full, one colour)
// gives nothing up; the level is won when `toWin` boxes are done.
function solve(boxes, capacity, toWin) {
  const done = (b) => b.length === capacity && b.every((p) => p === b[0]);
  const key = (bs) => JSON.stringify(bs);
  const seen = new Set([key(boxes)]);
  let frontier = [{ boxes, moves: [] }];
  while (frontier.length) {
    const next = [];
    for (const { boxes: bs, moves } of frontier) {
      if (bs.filter(done).length === toWin) return moves;
      bs.forEach((from, f) => {
        if (!from.length || done(from)) return;
        bs.forEach((to, t) => {
          const piece = from[from.length - 1];
          if (t === f || to.length >= capacity || (to.length && to[to.length - 1] !== piece)) return;
          const after = bs.map((b) => [...b]);
          after[t].push(after[f].pop());
          if (seen.has(key(after))) return;
          seen.add(key(after));
          next.push({ boxes: after, moves: [...moves, [f, t]] });
        });
      });
    }
    frontier = next;
  }
  throw new Error('no win');
}

// A move by digits: box 1 is key 1.
const byDigits = (moves) => moves.flatMap(([f, t]) => [`key ${f + 1}`, `key ${t + 1}`]);

// A move by the focus ring along one row, the ring starting on box `at`: arrows to the box,
// then Enter (or Space) to tap it.
function byArrows(moves, at) {
  const lines = [];
  for (const [i, box] of moves.flat().entries()) {
    const step = box > at ? 'Right' : 'Left';
    for (let k = 0; k < Math.abs(box - at); ++k) lines.push(`key ${step}`);
    lines.push(i % 2 ? 'key Space' : 'key Return');
    at = box;
  }
  return lines;
}

// On the screen the window shows: x from the state's world x, with the view's left edge and
// width (the stage fills the 540-pixel-wide window).
const windowX = (state, x) => ((x - state.edges.L) / state.edges.W) * 540;

const level1 = shippedLayout(1);
const level1Win = solve(level1, 4, 2);

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

test('digits win levels 0 and 1, Enter alone goes on, the ring is drawn, Escape opens and closes the menu', async () => {
  const dir = tempDir();
  const shot = (name) => path.join(dir, `${name}.png`);
  const [firstFrom, firstTo] = level1Win[0];
  const script = [
    'state',
    ...byDigits([[0, 1]]),
    'wait 2.5',
    'state',                  // the winning panel
    'key Return',
    'wait 0.5',
    'state',                  // level 1, as the table lays it out
    `screenshot ${shot('plain')}`,
    'wait 0.05',
    `screenshot ${shot('plain-again')}`,
    'key Down',               // the first arrow shows the ring on box 1
    `screenshot ${shot('ring-1')}`,
    'key Right',
    `screenshot ${shot('ring-2')}`,
    'key Escape',
    'state',                  // the menu
    'key Escape',
    'state',                  // closed again, the game still running
    `key ${firstFrom + 1}`,
    'state',                  // lifted with the click a tap makes
    `key ${firstTo + 1}`,
    ...byDigits(level1Win.slice(1)),
    'wait 0.5',
    'state',                  // won
    'key ctrl+q',
  ].join('\n');
  const run = await runDesktop({ script, dir });
  assert.equal(run.code, 0, run.stderr);
  assert.equal(run.states.length, 7, run.stderr);
  const [start, winning, board, menu, closed, lifted, won] = run.states;

  assert.equal(start.level, 0);
  assert.equal(winning.level, 1);
  assert.equal(winning.panels.winning, true);
  assert.equal(board.panels.winning, false);
  assert.equal(board.caption, 'Level 2');
  assert.deepEqual(board.boxes.map((b) => b.pieces), level1);

  // Nothing moves by itself at this moment, so what the arrows changed is the ring: a frame
  // around the box's centre, the box inside untouched, and with Right it goes to the next box.
  const still = await changedPixels(browser, shot('plain'), shot('plain-again'));
  assert.equal(still.count, 0, 'the frame changed without a key');
  const ring1 = await changedPixels(browser, shot('plain'), shot('ring-1'));
  const ring2 = await changedPixels(browser, shot('plain'), shot('ring-2'));
  for (const [ring, box] of [[ring1, board.boxes[0]], [ring2, board.boxes[1]]]) {
    assert.ok(ring.count > 200, `only ${ring.count} pixels changed`);
    assert.ok(Math.abs(ring.box.x - windowX(board, box.x)) <= 2, JSON.stringify(ring.box));
    assert.equal(ring.middleChanged, false, 'the ring covers the box');
    assert.ok(ring.box.bottom - ring.box.top > 2 * (ring.box.right - ring.box.left), 'a box is tall');
  }
  assert.ok(Math.abs(ring1.box.y - ring2.box.y) <= 1, 'both boxes stand in one row');
  fs.mkdirSync(shotsDir, { recursive: true });
  fs.copyFileSync(shot('ring-2'), path.join(shotsDir, 'desktop-focus-ring.png'));

  assert.equal(menu.panels.menu, true);
  assert.equal(closed.panels.menu, false);
  assert.equal(lifted.selected, firstFrom);
  assert.ok(lifted.events.some((e) => e.type === 'sound' && e.index === CLICK_SOUND), JSON.stringify(lifted.events));
  assert.equal(won.level, 2);
  assert.ok(won.events.some((e) => e.type === 'sound' && e.index === WINNING_SOUND), JSON.stringify(won.events));

  // Ctrl+Q quit as closing the window does: the progress was saved.
  const again = await runDesktop({ script: 'state\nquit\n', dir });
  assert.equal(again.code, 0, again.stderr);
  assert.equal(again.states[0].level, 2);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('arrows with Enter and Space win levels 0 and 1, Tab and Enter go on from the winning panel', async () => {
  const dir = tempDir();
  const script = [
    'state',
    'key Right',              // the first arrow shows the ring, on box 1
    ...byArrows([[0, 1]], 0),
    'wait 2.5',
    'state',                  // the winning panel
    'key Tab',
    'key Return',
    'wait 0.5',
    'state',                  // level 1
    // Back to box 1 wherever the ring was: it stops at the row's end.
    ...Array(level1.length).fill('key Left'),
    ...byArrows(level1Win, 0),
    'wait 0.5',
    'state',                  // won
    'quit',
  ].join('\n');
  const run = await runDesktop({ script, dir });
  assert.equal(run.code, 0, run.stderr);
  assert.equal(run.states.length, 4, run.stderr);
  const [start, winning, board, won] = run.states;
  assert.equal(start.level, 0);
  assert.equal(winning.level, 1);
  assert.equal(winning.panels.winning, true);
  assert.deepEqual(board.boxes.map((b) => b.pieces), level1);
  // One row, in board order from left to right, so that Left and Right count boxes.
  assert.ok(board.boxes.every((b, i) => b.y === board.boxes[0].y && (i === 0 || b.x > board.boxes[i - 1].x)));
  assert.equal(won.level, 2);
  assert.ok(won.events.some((e) => e.type === 'sound' && e.index === WINNING_SOUND), JSON.stringify(won.events));
  fs.rmSync(dir, { recursive: true, force: true });
});

// A key the script cannot name must fail the run, as a bad tap does.
test('a script with a key SDL does not know fails', async () => {
  const dir = tempDir();
  const run = await runDesktop({ script: 'key Enterr\n', dir });
  assert.equal(run.code, 2, run.stderr);
  assert.match(run.stderr, /script line 1: not a key name: Enterr/);
  fs.rmSync(dir, { recursive: true, force: true });
});
