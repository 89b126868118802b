// Assembles the served game from the engine build, the page files, the art and the font.
// usage: node build_site.mjs ENGINE_DIR OUT_DIR
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as terser from 'terser';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const [engineDir, outDir] = process.argv.slice(2);
if (!engineDir || !outDir) {
  console.error('usage: node build_site.mjs ENGINE_DIR OUT_DIR');
  process.exit(2);
}
const FONT = process.env.MIMLET_FONT || '/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf';

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const put = (name, bytes) => fs.writeFileSync(path.join(outDir, name), bytes);
const copy = (from, name) => fs.copyFileSync(from, path.join(outDir, name));

// Every SVG under assets/art, named by its path without the extension, its head comment and the
// blanks between elements dropped: the pictures travel inside app.js, one request for all.
function svgFiles(dir, prefix = '') {
  const out = {};
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    if (entry.isDirectory()) Object.assign(out, svgFiles(path.join(dir, entry.name), prefix + entry.name + '/'));
    else if (entry.name.endsWith('.svg')) {
      const text = fs.readFileSync(path.join(dir, entry.name), 'utf8');
      out[prefix + entry.name.slice(0, -4)] = text.replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').trim();
    }
  }
  return out;
}
const art = svgFiles(path.join(root, 'assets/art'));
delete art.icon;  // the install icon is a file of its own
// The page script is the keyboard and screen-reader side (access.js), the sound effects' recipe
// and synthesiser (sounds.js), then the painter and the engine's host (app.js), which starts
// the first and renders the second.
const page = ['access.js', 'sounds.js', 'app.js'].map((f) => fs.readFileSync(path.join(here, 'site', f), 'utf8')).join('\n');
// Scripts travel minified: the comments and the long names are for the people who read the
// sources, not for a phone's download (a third of app.js's gzip bytes, a quarter of the glue's).
const minify = async (code, name) => {
  const out = await terser.minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } });
  if (!out.code) throw new Error(`terser gave nothing for ${name}`);
  return out.code;
};
put('app.js', '// Mimlet Sort: the page side of the game, with its pictures.\n' +
  await minify('self.MIMLET_ART=' + JSON.stringify(art) + ';\n' + page, 'app.js') + '\n');

for (const f of ['index.html', 'manifest.webmanifest']) copy(path.join(here, 'site', f), f);
put('mimlet.js', await minify(fs.readFileSync(path.join(engineDir, 'mimlet.js'), 'utf8'), 'mimlet.js') + '\n');
copy(path.join(engineDir, 'mimlet.wasm'), 'mimlet.wasm');

// The install icons: the SVG, and PNGs for launchers that want bitmaps.
const icon = path.join(root, 'assets/art/icon.svg');
copy(icon, 'icon.svg');
for (const size of [192, 512])
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', path.join(outDir, `icon-${size}.png`), icon]);

// The font, cut down to the characters the game writes, without its hinting instructions (phone
// browsers draw text at sizes where they do nothing; they were 40% of the file). The licence
// stays in the font's names.
execFileSync('pyftsubset', [FONT, '--unicodes=U+0020-007E,U+00A0,U+00B7,U+2019,U+2026', '--flavor=woff2',
  '--layout-features=kern,liga', '--name-IDs=*', '--no-hinting', `--output-file=${path.join(outDir, 'font.woff2')}`]);

// The worker keeps every file above but the launcher's bitmaps (58 KB that play never needs:
// the browser fetches them itself when the game is installed); its version is the hash of
// every file, so any change makes a new one.
const kept = ['index.html', 'app.js', 'mimlet.js', 'mimlet.wasm', 'font.woff2', 'manifest.webmanifest', 'icon.svg'];
const files = [...kept, 'icon-192.png', 'icon-512.png'];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(outDir, f)));
const version = hash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(here, 'site/sw.js'), 'utf8')
  .replace('__VERSION__', version).replace('__FILES__', JSON.stringify(['./', ...kept]));
put('sw.js', worker);
console.log(`site ${version}: ${files.length + 1} files in ${outDir}`);
