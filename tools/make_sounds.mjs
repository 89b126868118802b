// Renders the game's five sound effects from the page's recipe (app/web/site/sounds.js) into the desktop's FLAC files in assets/sound.
// usage: node tools/make_sounds.mjs [--check] [--against DIR]
//   Run it by hand after a change to the recipe; it needs Debian's `flac`. For each clip it
//   prints the length and the levels of the file it replaces (or of DIR's file) beside the new
//   ones; --check writes nothing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const check = args.includes('--check');
const againstAt = args.indexOf('--against');
if (againstAt >= 0 && !args[againstAt + 1]) {
  console.error('usage: node tools/make_sounds.mjs [--check] [--against DIR]');
  process.exit(2);
}
const against = againstAt >= 0 ? path.resolve(args[againstAt + 1]) : null;
const out = path.join(root, 'assets/sound');
// Mono 16-bit at 22.05 kHz: clear enough for short effects and a quarter of CD size. FLAC is
// lossless and less than half the size of WAV, and SDL_mixer reads it.
const RATE = 22050;

try {
  execFileSync('flac', ['--version'], { stdio: 'ignore' });
} catch {
  console.error('needs flac: apt-get install flac');
  process.exit(1);
}
await import(pathToFileURL(path.join(root, 'app/web/site/sounds.js')).href);
const sounds = globalThis.MimletSounds;

const pcm = (samples) => Int16Array.from(samples, (v) => Math.max(-32768, Math.min(32767, Math.round(v * 32768))));

function wav(pcm) {
  const data = Buffer.alloc(pcm.length * 2);
  for (let i = 0; i < pcm.length; ++i) data.writeInt16LE(pcm[i], i * 2);
  const head = Buffer.alloc(44);
  head.write('RIFF', 0, 'ascii');
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8, 'ascii');
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);         // PCM
  head.writeUInt16LE(1, 22);         // mono
  head.writeUInt32LE(RATE, 24);
  head.writeUInt32LE(RATE * 2, 28);  // bytes a second
  head.writeUInt16LE(2, 32);         // bytes a frame
  head.writeUInt16LE(16, 34);
  head.write('data', 36, 'ascii');
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}

// A FLAC file's samples, decoded by flac into a 16-bit mono WAV.
function readFlac(file) {
  const bytes = execFileSync('flac', ['--decode', '--silent', '--stdout', file], { maxBuffer: 1 << 26 });
  let at = 12, format = null;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4), size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') format = { channels: bytes.readUInt16LE(at + 10), rate: bytes.readUInt32LE(at + 12), bits: bytes.readUInt16LE(at + 22) };
    if (id === 'data') {
      if (!format || format.channels !== 1 || format.bits !== 16) throw new Error(`${file}: not 16-bit mono`);
      const samples = new Float64Array(Math.floor(size / 2));
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(at + 8 + i * 2) / 32768;
      return { rate: format.rate, samples };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no audio in it`);
}

function levels(samples, rate) {
  let peak = 0, power = 0;
  for (const v of samples) { peak = Math.max(peak, Math.abs(v)); power += v * v; }
  const db = (x) => (x > 0 ? 20 * Math.log10(x) : -Infinity);
  return { count: samples.length, seconds: samples.length / rate, peak: db(peak), rms: db(Math.sqrt(power / samples.length)) };
}

const signed = (x, digits) => (x >= 0 ? '+' : '-') + Math.abs(x).toFixed(digits);
const cell = (l) => `${String(l.count).padStart(6)} ${l.seconds.toFixed(6)} s  peak ${l.peak.toFixed(2).padStart(6)}  rms ${l.rms.toFixed(2).padStart(6)}`;
console.log(`clip        ${'before (samples, length, dBFS)'.padEnd(46)}  after`);
for (const name of sounds.names) {
  const samples = pcm(sounds.render(name, RATE));
  const now = levels(Float64Array.from(samples, (v) => v / 32768), RATE);
  const file = path.join(out, name + '.flac');
  const previous = path.join(against || out, name + '.flac');
  let before = 'none'.padEnd(46), change = '';
  if (fs.existsSync(previous)) {
    const old = readFlac(previous);
    const was = levels(old.samples, old.rate);
    before = cell(was);
    change = `   (${signed(now.count - was.count, 0)} samples, peak ${signed(now.peak - was.peak, 3)} dB, rms ${signed(now.rms - was.rms, 3)} dB)`;
  }
  console.log(`${name.padEnd(11)} ${before}  ${cell(now)}${change}`);
  if (!check) execFileSync('flac', ['--best', '--no-padding', '--silent', '--force', '--output-name', file, '-'], { input: wav(samples) });
}
if (!check) for (const name of sounds.names) console.log(`${path.relative(root, path.join(out, name + '.flac'))}: ${fs.statSync(path.join(out, name + '.flac')).size} bytes`);
