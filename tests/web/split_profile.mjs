// Chooses which engine functions load after the first frame (app/web/deferred_functions.txt):
// those that no start (a first visit, a return, a return after play up to level 6, a saved dealt
// level) runs by itself, without a press, in headless chromium.
// usage: node tests/web/split_profile.mjs [--after first|play] [--min BYTES] [--idle SECONDS] [--play SECONDS a start]
//   --after  first (the default): what the starts run to their first frame, and by themselves
//            after it, stays in the first part; play: that and what the play after each start runs
//   --idle   how long each start is left to itself after its first frame (default 11: the idle
//            hops come every 5 s)
//   --min    a function the first part calls that is smaller than this stays in it (default
//            150): moving it costs a stand-in, a call through the table and the names that join
//            the two parts, which the whole visit pays for again; a higher bound trades bytes
//            before the first frame for fewer in all (release site, gzip -9, first frame / whole
//            visit, measured once: 32: 102.4 / 141.1 KB; 150: 107.7 / 137.9 KB; 300: 112.8 /
//            137.3 KB)
// Run it after the web build (./run test or cmake --build build/web), whose engine keeps its
// function names; the list it writes is read by the next web build.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../app/web/serve.mjs';
import { wasmFunctions } from '../../app/web/wasm_functions.mjs';
import { cli, cliSave, launch, phone, seedSave, siteDir } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const after = option('--after', 'first');
const minBytes = Number(option('--min', 150));
const playSeconds = Number(option('--play', 10));
const idleSeconds = Number(option('--idle', 11));
if (!['first', 'play'].includes(after)) throw new Error(`--after first or play, not ${after}`);
const engine = process.env.MIMLET_ENGINE || path.join(root, 'build/web/app/web/mimlet.wasm');
const listFile = path.join(root, 'app/web/deferred_functions.txt');

// The whole engine, counting each function it runs, in a copy of the site.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-split-'));
const site = path.join(work, 'site');
fs.cpSync(siteDir, site, { recursive: true });
fs.rmSync(path.join(site, 'mimlet.deferred.wasm'), { force: true });
execFileSync('wasm-split', ['--instrument', '-all', engine, '-o', path.join(site, 'mimlet.wasm')]);

const server = await serve(site, { host: '127.0.0.1', port: 0 });
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const profiles = [];
try {
  // A first visit, and a return to it (a start that reads the save), each played after its
  // first frame; then, with the native build at hand, a start from a save at a dealt level.
  const context = await browser.newContext(phone);
  await context.addInitScript(countsKept, exportNames());
  const page = await context.newPage();
  await page.goto(url);
  await session(page);
  await page.reload();
  await session(page);
  // A return after play: its save holds what play writes (the player's record, the rating's
  // answer), which a start reads. The play itself is on a page of its own, not counted.
  await page.reload();
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 30000 });
  for (let round = 0; round < 6 && (await page.evaluate(() => window.mimlet.state().level)) < 6; ++round) await play(page);
  await page.reload();
  await session(page);
  await context.close();
  if (fs.existsSync(cli)) {
    const saved = await browser.newContext(phone);
    await saved.addInitScript(countsKept, exportNames());
    await seedSave(saved, cliSave(40));
    const page = await saved.newPage();
    await page.goto(url);
    await session(page);
    await saved.close();
  } else {
    console.warn(`no ${path.relative(root, cli)}: a start at a dealt level is not profiled`);
  }
} finally {
  await browser.close();
  await new Promise((done) => server.close(done));
}
const profile = path.join(work, 'profile.bin');
execFileSync('wasm-split', ['--merge-profiles', ...profiles, '-o', profile]);

// binaryen names the functions the profile never saw run.
const verbose = execFileSync('wasm-split', ['--split', '-all', '-v', `--profile=${profile}`, engine,
  '-o1', path.join(work, 'first.wasm'), '-o2', path.join(work, 'second.wasm')], { encoding: 'utf8', maxBuffer: 1 << 28 });
const line = verbose.split('\n').find((l) => l.startsWith('Splitting out functions: '));
const cold = new Set(line ? line.slice('Splitting out functions: '.length).split(', ') : []);
const functions = wasmFunctions(engine);
const size = new Map(functions.map((f) => [f.binaryen, f.size]));
const plain = new Map(functions.map((f) => [f.binaryen, f.name]));
// A function the first part calls, or keeps in its table, needs a stand-in there and a call
// through the table: below --min bytes that costs about what moving it saves, and it stays,
// which may in turn keep the cold functions it calls.
const { callees, inTable } = callGraph(engine);
let chosenSet = new Set([...cold].filter((f) => size.has(f)));
for (;;) {
  const reached = new Set(inTable);
  for (const [f, called] of callees) if (!chosenSet.has(f)) for (const c of called) reached.add(c);
  const next = new Set([...chosenSet].filter((f) => !(reached.has(f) && size.get(f) < minBytes)));
  if (next.size === chosenSet.size) break;
  chosenSet = next;
}
const bytes = [...chosenSet].reduce((n, f) => n + size.get(f), 0);
const chosen = [...chosenSet].map((f) => plain.get(f)).sort();
fs.writeFileSync(listFile, [
  '# The engine functions that load after the first frame, one a line, by their C++ names',
  `# (tests/web/split_profile.mjs --after ${after} --min ${minBytes} --idle ${idleSeconds}). A function not named here stays in`,
  '# the first part; a name the engine no longer has is passed over.',
  ...chosen, ''].join('\n'));
