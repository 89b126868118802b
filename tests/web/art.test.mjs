// The pictures as the page carries them (compact_svg.mjs) draw every pixel as their sources do, in chromium the page's way and in librsvg; what the compactor does not know stays as written.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { compactSvg } from '../../app/web/compact_svg.mjs';
import { launch } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const listing = (dir, prefix = '') => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? listing(path.join(dir, e.name), prefix + e.name + '/') : e.name.endsWith('.svg') ? [prefix + e.name] : []);
const art = path.join(root, 'assets/art');
const pictures = listing(art).map((name) => {
  const source = fs.readFileSync(path.join(art, name), 'utf8');
  return { name, source, compact: compactSvg(source) };
});

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('every picture, compacted, is shorter and draws the same pixels in chromium, at the sizes and with the bleed the painter draws it', async () => {
  for (const p of pictures) assert.ok(p.compact.length < p.source.length, `${p.name} is no shorter`);
  const page = await browser.newPage();
  const differ = await page.evaluate(async (pictures) => {
    const load = (svg) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('did not decode'));
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
    });
    const draw = (img, w, h, bleed) => {
      const g = Object.assign(document.createElement('canvas'), { width: w, height: h }).getContext('2d', { willReadFrequently: true });
      if (bleed) g.drawImage(img, -1, -1, w + 2, h + 2); else g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const out = [];
    for (const { name, source, compact } of pictures) {
      const [a, b] = await Promise.all([load(source), load(compact)]);
      if (a.naturalWidth !== b.naturalWidth || a.naturalHeight !== b.naturalHeight) { out.push(`${name}: its size`); continue; }
      // Small phone sizes, odd ones (edges that fall inside pixels) and a dense screen's.
      for (const k of [0.31, 0.5, 0.777, 1, 1.37, 2.9]) for (const bleed of [false, true]) {
        const w = Math.max(3, Math.round(a.naturalWidth * k)), h = Math.max(3, Math.round(a.naturalHeight * k));
        const x = draw(a, w, h, bleed), y = draw(b, w, h, bleed);
        let n = 0;
        for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) ++n;
        if (n) out.push(`${name} at ${w}×${h}${bleed ? ' with bleed' : ''}: ${n} channels`);
      }
    }
    return out;
  }, pictures);
  await page.close();
  assert.deepEqual(differ, []);
});

test('every picture, compacted, draws the same pixels in librsvg', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-art-'));
  try {
    const differ = [];
    for (const p of pictures) {
      const a = path.join(dir, 'a.svg'), b = path.join(dir, 'b.svg');
      fs.writeFileSync(a, p.source);
      fs.writeFileSync(b, p.compact);
      for (const zoom of ['0.31', '1', '2.9'])
        if (!execFileSync('rsvg-convert', ['-z', zoom, a]).equals(execFileSync('rsvg-convert', ['-z', zoom, b]))) differ.push(`${p.name} at ${zoom}`);
    }
    assert.deepEqual(differ, []);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('what the compactor does not know, it leaves as written', () => {
  const svg = (attributes) => `<svg xmlns="http://www.w3.org/2000/svg"><path ${attributes}/></svg>`;
  for (const [kept, why] of [
    ['d="M1e2 0.50 L 10 10"', 'a number with an exponent'],
    ['id="g0.50" fill="url(#other)"', 'ids, where a reference names an id the picture lacks'],
    ['fill="#FFFFFF80"', 'a colour with alpha'],
    ['data-x="0.50"', 'an attribute it does not know'],
  ]) assert.equal(compactSvg(svg(kept)), svg(kept), why);
  for (const [given, written] of [
    ['d="M 10 0.50 L -0.25 1.0" stroke="#FFFFFF" fill="#12AB34"', 'd="M10 .5L-.25 1" stroke="#fff" fill="#12ab34"'],
    // Whole numbers go relative: a move's further pairs are lines, a close returns to the
    // subpath's start, an arc's radii and flags stay, and relative input keeps its points.
    ['d="M0 0 L10 10 20 0"', 'd="M0 0l10 10l10-10"'],
    ['d="M10 10 L 15 15 Z M 12 12 H 20 V 5"', 'd="M10 10l5 5Zm2 2h8v-7"'],
    ['d="m10 10 5 5 z m 2 2 A 5 5 0 1 0 30 12"', 'd="M10 10l5 5zm2 2a5 5 0 1 0 18 0"'],
    ['id="gradient" x="1"/><use href="#gradient" fill="url(#gradient)"', 'id="a" x="1"/><use href="#a" fill="url(#a)"'],
  ]) assert.equal(compactSvg(svg(given)), svg(written), given);
});
