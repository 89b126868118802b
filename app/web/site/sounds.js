// The game's five sound effects as a recipe of swept tones, fades, mixes and a low-pass, and the small synthesiser that renders one at any sample rate.
// Plain script with no Web Audio in it: the page renders its clips with it, and
// tools/make_sounds.mjs renders the desktop's FLAC files from the same recipe under Node.
(function () {
  'use strict';

  // ---------------------------------------------------------------- the recipe
  // The clips were first made with sox, and the synthesiser below follows what sox does, so
  // that they sound as they did: tones start at phase zero at full scale, a sweep is sox's
  // stepped exponential one (its `synth LEN TYPE F1-F2`), fades are quarter sines, a mix is
  // the mean of its parts, and lengths fall on the sample counts sox gave them.
  // A tone: its length, wave, start and end frequencies (Hz), fade-in and fade-out (seconds,
  // the fade-out ending with the tone) and gain (dB).
  const tone = (seconds, wave, from, to, fadeIn, fadeOut, gain) =>
    ({ tone: { wave, from, to, fadeIn, fadeOut }, seconds, gain });
  const mix = (parts, gain = 0) => ({ mix: parts, gain });
  const join = (parts, more = {}) => ({ join: parts, gain: 0, ...more });
  const silence = (seconds) => ({ silence: true, seconds });

  // A chime note: the tone and a quiet octave above it, each dying away over most of its length.
  const note = (freq, seconds) => mix([
    tone(seconds, 'sine', freq, freq, 0.005, seconds * 0.8, -6),
    tone(seconds, 'sine', freq * 2, freq * 2, 0.005, seconds * 0.9, -18),
  ]);

  const RECIPE = {
    // A short bright pop when a mimlet is lifted or a button pressed.
    click: tone(0.07, 'sine', 1500, 700, 0.002, 0.05, -4),
    // A soft plop as a mimlet lands in a box.
    falling: mix([
      tone(0.16, 'sine', 620, 210, 0.004, 0.1, -2),
      tone(0.16, 'triangle', 310, 105, 0.004, 0.1, -10),
    ], -1),
    // A rising three-note chime when a box is complete.
    solve: join([note(1046.5, 0.11), note(1318.5, 0.11), note(1568.0, 0.3)], { gain: -1 }),
    // A short fanfare, an arpeggio up to a held chord, brought to 2 dB below full scale.
    winning: join([note(523.25, 0.12), note(659.25, 0.12), note(783.99, 0.12),
      mix([note(1046.5, 0.6), note(1318.5, 0.6), note(783.99, 0.6)])], { peak: -2 }),
    // A low double buzz when a tap is refused, its edge taken off.
    wrong_pick: join([
      tone(0.1, 'square', 190, 150, 0.004, 0.04, -16),
      silence(0.03),
      tone(0.14, 'square', 150, 110, 0.004, 0.08, -16),
    ], { lowpass: 1800 }),
  };

  // ---------------------------------------------------------------- the synthesiser
  // Lengths are counted at 48 kHz, the rate sox made its tones at, and carried to the rate
  // asked for as its resampler counts them: at 22.05 kHz a clip has the very sample count of
  // the files sox made, and at 48 kHz it is exact.
  const BASE_RATE = 48000;
  const samplesOf = (seconds, rate) => Math.floor(Math.round(seconds * BASE_RATE) / (BASE_RATE / rate) + 0.5);

  const lengthOf = (node, rate) => node.mix ? Math.max(...node.mix.map((n) => lengthOf(n, rate)))
    : node.join ? node.join.reduce((sum, n) => sum + lengthOf(n, rate), 0)
      : samplesOf(node.seconds, rate);

  const WAVES = ['sine', 'triangle', 'square'];
  const decibels = (db) => Math.pow(10, db / 20);

  // Each cycle starts at phase zero at the frequency of its moment and keeps following the
  // sweep inside it; the frequency glides exponentially from `from` to `to`.
  function renderTone(t, seconds, out, at, count, rate, level) {
    const wave = WAVES.indexOf(t.wave);
    if (wave < 0) throw new Error('no such wave: ' + t.wave);
    const glide = Math.pow(t.to / t.from, 1 / (seconds * rate));  // per sample
    const outFrom = seconds - t.fadeOut;
    let cycleStart = 0, freq = t.from;
    for (let i = 0; i < count; ++i, freq *= glide) {
      const time = i / rate;
      while (freq * (time - cycleStart) >= 1) cycleStart += 1 / freq;
      const phase = freq * (time - cycleStart);
      let v = wave === 0 ? Math.sin(2 * Math.PI * phase)
        : wave === 1 ? (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase)
          : (phase < 0.5 ? 1 : -1);
      v *= level;
      if (time < t.fadeIn) v *= Math.sin(Math.PI / 2 * time / t.fadeIn);
      if (time >= outFrom) v *= time >= seconds ? 0 : Math.sin(Math.PI / 2 * (seconds - time) / t.fadeOut);
      out[at + i] += v;
    }
  }

  // A two-pole low-pass with a Butterworth Q, as sox's `lowpass` makes it.
  function lowpass(samples, cutoff, rate) {
    const w = 2 * Math.PI * cutoff / rate, cos = Math.cos(w), alpha = Math.sin(w) * Math.SQRT1_2;
    const a0 = 1 + alpha, b0 = (1 - cos) / 2 / a0, b1 = (1 - cos) / a0, a1 = -2 * cos / a0, a2 = (1 - alpha) / a0;
    let x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (let i = 0; i < samples.length; ++i) {
      const x = samples[i], y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1; x1 = x; y2 = y1; y1 = y;
      samples[i] = y;
    }
  }

  // Plans `node`, times `level`, added into out[at...], as jobs of one tone each; a node with
  // effects of its own (a low-pass, a peak to reach) renders its parts apart and then adds them.
  function plan(node, out, at, rate, level, jobs) {
    const gain = level * decibels(node.gain || 0);
    if (node.tone) {
      jobs.push(() => renderTone(node.tone, node.seconds, out, at, lengthOf(node, rate), rate, gain));
      return;
    }
    if (node.silence) return;
    const own = node.lowpass !== undefined || node.peak !== undefined;
    const target = own ? new Float64Array(lengthOf(node, rate)) : out;
    const start = own ? 0 : at, partLevel = own ? 1 : gain;
    if (node.mix) {
      for (const part of node.mix) plan(part, target, start, rate, partLevel / node.mix.length, jobs);
    } else {
      let offset = start;
      for (const part of node.join) {
        plan(part, target, offset, rate, partLevel, jobs);
        offset += lengthOf(part, rate);
      }
    }
    if (own) jobs.push(() => addEffected(node, target, out, at, rate, gain));
  }

  function addEffected(node, samples, out, at, rate, gain) {
    if (node.lowpass !== undefined) lowpass(samples, node.lowpass, rate);
    let scale = gain;
    if (node.peak !== undefined) {
      let peak = 0;
      for (let i = 0; i < samples.length; ++i) if (Math.abs(samples[i]) > peak) peak = Math.abs(samples[i]);
      if (peak > 0) scale *= decibels(node.peak) / peak;
    }
    for (let i = 0; i < samples.length; ++i) out[at + i] += samples[i] * scale;
  }

  // A clip's rendering at `rate` in steps of about one tone each, so that a page can spread it
  // over idle moments: step() does the next and says whether any are left; samples() does the
  // rest and gives the clip (mono, -1 to 1). Nothing is clipped here: the recipe stays inside
  // full scale by itself, and the tests check that it does.
  function renderer(name, rate) {
    const node = Object.prototype.hasOwnProperty.call(RECIPE, name) ? RECIPE[name] : null;
    if (!node) throw new Error('no such sound: ' + name);
    if (!(rate >= 8000 && rate <= 384000)) throw new Error('sample rate out of range: ' + rate);
    const mixed = new Float64Array(lengthOf(node, rate));
    const jobs = [];
    plan(node, mixed, 0, rate, 1, jobs);
    let next = 0;
    const step = () => {
      if (next < jobs.length) jobs[next++]();
      return next < jobs.length;
    };
    return { step, samples() { while (step()); return Float32Array.from(mixed); } };
  }

  const render = (name, rate) => renderer(name, rate).samples();

  (typeof globalThis === 'object' ? globalThis : self).MimletSounds = { names: Object.keys(RECIPE), render, renderer };
})();
