// Assembles the served game from the engine build, the page files, the art and the font.
// usage: node build_site.mjs [--release] ENGINE_DIR OUT_DIR
// --release leaves out the page's hooks for tests and measuring (hooks.js), for an engine built
// without the exports they read (the mimlet_release target).
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import CleanCSS from 'clean-css';
import * as terser from 'terser';
import { compactSvg } from './compact_svg.mjs';
import { wasmFunctions } from './wasm_functions.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const args = process.argv.slice(2);
const release = args[0] === '--release';
const [engineDir, outDir] = release ? args.slice(1) : args;
if (!engineDir || !outDir) {
  console.error('usage: node build_site.mjs [--release] ENGINE_DIR OUT_DIR');
  process.exit(2);
}
const FONT = process.env.MIMLET_FONT || '/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf';

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const put = (name, bytes) => fs.writeFileSync(path.join(outDir, name), bytes);

// Every SVG under assets/art, named by its path without the extension and written short
// (compact_svg.mjs): the pictures travel inside the page's scripts.
function svgFiles(dir, prefix = '') {
  const out = {};
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    if (entry.isDirectory()) Object.assign(out, svgFiles(path.join(dir, entry.name), prefix + entry.name + '/'));
    else if (entry.name.endsWith('.svg')) {
      out[prefix + entry.name.slice(0, -4)] = compactSvg(fs.readFileSync(path.join(dir, entry.name), 'utf8'));
    }
  }
  return out;
}
const art = svgFiles(path.join(root, 'assets/art'));
delete art.icon;  // the install icon is a file of its own
// The pictures some start's frames show before any press (the board's, the HUD's, every layer of
// the figures, which hop and blink by themselves, and the lid of a box that starts done) travel
// in app.js; the panels, the menu, the highlights, the hint, the sparks and the stars in
// later.js, which comes after the first frame with the engine's second part.
const FIRST_FRAMES_ART = /^(background_|box$|box_lid$|hand$|mimlet\/|button_(rewind|replay|add_box|menu|hint)$)/;
const firstArt = {}, laterArt = {};
for (const [name, svg] of Object.entries(art)) (FIRST_FRAMES_ART.test(name) ? firstArt : laterArt)[name] = svg;
// The page script, in the order its parts need each other: idle time, the stage, the painter,
// the sound effects' player (audio.js), the input, the keyboard and screen-reader side
// (access.js), the saves, the engine's loader, the hooks for tests and measuring (not in the
// release site), then the engine's host (app.js), which makes the others and starts the loader.
// The page's later script holds what only a press or the time after the first frame needs: the
// rest of the pictures and the sound effects' recipe (sounds.js), whose clips are made after
// the first frame. The page script's parts share one strict function scope: the names each
// declares (MimletStage, MimletPainter, ...) are the others' to call and no one else's.
const PAGE = ['idle.js', 'stage.js', 'painter.js', 'audio.js', 'input.js', 'access.js', 'saves.js',
  'engine.js', ...(release ? [] : ['hooks.js']), 'app.js'];
const LATER = ['sounds.js'];
const source = (files) => files.map((f) => fs.readFileSync(path.join(here, 'site', f), 'utf8')).join('\n');
// Scripts travel minified: the comments and the long names are for the people who read the
// sources, not for a phone's download. Without the hooks, the minifier is told there are none
// (self.MimletHooks is false), and drops every call that feeds them. Its two unsafe rewrites
// hold for these scripts and the engine's glue: no function of theirs that does not use `this`
// is called with `new` or has its prototype read, so any may be an arrow or a method.
// `toplevel` is for a script whose top-level names no other script reads (the worker's).
const HOOKS_LEFT_OUT = release ? { 'self.MimletHooks': false } : {};
const minify = async (code, name, { toplevel = false, defs = {} } = {}) => {
  const out = await terser.minify(code, { ecma: 2020, toplevel,
    compress: { passes: 2, global_defs: { ...HOOKS_LEFT_OUT, ...defs }, unsafe_arrows: true, unsafe_methods: true }, mangle: true,
    format: { comments: false } });
  if (!out.code) throw new Error(`terser gave nothing for ${name}`);
  return out.code;
};
put('app.js', '// Mimlet Sort: the page side of the game, with the pictures of its first frames.\n' +
  await minify('self.MIMLET_ART=' + JSON.stringify(firstArt) + ';\n(() => {\n\'use strict\';\n' + source(PAGE) + '\n})();', 'app.js') + '\n');
put('later.js', '// Mimlet Sort: the rest of the pictures and the sound effects, for after the first frame.\n' +
  await minify('self.MIMLET_LATER_ART=' + JSON.stringify(laterArt) + ';\n' + source(LATER), 'later.js') + '\n');

