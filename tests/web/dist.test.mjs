// The release site: no test hooks or measuring code in it, hashed names that the page still finds, every file precompressed beside it, and a game that plays, saves and works offline as a player finds it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve } from '../../app/web/serve.mjs';
import { frames, launch, phone, releaseSiteDir, workerInCharge } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const out = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-dist-'));
let server, browser, url;
before(async () => {
  if (!fs.existsSync(path.join(releaseSiteDir, 'sw.js')))
    throw new Error(`no release site in ${releaseSiteDir}: build the web target mimlet_release_site first`);
  execFileSync(process.execPath, [path.join(root, 'app/web/dist.mjs'), releaseSiteDir, out]);
  server = await serve(out, { host: '127.0.0.1', port: 0 });
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await new Promise((r) => server?.close(r));
  fs.rmSync(out, { recursive: true, force: true });
});

const listing = (dir, prefix = '') => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? listing(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
const served = (pattern) => {
  const name = listing(out).find((f) => pattern.test(f));
  assert.ok(name, `no file like ${pattern}`);
  return fs.readFileSync(path.join(out, name), 'utf8');
};

// ------------------------------------------------------------------ a player's view
// The page as a player has it: the first frame is up when the page marks it, the level is what
// the page's caption for screen readers says, and a box is tapped at the middle of the button
// the page lays over it.
async function open(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname.slice(1)));
  await page.goto(url);
  await up(page);
  return { page, errors, asked };
}
const up = (page) => page.waitForFunction(() => performance.getEntriesByName('mimlet-first-frame').length > 0,
  null, { timeout: 20000 });
const caption = (page) => page.locator('#mirror > p').first().textContent();
const news = (page) => page.locator('#said').textContent();
const boxes = (page) => page.locator('#mirror button[data-key^="box:"]');
async function tap(button) {
  const box = await button.boundingBox();
  assert.ok(box, 'what is to be tapped has no place on the page');
  await button.page().touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await frames(button.page());
}
const tapBox = (page, i) => tap(boxes(page).nth(i));
const hear = (page, pattern) => page.waitForFunction((source) => new RegExp(source).test(document.getElementById('said').textContent),
  pattern.source, { timeout: 8000, polling: 'raf' });

// ------------------------------------------------------------------ tests
test('the release site has no test hooks, no step log and none of the engine\'s measuring exports', async () => {
  const page = served(/^app\.[0-9a-f]{12}\.js$/), glue = served(/^mimlet\.[0-9a-f]{12}\.js$/);
  for (const word of ['frameLog', 'assistTimings', 'rasterised', 'boxPoint', 'buttonPoint', 'stepTicked', 'paintBegin', 'mimlet_frame_work'])
    assert.ok(!page.includes(word), `the page script has ${word}`);
  for (const name of ['_mimlet_state', '_mimlet_frame_work', '_mimlet_assist_timings', '_mimlet_box_point', '_mimlet_button_point'])
    assert.ok(!glue.includes(name), `the engine exports ${name}`);
  for (const name of ['_mimlet_start', '_mimlet_frame', '_mimlet_press', '_mimlet_view'])
    assert.ok(glue.includes(name), `the engine lacks ${name}`);
  const context = await browser.newContext(phone);
  const { page: game, errors } = await open(context);
  assert.equal(await game.evaluate(() => typeof window.mimlet), 'undefined');
  assert.deepEqual(errors, []);
  await context.close();
});

test('every file of the release site has its gzip and brotli forms beside it', () => {
  const files = listing(out);
  const originals = files.filter((f) => !f.endsWith('.gz') && !f.endsWith('.br'));
  assert.ok(originals.length >= 10);
  for (const f of originals) {
    const bytes = fs.readFileSync(path.join(out, f));
    assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(out, f + '.gz'))), bytes, f + '.gz');
    assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(out, f + '.br'))), bytes, f + '.br');
  }
});

test('the release site plays from its hashed names: the tutorial won by taps, saved, and found again on a reload', async () => {
  const files = listing(out);
  for (const name of ['mimlet.wasm', 'mimlet.deferred.wasm', 'mimlet.js', 'app.js', 'later.js', 'font.woff2'])
    assert.ok(!files.includes(name), `${name} keeps its plain name`);
  const context = await browser.newContext(phone);
  const { page, errors, asked } = await open(context);
  assert.match(await caption(page), /^Level 1\b/);
  assert.equal(await boxes(page).count(), 2);
  await tapBox(page, 0);
  await hear(page, /lifted from box 1/);
  await tapBox(page, 1);
  await hear(page, /Level 1 complete/);
  const next = page.getByRole('dialog').getByRole('button', { name: 'Next level' });
  await next.waitFor({ state: 'attached', timeout: 10000 });
  await tap(next);
  await page.waitForFunction(() => /^Level 2\b/.test(document.querySelector('#mirror > p').textContent), null, { timeout: 10000 });
  for (const part of [/^mimlet\.deferred\.[0-9a-f]{12}\.wasm$/, /^later\.[0-9a-f]{12}\.js$/])
    assert.ok(asked.some((f) => part.test(f)), `never asked for ${part}: ${asked.join(' ')}`);
  assert.ok(await page.evaluate(() => localStorage.getItem('mimlet.values') !== null), 'nothing saved');
  await page.reload();
  await up(page);
  assert.match(await caption(page), /^Level 2\b/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with the network cut once the offline worker is in charge, the release site loads and plays', async () => {
  const context = await browser.newContext(phone);
  const { page, errors } = await open(context);
  await workerInCharge(page);
  await context.setOffline(true);
  await page.reload();
  await up(page);
  await tapBox(page, 0);
  await hear(page, /lifted from box 1/);
  assert.match(await news(page), /lifted from box 1/);
  assert.deepEqual(errors, []);
  await context.close();
});
