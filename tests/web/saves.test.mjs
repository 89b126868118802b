// Progress in the browser that is never lost: two tabs, a full storage, the request to keep it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import {
  cli, cliSave, frames, launchOnProfile, openGame, phone, press, seedSave, sharedBrowser, shot, state, tapBox,
  waitState, winTutorial,
} from './support.mjs';

const shared = sharedBrowser();

// Wins the level on the screen by following the hint, as a player may; resolves at the win.
async function winByHints(page) {
  const level = (await state(page)).level;
  for (let moves = 0; moves < 200 && (await state(page)).level === level; ++moves) {
    await press(page, 'Hint');
    const { hint } = await state(page);
    assert.ok(hint, 'a winnable board has a hint');
    await tapBox(page, hint.from);
    await tapBox(page, hint.to);
  }
  assert.equal((await state(page)).level, level + 1);
}

async function nextLevel(page) {
  await waitState(page, () => window.mimlet.state().panels.winning);
  await press(page, 'NextLevel');
  await waitState(page, () => window.mimlet.state().boxes.length > 0 && !window.mimlet.state().panels.winning);
}

test('two tabs of the game: the one behind never takes the other\'s progress back', { skip: !fs.existsSync(cli) && 'needs the native build' }, async () => {
  const context = await shared.browser.newContext(phone);
  await seedSave(context, cliSave(2));
  const a = await openGame(context, shared.server.url);
  const b = await openGame(context, shared.server.url);
  assert.equal((await state(a.page)).level, 2);
  assert.equal((await state(b.page)).level, 2);
  for (let win = 0; win < 3; ++win) {
    if (win > 0) await nextLevel(a.page);
    await winByHints(a.page);
  }
  assert.equal((await state(a.page)).level, 5);
  await a.page.close();
  // B, opened on level 2 before A's wins, wins once and is closed last.
  await winByHints(b.page);
  await frames(b.page, 3);
  await b.page.close();
  const c = await openGame(context, shared.server.url);
  assert.equal((await state(c.page)).level, 5);
  assert.deepEqual([...a.errors, ...b.errors, ...c.errors], []);
  await context.close();
});

test('a full storage: the player is told once, in the game, and the notice goes when saving works again', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await frames(page, 3);
  assert.equal((await state(page)).panels.saveNotice, false);
  await page.evaluate(() => {
    window.heard = [];
    const said = document.getElementById('said');
    new MutationObserver(() => window.heard.push(said.textContent)).observe(said, { childList: true, characterData: true, subtree: true });
  });
  // Fill the site's storage the way other pages of the site could, until the browser refuses.
  const filled = await page.evaluate(() => {
    let size = 1 << 20, n = 0;
    while (size >= 16) {
      try { localStorage.setItem('test.fill.' + n, 'x'.repeat(size)); ++n; } catch (e) { size >>= 1; }
    }
    return n;
  });
  assert.ok(filled > 0);
  await winTutorial(page);
  await waitState(page, () => window.mimlet.state().panels.saveNotice);
  // The screen reader hears it, and finds it beside the board's buttons.
  await waitState(page, () => window.heard.some((t) => t.includes('can\'t be saved')));
  const note = await page.evaluate(() => [...document.querySelectorAll('p')].map((p) => p.textContent));
  assert.ok(note.includes('Your progress can\'t be saved on this device right now'), note.join('|'));
  await shot(page, 'save-notice');
  assert.ok(errors.length >= 1 && errors.every((e) => e.includes('Store: not saved')), errors.join('\n'));
  const logged = errors.length;
  await page.waitForTimeout(3000);
  assert.equal(errors.length, logged, 'the failures in a row are logged once');
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('test.fill.')) localStorage.removeItem(k); });
  await waitState(page, () => !window.mimlet.state().panels.saveNotice, { timeout: 6000 });
  await page.close();
  const again = await openGame(context, shared.server.url);
  assert.equal((await state(again.page)).level, 1, 'the win was saved once storage had room');
  await context.close();
});

test('after the first win the page asks the browser to keep the saves, and notes the answer', async (t) => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  assert.equal(await page.evaluate(() => window.mimlet.storageKept()), null, 'not before a win');
  await winTutorial(page);
  await waitState(page, () => window.mimlet.storageKept() !== null);
  const answer = await page.evaluate(() => window.mimlet.storageKept());
  t.diagnostic(`navigator.storage.persist() answered: ${answer}`);
  assert.ok(['granted', 'denied', 'unsupported'].includes(answer), answer);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a browser killed a second after a win starts at the next level', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-kill-'));
  try {
    const first = await launchOnProfile(profile);
    const played = await openGame(first.context, shared.server.url);
    await winTutorial(played.page);
    await new Promise((r) => setTimeout(r, 1000));
    await first.kill();  // no pagehide, no quit: the win's own save is all there is
    const second = await launchOnProfile(profile);
    const { page, errors } = await openGame(second.context, shared.server.url);
    assert.equal((await state(page)).level, 1);
    assert.deepEqual([...played.errors, ...errors], []);
    await second.kill();
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
