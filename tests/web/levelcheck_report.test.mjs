// levelcheck's report page in chromium: it loads from a file with the network cut, draws the 30
// fixed boards and the curve, steps a solution to a won board, and heads the page with the
// tables' warnings.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const levelcheck = path.join(root, 'build/release/tools/levelcheck/levelcheck');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-report-'));
let browser;

before(async () => { browser = await launch(); });
after(async () => {
  await browser?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// The page as a designer opens it: from disk, offline, every request outside the file refused
// and counted.
async function open(file) {
  const context = await browser.newContext({ offline: true });
  const page = await context.newPage();
  const errors = [], requests = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url === pathToFileURL(file).href) return route.continue();
    requests.push(url);
    return route.abort();
  });
  await page.goto(pathToFileURL(file).href);
  return { page, errors, requests, close: () => context.close() };
}

function report(name, args = []) {
  const out = path.join(dir, name);
  const printed = execFileSync(levelcheck, ['report', out, '--deals', '4', ...args], { encoding: 'utf8' });
  return { out, printed };
}

test('the shipped tables: 30 boards, the curve, and level 3 solved to a won board', async () => {
  const { out, printed } = report('shipped.html');
  assert.match(printed, /wrote .*shipped\.html: \d+ bytes/);
  const { page, errors, requests, close } = await open(out);
  try {
    assert.equal(await page.locator('#fixed .board').count(), 30);
    assert.match(await page.locator('#faults').innerText(), /No error and no warning/);
    // One point a level, 0 to 60, on both lines.
    assert.equal(await page.locator('#curve circle.point').count(), 61);
    const points = (sel) => page.locator(sel).evaluate((l) => l.points.numberOfItems);
    assert.equal(await points('#curve polyline.par'), 61);
    assert.equal(await points('#curve polyline.states'), 61);
    assert.equal(await page.locator('#dealt .dealt-row').count(), 21, 'levels 30 to 49, and the rule levels');

    const card = page.locator('#level-3');
    const par = Number((await card.locator('h3').innerText()).match(/par (\d+)/)[1]);
    assert.equal(JSON.parse(await card.getAttribute('data-moves')).length, par);
    const pieces = () => card.locator('.m').count();
    const before = await pieces();
    for (let i = 0; i < par; i++) {
      assert.equal(await card.evaluate((c) => c.classList.contains('won')), false, `won after ${i} moves`);
      await card.locator('[data-step="next"]').click();
    }
    assert.equal(await card.locator('.count').innerText(), `move ${par} of ${par}`);
    assert.ok(await card.evaluate((c) => c.classList.contains('won')));
    assert.equal(await card.locator('.status').innerText(), 'won');
    assert.ok(await card.locator('[data-step="next"]').isDisabled());
    assert.equal(await pieces(), before, 'a move carries a piece, it makes none and loses none');
    // Each filled box ends as four of one colour.
    const boxes = await card.locator('.box').evaluateAll((bs) => bs.map((b) => [...b.querySelectorAll('.m')].map((m) => m.className)));
    for (const b of boxes) assert.ok(b.length === 0 || (b.length === 4 && new Set(b).size === 1), JSON.stringify(boxes));
    await card.locator('[data-step="first"]').click();
    assert.equal(await card.locator('.count').innerText(), `move 0 of ${par}`);
    assert.equal(await card.evaluate((c) => c.classList.contains('won')), false);

    assert.deepEqual(errors, []);
    assert.deepEqual(requests, [], 'the page asks for nothing beyond itself');
  } finally {
    await close();
  }
});

test('a table with warnings: each at the top with its file, row and column; one with an error draws no level', async () => {
  const first = fs.readFileSync(path.join(root, 'assets/levels/first_levels.csv'), 'utf8').split('\n');
  first[6] = '2,3,5,2~2~2~2,0~1~0~1,1~0~1~0,,';  // row 7, level 5: a box that starts done
  const warned = path.join(dir, 'warned_first_levels.csv');
  fs.writeFileSync(warned, first.join('\n'));
  const random = path.join(root, 'assets/levels/random_levels.csv');
  const { out } = report('warned.html', [warned, random]);
  const { page, close } = await open(out);
  try {
    const rows = await page.locator('#faults tr.warning').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.innerText)));
    assert.deepEqual(rows, [['warning', warned, '7', '4', 'level 5: box 0 starts done (4 pieces of colour 2); it stays done and counts towards the win']]);
    const top = await page.evaluate(() => [...document.querySelectorAll('section')].map((s) => s.id));
    assert.equal(top[0], 'faults');
    assert.equal(await page.locator('#fixed .board').count(), 30);
  } finally {
    await close();
  }

  first[6] = '2,3,5,2~0~2~2~0,0~1~2,0~1~1~1,,';  // a box over capacity
  const broken = path.join(dir, 'broken_first_levels.csv');
  fs.writeFileSync(broken, first.join('\n'));
  const out2 = path.join(dir, 'broken.html');
  assert.throws(() => execFileSync(levelcheck, ['report', out2, broken, random], { stdio: 'pipe' }), (e) => e.status === 1);
  const opened = await open(out2);
  try {
    assert.match(await opened.page.locator('#faults tr.error').innerText(), /error\s+\S+broken_first_levels\.csv\s+7\s+4\s+level 5: box 0 holds 5 pieces/);
    assert.equal(await opened.page.locator('.board').count(), 0);
  } finally {
    await opened.close();
  }
});