fs.rmSync(work, { recursive: true, force: true });
console.log(`${functions.length} functions, ${cold.size} not run by ${profiles.length} starts${after === 'play' ? ' and their play' : ''};` +
  ` ${chosen.length} of them (${bytes} bytes of code) listed in ${path.relative(root, listFile)}`);

// Who calls whom, from binaryen's text of the engine, and which functions its table holds.
function callGraph(wasm) {
  const text = execFileSync('wasm-dis', ['-all', wasm], { encoding: 'utf8', maxBuffer: 1 << 30 });
  const callees = new Map(), inTable = new Set();
  let current = null;
  for (const line of text.split('\n')) {
    let m = line.match(/^ \(func \$(\S+)/);
    if (m) { callees.set(current = m[1], new Set()); continue; }
    if (line.startsWith(' (elem')) {
      for (const f of line.matchAll(/\$(\S+?)(?=[\s)])/g)) inTable.add(f[1]);
      current = null;
      continue;
    }
    m = current && line.match(/^\s+\((?:call|return_call) \$(\S+)/);
    if (m) callees.get(current).add(m[1]);
  }
  return { callees, inTable };
}

// The engine's own export names as the link minified them ({ mimlet_start: 'y', ... }), from the
// glue beside it, which names each.
function exportNames() {
  const glue = fs.readFileSync(path.join(path.dirname(engine), 'mimlet.js'), 'utf8');
  const names = Object.fromEntries([...glue.matchAll(/Module\["_(mimlet_\w+)"\]=Module\["asm"\]\["(\w+)"\]/g)].map((m) => [m[1], m[2]]));
  if (!names.mimlet_start || !names.mimlet_hold_saves) throw new Error(`the engine's exports are not named in ${path.dirname(engine)}/mimlet.js`);
  return names;
}

// The instrumented engine's exports, kept where the profile can be read from. The page holds the
// store's saves until the engine's second part has come, which this whole engine never needs:
// the page is given exports that keep them held, as they are while the part is on its way.
// Play releases them, so that a return after play finds its save.
function countsKept(names) {
  const keep = (result) => {
    const instance = result.instance || result;
    if (!instance.exports || !instance.exports.__write_profile) return result;
    const own = window.counted = instance.exports;
    window.releaseSaves = () => own[names.mimlet_hold_saves](0);
    const held = { exports: { ...own, [names.mimlet_start]: () => own[names.mimlet_start](1),
      [names.mimlet_hold_saves]: () => {} } };
    return result.instance ? { ...result, instance: held } : held;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...a) => instantiate(...a).then(keep);
}

// One page load: its first frame, then play unless --after first; the functions it ran are
// written past the end of memory, grown for them: the page is done with after.
async function session(page) {
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 30000 });
  // What the page does by itself after its first frame (the pictures made ahead of time, the
  // idle hops) belongs with the first frame: the page's frames run on while the second part
  // comes, and only a press waits for it.
  await page.waitForTimeout(idleSeconds * 1000);
  if (after === 'play') await play(page);
  const bytes = await page.evaluate(() => {
    const e = window.counted;
    const memory = Object.values(e).find((v) => v instanceof WebAssembly.Memory);
    const size = e.__write_profile(0, 0);
    const at = memory.grow(Math.ceil(size / 65536)) * 65536;
    e.__write_profile(at, size);
    return Array.from(new Uint8Array(memory.buffer, at, size));
  });
  const file = path.join(work, `profile-${profiles.length}.bin`);
  fs.writeFileSync(file, Buffer.from(bytes));
  profiles.push(file);
}

// Ordinary play: the tutorial, then dealt levels by the hint's move or the first legal one, with
// a rewind, a replay, the extra box and the menu's switches on the way.
async function play(page) {
  await page.evaluate(() => window.releaseSaves());
  const tap = async (p) => { if (p) await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(100); };
  const box = (i) => page.evaluate((i) => window.mimlet.boxPoint(i), i);
  const button = (name) => page.evaluate((name) => window.mimlet.buttonPoint(name), name);
  const end = Date.now() + playSeconds * 1000;
  let turn = 0;
  while (Date.now() < end) {
    const s = await page.evaluate(() => window.mimlet.state());
    if (s.panels.winning) { await tap(await button('NextLevel')); continue; }
    if (s.panels.rating) { await tap(await button('DontRate')); continue; }
    if (s.panels.sorry) { await tap(await button('MoveToWinningCanvas')); continue; }
    ++turn;
    if (s.level > 0 && turn % 9 === 0) { await tap(await button('Replay')); continue; }
    if (s.level > 0 && turn % 11 === 0) { await tap(await button('WatchVideo3')); continue; }
    if (s.level > 0 && turn % 13 === 0) {
      for (const b of ['ActivatingMenu', 'TurnOnOffSound', 'TurnOnOffSound', 'TurnOnOffVibrate', 'TurnOnOffVibrate', 'HideMenu'])
        await tap(await button(b));
      continue;
    }
    if (s.history > 0 && turn % 7 === 0) { await tap(await button('Rewind')); continue; }
    await tap(await button('Hint'));
    const hint = (await page.evaluate(() => window.mimlet.state())).hint;
    if (hint) {
      await tap(await box(hint.from));
      await tap(await box(hint.to));
    }
  }
}
