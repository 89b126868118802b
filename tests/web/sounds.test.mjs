// The sound effects' synthesiser: every clip as long and as loud as its recipe, inside full scale, sounding throughout, silent at its edges, at the rates pages and the desktop use; the click's glide.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
await import(pathToFileURL(path.join(root, 'app/web/site/sounds.js')).href);
const sounds = globalThis.MimletSounds;

// The recipe's lengths, and the sample counts and loudness (RMS, dBFS) of the 22.05 kHz files
// sox made from it, which the desktop's files keep.
const CLIPS = {
  click: { seconds: 0.07, at22050: 1543, rms: -9.03 },
  falling: { seconds: 0.16, at22050: 3528, rms: -13.30 },
  solve: { seconds: 0.11 + 0.11 + 0.3, at22050: 11467, rms: -18.11 },
  winning: { seconds: 3 * 0.12 + 0.6, at22050: 21168, rms: -10.28 },
  wrong_pick: { seconds: 0.1 + 0.03 + 0.14, at22050: 5953, rms: -18.02 },
};
// The recipe's longest pause, the wrong pick's 30 ms gap: any longer silence is a lost part.
const PAUSE_S = 0.04;

test('the five clips the engine plays, and no other', () => {
  assert.deepEqual([...sounds.names].sort(), Object.keys(CLIPS).sort());
  assert.throws(() => sounds.render('toString', 48000), /no such sound/);
  assert.throws(() => sounds.render('click', 0), /sample rate/);
});

test('each clip: its length and loudness, inside full scale, sounding throughout, starting from silence and dying away', () => {
  for (const rate of [22050, 44100, 48000]) {
    for (const [name, clip] of Object.entries(CLIPS)) {
      const what = `${name} at ${rate} Hz`;
      const samples = sounds.render(name, rate);
      assert.ok(samples instanceof Float32Array, what);
      if (rate === 22050) assert.equal(samples.length, clip.at22050, what);
      else assert.equal(samples.length, Math.round(clip.seconds * rate), what);
      let peak = 0, power = 0, silent = 0;
      for (const v of samples) {
        assert.ok(Number.isFinite(v), `${what}: ${v}`);
        peak = Math.max(peak, Math.abs(v));
        power += v * v;
        silent = v === 0 ? silent + 1 : 0;
        assert.ok(silent < PAUSE_S * rate, `${what}: silent for ${PAUSE_S} s`);
      }
      assert.ok(peak <= 1, `${what}: peak ${peak}`);
      const rms = 10 * Math.log10(power / samples.length);
      assert.ok(Math.abs(rms - clip.rms) < 0.1, `${what}: ${rms.toFixed(2)} dBFS, not ${clip.rms}`);
      assert.equal(samples[0], 0, `${what} starts with a jump`);
      assert.ok(Math.abs(samples.at(-1)) < 0.01 * peak, `${what} ends at ${samples.at(-1)}`);
    }
  }
});

test('the fanfare is brought to 2 dB below full scale, whatever the rate', () => {
  for (const rate of [22050, 48000]) {
    let peak = 0;
    for (const v of sounds.render('winning', rate)) peak = Math.max(peak, Math.abs(v));
    assert.ok(Math.abs(20 * Math.log10(peak) + 2) < 0.01, `${rate} Hz: ${20 * Math.log10(peak)} dBFS`);
  }
});

test('the click glides down from 1500 Hz to 700 Hz', () => {
  const rate = 48000, samples = sounds.render('click', rate);
  // Cycles counted by upward zero crossings over 10 ms, against the exponential glide there.
  const frequencyAround = (from) => {
    let cycles = 0;
    for (let i = from + 1; i < from + rate / 100; ++i) if (samples[i - 1] < 0 && samples[i] >= 0) ++cycles;
    return cycles * 100;
  };
  for (const [start, expected] of [[0, 1500 * (7 / 15) ** (0.005 / 0.07)], [0.06, 1500 * (7 / 15) ** (0.065 / 0.07)]]) {
    const measured = frequencyAround(Math.round(start * rate));
    assert.ok(Math.abs(measured - expected) < 0.1 * expected, `at ${start} s: ${measured} Hz, not about ${expected.toFixed(0)}`);
  }
});
