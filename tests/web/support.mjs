// Shared set-up of the browser tests: the built site on a local server, Debian's chromium headless, and a player's hand.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.MIMLET_SITE || path.join(root, 'build/web/site');
// The release site (the web target mimlet_release_site): no test hooks, so only what a player
// sees is there to test.
export const releaseSiteDir = process.env.MIMLET_RELEASE_SITE || path.join(root, 'build/web/release-site');
export const shotsDir = process.env.MIMLET_SHOTS || path.join(root, 'build/web/screenshots');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH: apt-get install chromium');
}

// The flags that keep Debian's chromium quiet in a closed network; the sandbox is dropped only
// where it cannot run, as root.
export async function launch() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-default-apps', '--mute-audio', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Chromium as a process group of its own on a profile kept on disk, reached over its debugging
// port, so that a test can kill the whole browser at once (`process.kill(-child.pid, 'SIGKILL')`)
// and start it again on the same profile.
export async function launchOnProfile(profile) {
  const portFile = path.join(profile, 'DevToolsActivePort');
  fs.rmSync(portFile, { force: true });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--mute-audio', '--disable-dev-shm-usage', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(chromiumPath(), args, { detached: true, stdio: 'ignore' });
  for (let i = 0; i < 400 && !fs.existsSync(portFile); ++i) await new Promise((r) => setTimeout(r, 50));
  const port = fs.readFileSync(portFile, 'utf8').split('\n')[0];
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const kill = () => new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
    child.once('exit', done);
    process.kill(-child.pid, 'SIGKILL');
  });
  return { browser, context: browser.contexts()[0], kill };
}

export async function startServer() {
  if (!fs.existsSync(path.join(siteDir, 'sw.js'))) throw new Error(`no built site in ${siteDir}: build the web target first`);
  const server = await serve(siteDir, { host: '127.0.0.1', port: 0 });
  return { server, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// One server and one browser for a test file: started before its first test, closed after its
// last (`shared.server.url`, `shared.browser`).
export function sharedBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// A fresh page that records every console error and uncaught page error.
export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 20000 });
  return { page, errors };
}

// Until the offline worker serves the page: its files are kept, and a reload comes from them.
export const workerInCharge = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
});

// A save made by the headless game, which writes the same bytes the browser keeps, and a
// context that starts from it (the store is authenticated: a test can copy a save, not write one).
export const cli = path.join(root, 'build/release/app/cli/mimlet-cli');
export function cliSave(level) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-web-'));
  const store = path.join(dir, 'store.json');
  execFileSync(cli, ['--store', store], { input: `store-set Level int ${level}\nstart\nquit\n` });
  const latin1 = (file) => fs.readFileSync(file).toString('latin1');
  const saved = { values: latin1(store), key: latin1(store + '.key') };
  fs.rmSync(dir, { recursive: true, force: true });
  return saved;
}
export const seedSave = (context, saved) => context.addInitScript((saved) => {
  if (localStorage.getItem('mimlet.key') === null) {
    localStorage.setItem('mimlet.values', saved.values);
    localStorage.setItem('mimlet.key', saved.key);
  }
}, saved);

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

export async function shot(page, name) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// ------------------------------------------------------------------ helpers a player's hand would use
export const state = (page) => page.evaluate(() => window.mimlet.state());
export const frames = (page, n = 2) => page.evaluate((n) => new Promise((done) => {
  const step = () => (n-- <= 0 ? done() : requestAnimationFrame(step));
  step();
}), n);

// A finger on touch screens, the mouse elsewhere.
export async function tapAt(page, p) {
  assert.ok(p, 'nothing to tap there');
  if (await page.evaluate(() => navigator.maxTouchPoints > 0)) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
  await frames(page);
}
export const tapBox = async (page, i) => tapAt(page, await page.evaluate((i) => window.mimlet.boxPoint(i), i));
export const press = async (page, handler) => tapAt(page, await page.evaluate((h) => window.mimlet.buttonPoint(h), handler));
export const played = (page, clip) => page.evaluate((clip) => window.mimlet.played().filter((p) => p.clip === clip), clip);
export const waitState = (page, test, { arg = null, timeout = 8000 } = {}) =>
  page.waitForFunction(test, arg, { timeout, polling: 'raf' });

// Level 0's tutorial: lift the single mimlet of box 0 and drop it on box 1's three.
export async function winTutorial(page) {
  await tapBox(page, 0);
  await waitState(page, () => window.mimlet.state().selected === 0);
  await tapBox(page, 1);
  await waitState(page, () => window.mimlet.state().level === 1);
}

// The first legal move of the board, as a player would find it.
export function legalMove(s) {
  const boxes = s.boxes;
  for (let i = 0; i < boxes.length; ++i) {
    const from = boxes[i].pieces;
    if (!from.length || boxes[i].done) continue;
    for (let j = 0; j < boxes.length; ++j) {
      const to = boxes[j].pieces;
      if (i === j || to.length >= s.maxValueCols) continue;
      if (!to.length || to[to.length - 1] === from[from.length - 1]) return [i, j];
    }
  }
  return null;
}

export async function move(page, [i, j]) {
  await tapBox(page, i);
  await waitState(page, (i) => window.mimlet.state().selected === i, { arg: i });
  await tapBox(page, j);
  await frames(page, 3);
}
