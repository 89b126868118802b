// Writes the release site: the built site with content-hashed names where the page allows, and
// every file precompressed beside it (.gz and .br), for any static host.
// usage: node dist.mjs SITE_DIR OUT_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { brotli, zopfliGzip } from './precompress.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node dist.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}

// index.html and sw.js keep their names: the address and the worker's registration name them.
// The icons' names are listed by the manifest; the engine's two parts, the page's two scripts, its
// glue and the font are named only in files that are rewritten here.
const DEFERRED = 'mimlet.deferred.wasm';  // not there when the build put the whole engine in one
const HASHED = ['mimlet.wasm', DEFERRED, 'font.woff2', 'mimlet.js', 'later.js', 'app.js'];
// Who names whom, in the order the renaming must go: a file's name is fixed once the names in it are.
const REFERS = { 'app.js': ['mimlet.wasm', DEFERRED, 'font.woff2', 'later.js'], 'mimlet.js': ['mimlet.wasm'],
  'index.html': ['mimlet.js', 'app.js', 'font.woff2'], 'sw.js': HASHED };

function files(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

// Replaces each quoted or url()-wrapped name, never a longer name that ends with it.
function rename(text, from, to) {
  const escaped = from.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return text.replace(new RegExp(`(["'(/])${escaped}(?=["')?#])`, 'g'), `$1${to}`);
}

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const contents = new Map(files(siteDir).map((f) => [f, fs.readFileSync(path.join(siteDir, f))]));
const names = new Map();
for (const f of [...HASHED, 'index.html', 'sw.js']) {
  if (!contents.has(f)) {
    if (f === DEFERRED) continue;
    throw new Error(`${siteDir} has no ${f}: build the web site first`);
  }
  let bytes = contents.get(f);
  if (REFERS[f]) {
    let text = bytes.toString('utf8');
    for (const other of REFERS[f]) if (names.has(other)) text = rename(text, other, names.get(other));
    bytes = Buffer.from(text, 'utf8');
    contents.set(f, bytes);
  }
  if (HASHED.includes(f)) {
    const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
    const dot = f.lastIndexOf('.');
    names.set(f, `${f.slice(0, dot)}.${hash}${f.slice(dot)}`);
  }
}

let raw = 0, gz = 0, br = 0;
for (const [f, bytes] of contents) {
  const target = path.join(outDir, names.get(f) || f);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.writeFileSync(target, bytes);
  const g = zopfliGzip(target);
  const b = brotli(bytes);
  fs.writeFileSync(target + '.gz', g);
  fs.writeFileSync(target + '.br', b);
  raw += bytes.length;
  gz += g.length;
  br += b.length;
}
console.log(`release site in ${outDir}: ${contents.size} files, ${raw} bytes raw, ${gz} gzip, ${br} brotli`);
for (const [from, to] of names) console.log(`  ${from} -> ${to}`);