// The page without its comments, indentation and line breaks (its texts have no runs of blanks
// to keep), its style minified by clean-css, and without the tags that the parser puts in by
// itself where they stand (the head's and the body's, the end of the html element).
const style = (css) => {
  const out = new CleanCSS({ level: 1 }).minify(css);
  if (out.errors.length) throw new Error(`index.html's style: ${out.errors.join('; ')}`);
  return out.styles;
};
put('index.html', fs.readFileSync(path.join(here, 'site/index.html'), 'utf8')
  .replace(/<!--[\s\S]*?-->\n?/g, '').replace(/<style>([\s\S]*?)<\/style>/, (_, css) => `<style>${style(css)}</style>`)
  .replace(/^\s+/gm, '').replace(/>\n</g, '><').replace(/<\/?(head|body)>|<\/html>/g, ''));
put('manifest.webmanifest', JSON.stringify(JSON.parse(fs.readFileSync(path.join(here, 'site/manifest.webmanifest'), 'utf8'))));
// The glue ends by offering the engine to CommonJS and AMD loaders; the page has neither, and
// names it by its global (createMimletModule) alone.
const NO_LOADERS = { exports: undefined, module: undefined, define: undefined };
put('mimlet.js', await minify(fs.readFileSync(path.join(engineDir, 'mimlet.js'), 'utf8'), 'mimlet.js', { defs: NO_LOADERS }) + '\n');

function customSection(name, payload) {
  const uleb = (n) => { const out = []; do { out.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0)); n >>>= 7; } while (n); return out; };
  const body = Buffer.concat([Buffer.from(uleb(name.length)), Buffer.from(name), payload]);
  return Buffer.concat([Buffer.from([0, ...uleb(body.length)]), body]);
}

// The engine in two parts: the first frame waits for the first only; the second, the functions
// of deferred_functions.txt (chosen by tests/web/split_profile.mjs), is fetched after it. The
// engine is linked with its function names for this; neither part keeps them.
const engine = path.join(engineDir, 'mimlet.wasm');
const present = new Map(wasmFunctions(engine).map((f) => [f.name, f.binaryen]));
const listed = fs.readFileSync(path.join(here, 'deferred_functions.txt'), 'utf8').split('\n')
  .filter((l) => l && !l.startsWith('#'));
const deferred = listed.filter((name) => present.has(name)).map((name) => present.get(name));
if (deferred.length) {
  const names = path.join(outDir, 'deferred.txt');
  fs.writeFileSync(names, deferred.join('\n') + '\n');
  const parts = [path.join(outDir, 'mimlet.wasm'), path.join(outDir, 'mimlet.deferred.wasm')];
  execFileSync('wasm-split', ['--split', '-all', `--split-funcs=@${names}`, engine, '-o1', parts[0], '-o2', parts[1]]);
  fs.rmSync(names);
  // Both parts carry the build they come from, and the page links only a matching pair.
  const build = createHash('sha256').update(fs.readFileSync(parts[0])).update(fs.readFileSync(parts[1]))
    .digest('hex').slice(0, 16);
  for (const part of parts) fs.appendFileSync(part, customSection('mimlet.build', Buffer.from(build)));
} else {
  execFileSync('wasm-opt', ['-all', '--strip-debug', engine, '-o', path.join(outDir, 'mimlet.wasm')]);
}
console.log(`engine: ${deferred.length} of ${present.size} functions load after the first frame` +
  (listed.length > deferred.length ? ` (${listed.length - deferred.length} listed are no longer in it)` : ''));

// The install icons: the SVG (written short, as the other pictures), and PNGs for launchers
// that want bitmaps.
const icon = path.join(root, 'assets/art/icon.svg');
put('icon.svg', compactSvg(fs.readFileSync(icon, 'utf8')));
for (const size of [192, 512])
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', path.join(outDir, `icon-${size}.png`), icon]);

// The font, cut down to the characters the game writes, without its hinting instructions (phone
// browsers draw text at sizes where they do nothing; they were 40% of the file). The licence
// stays in the font's names.
execFileSync('pyftsubset', [FONT, '--unicodes=U+0020-007E,U+00A0,U+00B7,U+2019,U+2026', '--flavor=woff2',
  '--layout-features=kern,liga', '--name-IDs=*', '--no-hinting', `--output-file=${path.join(outDir, 'font.woff2')}`]);

// The worker keeps every file above but the launcher's bitmaps (which play never needs: the
// browser fetches them itself when the game is installed); its version is the hash of every
// file, so any change makes a new one.
const kept = ['index.html', 'app.js', 'later.js', 'mimlet.js', 'mimlet.wasm', ...(deferred.length ? ['mimlet.deferred.wasm'] : []),
  'font.woff2', 'manifest.webmanifest', 'icon.svg'];
const files = [...kept, 'icon-192.png', 'icon-512.png'];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(outDir, f)));
const version = hash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(here, 'site/sw.js'), 'utf8')
  .replace('__VERSION__', version).replace('__FILES__', JSON.stringify(['./', ...kept]));
put('sw.js', await minify(worker, 'sw.js', { toplevel: true }) + '\n');
console.log(`site ${version}: ${files.length + 1} files in ${outDir}`);
