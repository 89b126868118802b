// Shared set-up of the desktop tests: mimlet-desktop run on a script under a virtual display, and pictures compared.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const scriptsDir = path.dirname(fileURLToPath(import.meta.url));

export function desktopBinary() {
  const binary = path.resolve(process.env.MIMLET_DESKTOP || path.join(root, 'build/release/app/desktop/mimlet-desktop'));
  if (!fs.existsSync(binary)) throw new Error(`no ${binary}: build mimlet-desktop first (./run build, with the desktop's packages)`);
  return binary;
}

export const tempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-desktop-'));

// The window goes to the X display the tests run under (./run test starts them in xvfb-run);
// with none, to SDL's offscreen driver. Sound goes nowhere either way.
function environment() {
  const env = { ...process.env, SDL_AUDIODRIVER: 'dummy' };
  if (!env.DISPLAY && !env.WAYLAND_DISPLAY) env.SDL_VIDEODRIVER = 'offscreen';
  return env;
}

// One run of the game on a script (its text) in folder `dir`, where its screenshots land.
// Resolves to the exit code, the state lines it printed (parsed) and its standard error.
export function runDesktop({ script, dir, store = path.join(dir, 'store'), size = '540x960', seed = 1 }) {
  const file = path.join(dir, `script-${Date.now()}-${Math.random().toString(36).slice(2)}.txt`);
  fs.writeFileSync(file, script);
  const args = ['--script', file, '--store', store, '--size', size, '--seed', String(seed)];
  return new Promise((resolve) => {
    execFile(desktopBinary(), args, { cwd: dir, env: environment(), timeout: 60000 }, (error, stdout, stderr) => {
      const code = error ? (typeof error.code === 'number' ? error.code : String(error.signal || error.code)) : 0;
      const states = stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
      resolve({ code, states, stderr });
    });
  });
}

// A PNG's width and height, read from its header.
export function pngSize(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.length < 24 || bytes.toString('latin1', 1, 4) !== 'PNG' || bytes.toString('latin1', 12, 16) !== 'IHDR')
    throw new Error(`${file} is not a PNG`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// Decodes two same-sized PNGs with chromium's own image decoder into a blank page, as
// window.pair = [ImageData, ImageData], and resolves with what `analyse(arg)` returns there.
async function comparePngs(browser, fileA, fileB, analyse, arg) {
  const page = await browser.newPage();
  try {
    const url = (f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
    const error = await page.evaluate(async ([a, b]) => {
      const pixels = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, c.width, c.height);
      };
      const [pa, pb] = [await pixels(a), await pixels(b)];
      window.pair = [pa, pb];
      if (pa.width !== pb.width || pa.height !== pb.height)
        return `sizes differ: ${pa.width}x${pa.height} and ${pb.width}x${pb.height}`;
      return null;
    }, [url(fileA), url(fileB)]);
    if (error) throw new Error(error);
    return await page.evaluate(analyse, arg);
  } finally {
    await page.close();
  }
}

// The mean absolute difference of two same-sized PNGs per colour channel (0-255, over every
// pixel's red, green and blue); `heatFile`, if given, receives the difference as a picture
// (brighter: more different, at four times the scale).
export async function meanDifference(browser, fileA, fileB, heatFile) {
  const result = await comparePngs(browser, fileA, fileB, () => {
    const [pa, pb] = window.pair;
    const heat = new ImageData(pa.width, pa.height);
    let sum = 0;
    for (let i = 0; i < pa.data.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; ++k) d += Math.abs(pa.data[i + k] - pb.data[i + k]);
      sum += d;
      heat.data[i] = heat.data[i + 1] = heat.data[i + 2] = Math.min(255, (d / 3) * 4);
      heat.data[i + 3] = 255;
    }
    const c = document.createElement('canvas');
    c.width = pa.width;
    c.height = pa.height;
    c.getContext('2d').putImageData(heat, 0, 0);
    return { mean: sum / (pa.width * pa.height * 3), heat: c.toDataURL('image/png') };
  });
  if (heatFile) fs.writeFileSync(heatFile, Buffer.from(result.heat.split(',')[1], 'base64'));
  return result.mean;
}

// Where two same-sized PNGs differ: the count of pixels that differ by more than `floor` in
// some colour channel, the smallest rectangle holding them all (window pixels, right and bottom
// inclusive; null when none differ), and whether the pixel in that rectangle's middle differs too.
export async function changedPixels(browser, fileA, fileB, floor = 24) {
  return comparePngs(browser, fileA, fileB, (floor) => {
    const [pa, pb] = window.pair;
    const differs = (x, y) => {
      const i = (y * pa.width + x) * 4;
      for (let k = 0; k < 3; ++k) if (Math.abs(pa.data[i + k] - pb.data[i + k]) > floor) return true;
      return false;
    };
    let count = 0, left = Infinity, top = Infinity, right = -1, bottom = -1;
    for (let y = 0; y < pa.height; ++y)
      for (let x = 0; x < pa.width; ++x)
        if (differs(x, y)) {
          ++count;
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
    if (count === 0) return { count, box: null, middleChanged: false };
    const box = { left, top, right, bottom, x: (left + right) / 2, y: (top + bottom) / 2 };
    return { count, box, middleChanged: differs(Math.round(box.x), Math.round(box.y)) };
  }, floor);
}
