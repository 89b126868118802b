// The engine's two parts: the first frame waits only for the first, and the second is linked after it, before a start from the offline copy, or at once when code needs it sooner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openGame, phone, sharedBrowser, siteDir, state, tapBox, waitState, winTutorial } from './support.mjs';

const shared = sharedBrowser();
const SECOND = '**/mimlet.deferred.wasm';
const engine = (page) => page.evaluate(() => window.mimlet.engine());
// The request the page makes once it lets the second part go, which a test turns away.
const refused = (errors) => errors.filter((e) => !/^Failed to load resource/.test(e));

test('a first visit draws its first frame from the first part, fetches the second after it, and plays', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await waitState(page, () => window.mimlet.engine().linked !== null);
  assert.deepEqual(await engine(page), { split: true, linked: 'after the first frame' });
  const [firstFrame, asked] = await page.evaluate(() => [
    performance.getEntriesByName('mimlet-first-frame')[0].startTime,
    performance.getEntriesByType('resource').filter((r) => r.name.endsWith('/mimlet.deferred.wasm')).map((r) => r.startTime)]);
  assert.equal(asked.length, 1);
  assert.ok(asked[0] >= firstFrame, 'the second part was asked for before the first frame');
  await winTutorial(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a return the offline worker serves links the second part before its start', async () => {
  const context = await shared.browser.newContext(phone);
  const { page, errors } = await openGame(context, shared.server.url);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  await page.reload();
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready);
  assert.deepEqual(await engine(page), { split: true, linked: 'before the first frame' });
  await winTutorial(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('code that needs the second part before it came loads it at once, and the game plays on', async () => {
  const context = await shared.browser.newContext(phone);
  // The page's own fetch never arrives; the synchronous load is let through.
  await context.route(SECOND, (route) => (route.request().resourceType() === 'fetch' ? route.abort() : route.continue()));
  const { page, errors } = await openGame(context, shared.server.url);
  await waitState(page, () => window.mimlet.engine().linked === null);
  const pieces = (s) => s.boxes.reduce((n, b) => n + b.pieces.length, 0);
  const before = pieces(await state(page));
  await winTutorial(page);
  assert.deepEqual(await engine(page), { split: true, linked: 'when first called' },
    'nothing the tutorial ran needed the second part: this test no longer reaches it');
  assert.equal(pieces(await state(page)), before);
  assert.deepEqual(refused(errors), []);
  await context.close();
});

test('a second part of another build is never linked: the game stops with a message instead', async () => {
  // The same part, marked as another build's (the mark is the file's last bytes).
  const bytes = fs.readFileSync(path.join(siteDir, 'mimlet.deferred.wasm'));
  const other = Buffer.from(bytes);
  other.write('0000000000000000', other.length - 16, 'latin1');
  assert.notDeepEqual(other, bytes);
  const context = await shared.browser.newContext(phone);
  await context.route(SECOND, (route) => route.fulfill({ body: other, contentType: 'application/wasm' }));
  const { page, errors } = await openGame(context, shared.server.url);
  // The first call that needs the second part fails, whichever it is: the tap's own, or the
  // page's look at the board for it.
  await tapBox(page, 0).catch((e) => assert.match(String(e), /different builds/));
  await page.waitForFunction(() => !document.getElementById('fail').hidden);
  assert.match(await page.textContent('#fail-text'), /could not load all of itself/);
  assert.equal(await engine(page).then((e) => e.linked), null);
  assert.ok(errors.some((e) => /different builds/.test(e)), errors.join('\n'));
  await context.close();
});
