// The release site: hashed names that the page still finds, and every file precompressed beside it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve } from '../../app/web/serve.mjs';
import { launch, openGame, phone, siteDir } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const out = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-dist-'));
let server, browser, url;
before(async () => {
  execFileSync(process.execPath, [path.join(root, 'app/web/dist.mjs'), siteDir, out]);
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

test('the release site loads and plays from its hashed names', async () => {
  const files = listing(out);
  for (const name of ['mimlet.wasm', 'mimlet.js', 'app.js', 'font.woff2'])
    assert.ok(!files.includes(name), `${name} keeps its plain name`);
  assert.ok(files.some((f) => /^mimlet\.[0-9a-f]{12}\.wasm$/.test(f)));
  const context = await browser.newContext(phone);
  const { page, errors } = await openGame(context, url);
  const s = await page.evaluate(() => window.mimlet.state());
  assert.equal(s.level, 0);
  assert.equal(s.boxes.length, 2);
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

test('the release site links the engine\'s second part under its hashed name', async () => {
  const files = listing(out);
  assert.ok(files.some((f) => /^mimlet\.deferred\.[0-9a-f]{12}\.wasm$/.test(f)), files.join(' '));
  assert.ok(!files.includes('mimlet.deferred.wasm'));
  const context = await browser.newContext(phone);
  const { page, errors } = await openGame(context, url);
  await page.waitForFunction(() => window.mimlet.engine().linked !== null);
  assert.equal((await page.evaluate(() => window.mimlet.engine())).linked, 'after the first frame');
  assert.deepEqual(errors, []);
  await context.close();
});
