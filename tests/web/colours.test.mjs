// The ten mimlets stay apart for players who see colours differently: every pair differs clearly under each simulated deficiency.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, shotsDir } from './support.mjs';

const art = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../assets/art/mimlet');
// In colour-id order, as the game's skins.
const COLOURS = ['yellow', 'blue', 'green', 'orange', 'pink', 'purple', 'red', 'white', 'black', 'brown'];
const DEFICIENCIES = ['none', 'protanopia', 'deuteranopia', 'tritanopia', 'achromatopsia'];
// A piece as a 390×844 phone shows it (1.6 box units of 0.35 world units, at 192 design pixels
// a unit and 0.361 CSS px a design pixel), on the painter's sky, at the phone's density.
const PIECE = 39, GAP = 12, DPR = 3, SKY = '#9FB6F6';

// A pixel that differs by more than this (CIE76 ΔE, in L*a*b*) from the same pixel of another
// piece is a difference seen at a glance: 2.3 is the least an eye notices side by side, and 20
// is about the step between two neighbouring greys of a 10-step scale, or two shades a player
// names differently.
const CLEAR_DE = 20;
// Two pieces differ clearly when at least this share of their pixels does. Where two colours
// merge, the marks alone must carry it: 3 % of a piece this size is about 36 CSS px², a patch of
// 6×6 px, as large as a capital letter of the 12 px text the game sets at the least. The old
// marks, about 6 px and pale, left pairs at 0.2 % (yellow and white in grey).
const CLEAR_SHARE = 0.03;

const svg = (name) => 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(fs.readFileSync(path.join(art, name + '.svg'), 'utf8'));

// A piece is drawn as the painters draw it: the body, then the eyes, then the mouth, one over
// the other at the same size.
function page() {
  const layers = (c) => ['body_' + c, 'eyes', 'mouth'].map((n) => `<img src="${svg(n)}">`).join('');
  const pieces = COLOURS.map((c, i) => `<div class="piece" style="left:${GAP + i * (PIECE + GAP)}px">${layers(c)}</div>`).join('');
  return `<!doctype html><style>
    body { margin: 0; background: ${SKY}; }
    .piece { position: absolute; top: ${GAP}px; width: ${PIECE}px; height: ${PIECE}px; }
    .piece img { position: absolute; inset: 0; width: 100%; height: 100%; }
  </style>${pieces}`;
}

// sRGB to CIE L*a*b* (D65).
function lab(r, g, b) {
  const lin = (v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  const [R, G, B] = [lin(r), lin(g), lin(b)];
  const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116);
  const x = f((0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047);
  const y = f(0.2126 * R + 0.7152 * G + 0.0722 * B);
  const z = f((0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}

// Each piece's pixels in L*a*b*, cut out of a screenshot decoded by a page of its own (one that
// simulates nothing: the simulation is applied where the page is shown, not to decoded pixels).
async function pieces(decoder, png) {
  const rgba = await decoder.evaluate(async ({ data, n, piece, gap, dpr }) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const out = [];
    for (let i = 0; i < n; ++i)
      out.push(Array.from(g.getImageData((gap + i * (piece + gap)) * dpr, gap * dpr, piece * dpr, piece * dpr).data));
    return out;
  }, { data: png.toString('base64'), n: COLOURS.length, piece: PIECE, gap: GAP, dpr: DPR });
  return rgba.map((d) => {
    const out = new Float64Array((d.length / 4) * 3);
    for (let p = 0; p < d.length / 4; ++p) out.set(lab(d[4 * p], d[4 * p + 1], d[4 * p + 2]), 3 * p);
    return out;
  });
}

// The share of the two pieces' pixels (those where either is not sky) that differ clearly.
function difference(a, b, sky) {
  let figure = 0, clear = 0;
  const de = (u, i, v, j) => Math.hypot(u[i] - v[j], u[i + 1] - v[j + 1], u[i + 2] - v[j + 2]);
  for (let i = 0; i < a.length; i += 3) {
    if (de(a, i, sky, 0) < 2 && de(b, i, sky, 0) < 2) continue;
    ++figure;
    if (de(a, i, b, i) > CLEAR_DE) ++clear;
  }
  return clear / figure;
}

test('every pair of the ten pieces differs clearly under each simulated colour deficiency', async (t) => {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: GAP + COLOURS.length * (PIECE + GAP), height: PIECE + 2 * GAP }, deviceScaleFactor: DPR });
  const show = await context.newPage();
  await show.setContent(page());
  await show.evaluate(() => Promise.all([...document.images].map((i) => i.decode())));
  const decoder = await context.newPage();
  const cdp = await context.newCDPSession(show);
  const sky = Float64Array.from(lab(0x9F, 0xB6, 0xF6));
  const seen = new Map();
  const failures = [];
  fs.mkdirSync(shotsDir, { recursive: true });
  for (const type of DEFICIENCIES) {
    await cdp.send('Emulation.setEmulatedVisionDeficiency', { type });
    const png = await show.screenshot();
    fs.writeFileSync(path.join(shotsDir, `colours-${type}.png`), png);
    const cut = await pieces(decoder, png);
    seen.set(type, cut);
    const pairs = [];
    for (let i = 0; i < COLOURS.length; ++i)
      for (let j = i + 1; j < COLOURS.length; ++j) pairs.push({ pair: `${COLOURS[i]}/${COLOURS[j]}`, d: difference(cut[i], cut[j], sky) });
    pairs.sort((a, b) => a.d - b.d);
    t.diagnostic(`${type}: smallest pairs ${pairs.slice(0, 4).map((p) => `${p.pair} ${(100 * p.d).toFixed(1)} %`).join(', ')}`);
    for (const p of pairs) if (p.d < CLEAR_SHARE) failures.push(`${type}: ${p.pair} differ in ${(100 * p.d).toFixed(1)} % of their pixels`);
  }
  // The simulation took hold: what the browser shows under it is not what it shows plainly.
  for (const type of DEFICIENCIES.slice(1))
    assert.ok(difference(seen.get('none')[0], seen.get(type)[0], sky) > 0.05 || difference(seen.get('none')[6], seen.get(type)[6], sky) > 0.05,
      `${type} changed nothing on the screen`);
  assert.deepEqual(failures, []);
  await browser.close();
});
