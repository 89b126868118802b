// The three browser engines behind one small page interface, so that one test script drives Chromium, WebKit and Gecko alike.
//
//   const page = await openEngine('webkit', { width: 450, height: 800 });
//   await page.goto(url); await page.evaluate((i) => …, arg); await page.tap(x, y); await page.key('Escape');
//   await page.screenshot(file); await page.errors(); await page.close();
//   await ready(page); await tapBox(page, 0); await until(page, 'a lift', () => window.mimlet.state().selected === 0);
//
// The helpers at the end (ready, state, frames, until, tapAt, tapBox, press, move) are a player's
// hand on that interface, the same in every engine. Page functions given to `evaluate` and `until`
// go to the page as source (WebKit's driver takes no closures): they may use their one argument,
// nothing else of the test's.
//
// Chromium is Debian's chromium through playwright-core, headless; Gecko is Debian's firefox-esr
// over WebDriver BiDi through puppeteer-core, headless; WebKit is WebKitGTK's MiniBrowser through
// its WebDriver (selenium-webdriver, classic WebDriver), in the X display of the environment
// (`xvfb-run`). The drivers differ in what they can do, and the interface keeps to what all three
// can:
// - Requests are not intercepted here: WebKit's driver cannot. Point the page at a proxy of
//   tests/web/proxy.mjs to hold, slow or cut them.
// - WebKit's driver has no console either, so page errors are recorded in the page by
//   PAGE_ERRORS, which the proxy puts into every page (`inject`); `errors()` reads them from the
//   page before each navigation and adds what the driver saw, where it sees anything.
// - MiniBrowser's window is at least 447 CSS px wide, at the display's pixel ratio of 1, and
//   WebKitGTK delivers a touch as mouse pointer events: `tap` is a touch where the engine has
//   one, else a click (`page.touch` says which).
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, Key } from 'selenium-webdriver';
import { launch as launchChromium } from './support.mjs';

export const ENGINES = ['chromium', 'webkit', 'gecko'];

// Put first into the page's head: console errors, uncaught errors, failed resources and
// unhandled rejections, kept until the page goes.
export const PAGE_ERRORS = '<script>(function(){var e=window.__pageErrors=[],c=console.error;'
  + 'console.error=function(){e.push([].map.call(arguments,String).join(" "));return c.apply(console,arguments)};'
  + 'addEventListener("error",function(v){var t=v.target;e.push(v.message||("failed to load "+((t&&(t.src||t.href))||"a resource")))},true);'
  + 'addEventListener("unhandledrejection",function(v){e.push("unhandled rejection: "+String(v.reason))})})();</script>';

const readPageErrors = () => (window.__pageErrors || []).slice();

function which(name) {
  try { return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim(); } catch { return null; }
}

// Why an engine cannot run here, or null.
export function missing(engine) {
  if (engine === 'webkit') {
    if (!which('WebKitWebDriver')) return 'no WebKitWebDriver: apt-get install webkit2gtk-driver';
    if (!miniBrowser()) return 'no MiniBrowser: apt-get install libwebkit2gtk-4.1-0';
    if (!process.env.DISPLAY) return 'WebKit needs an X display: run under xvfb-run';
  }
  if (engine === 'gecko' && !which('firefox-esr') && !which('firefox')) return 'no firefox: apt-get install firefox-esr';
  return null;
}

function miniBrowser() {
  try {
    return execFileSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' }).split('\n')
      .find((f) => f.endsWith('/MiniBrowser')) || null;
  } catch { return null; }
}

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.once('error', reject);
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

async function untilListening(port, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const ok = await new Promise((r) => {
      const c = net.connect(port, '127.0.0.1', () => { c.destroy(); r(true); });
      c.once('error', () => r(false));
    });
    if (ok) return;
    if (Date.now() > end) throw new Error(`nothing listens on port ${port}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Lets a child go with the test run, and ends it by its own id. `stop` resolves once it has gone,
// so that the folders it writes in can be removed after it (a browser writes its caches while
// it closes); one that outlives SIGTERM by 5 s is killed. `heard(text)` is called with each
// piece of what it writes on its error stream.
function child(command, args, env, heard = () => {}) {
  const p = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  p.stderr.on('data', (d) => {
    stderr = (stderr + d).slice(-4000);
    heard(String(d));
  });
  const gone = new Promise((done) => p.once('exit', done));
  const stop = () => {
    if (p.exitCode !== null || p.signalCode !== null) return Promise.resolve();
    p.kill('SIGTERM');
    const hard = setTimeout(() => p.kill('SIGKILL'), 5000);
    return gone.then(() => clearTimeout(hard));
  };
  return { process: p, stderr: () => stderr, stop };
}

// ------------------------------------------------------------------ the three adapters
// Each gives { engine, touch, goto, reload, evaluate, tap, key, screenshot, driverErrors, close }.

async function openChromium({ width, height }) {
  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  return touchPage(await context.newPage(), () => browser.close(), 'crash');
}

// Playwright's and puppeteer's pages answer the same calls: one interface for both.
function touchPage(page, close, crashEvent) {
  const seen = [];
  let crashes = 0;
  page.on('console', (m) => { if (m.type() === 'error') seen.push(m.text()); });
  page.on('pageerror', (e) => seen.push(String(e)));
  page.on(crashEvent, () => { ++crashes; });
  return {
    touch: true,
    goto: (url) => page.goto(url).then(() => {}),
    reload: () => page.reload().then(() => {}),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    tap: (x, y) => page.touchscreen.tap(x, y),
    key: (k) => page.keyboard.press(k),
    screenshot: (file) => page.screenshot({ path: file }),
    driverErrors: () => seen.splice(0),
    crashes: () => crashes,
    revive: () => page.reload().then(() => {}),
    close,
  };
}

async function openGecko({ width, height }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-gecko-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', headless: true, userDataDir: profile, protocolTimeout: 30000,
    executablePath: which('firefox-esr') || which('firefox'),
    // Offline play needs the workers, and a test page on 127.0.0.1 is as good as https.
    extraPrefsFirefox: { 'dom.serviceWorkers.enabled': true, 'media.autoplay.default': 0 },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  return touchPage(page, async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); }, 'error');
}

// The key names of playwright and puppeteer, in WebDriver's terms.
const WEBDRIVER_KEYS = { Escape: Key.ESCAPE, Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN };

// A session bus of the browser's own, as every desktop has: without one, WebKitGTK's web
// process asks for one once a page (its error stream says "Unable to get session D-Bus
// address"), and goes on without. It starts no services, so that the accessibility bus stays
// away as before: the tests read the page's mirror from the page. Null where Debian's
// dbus-daemon is missing.
async function startSessionBus(dir) {
  const bin = which('dbus-daemon');
  if (!bin) return null;
  const socket = path.join(dir, 'bus'), config = path.join(dir, 'bus.conf');
  fs.writeFileSync(config, `<busconfig><type>session</type><listen>unix:path=${socket}</listen>`
    + '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n');
  const bus = child(bin, [`--config-file=${config}`, '--nofork', '--nopidfile']);
  const end = Date.now() + 5000;
  while (!fs.existsSync(socket)) {
    if (bus.process.exitCode !== null || Date.now() > end) {
      await bus.stop();
      return null;
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  return { address: `unix:path=${socket}`, stop: bus.stop };
}

// What MiniBrowser says when the process that runs the page dies under it.
const WEB_PROCESS_CRASHED = /WebProcess CRASHED/g;

// The browser and its driver on a profile of the test's own (DATA), its window sized to show a
// page of WIDTH x HEIGHT; `heard` is told what the browser writes on its error stream.
async function startWebKit(data, busEnv, { width, height }, heard) {
  const inspector = await freePort();
  const port = await freePort();
  // Its own inspector port, so that the driver talks to this browser and no other. Its pages
  // are handed to the window in shared memory, not as DMA-BUF buffers: in a virtual display
  // those are drawn by a graphics processor emulated in software, which stopped every page of
  // the game for 120-170 ms a third of a second after its first frame (a page's timers late,
  // with no task of the page's running), and no phone's browser works that way.
  const browserProcess = child(miniBrowser(), ['--automation'], { WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}`,
    XDG_DATA_HOME: path.join(data, 'data'), XDG_CACHE_HOME: path.join(data, 'cache'), WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    ...busEnv }, heard);
  const driverProcess = child(which('WebKitWebDriver'), [`--port=${port}`, `--target=127.0.0.1:${inspector}`], busEnv);
  const stop = () => Promise.all([driverProcess.stop(), browserProcess.stop()]);
  try {
    await untilListening(inspector, 15000);
    await untilListening(port, 15000);
    const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({ browserName: 'MiniBrowser' }).build();
    await driver.manage().setTimeouts({ script: 30000, pageLoad: 30000 });
    // The window's size is its outside: grown by what the browser's own bars take.
    await driver.manage().window().setRect({ width, height });
    const [w, h] = await driver.executeScript('return [innerWidth, innerHeight]');
    await driver.manage().window().setRect({ width: width + (width - w), height: height + (height - h) });
    return { driver, stop };
  } catch (e) {
    await stop();
    throw new Error(`WebKit did not start: ${e.message}\n${browserProcess.stderr()}${driverProcess.stderr()}`);
  }
}

async function openWebKit(viewport) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-webkit-'));
  const bus = await startSessionBus(data);
  const busEnv = bus ? { DBUS_SESSION_BUS_ADDRESS: bus.address } : {};
  let crashes = 0;
  const heard = (text) => { crashes += (text.match(WEB_PROCESS_CRASHED) || []).length; };
  const remove = async () => {
    if (bus) await bus.stop();
    // Its web and GPU processes may write their shader cache a moment after it has gone.
    fs.rmSync(data, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  let browser;
  try { browser = await startWebKit(data, busEnv, viewport, heard); } catch (e) {
    await remove();
    throw e;
  }
  let address = null;  // the page's address, for a browser started again
  const run = async (fn, arg) => {
    const out = await browser.driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1];'
      + 'Promise.resolve().then(() => (' + fn + ')(arguments[0]))'
      + '.then((v) => done({ v: v === undefined ? null : v }), (e) => done({ e: String(e && e.stack || e) }));', arg ?? null);
    if (out && 'e' in out) throw new Error(out.e);
    return out ? out.v : undefined;
  };
  const quit = async () => {
    try { await browser.driver.quit(); } catch { /* a session that died with its page */ }
    await browser.stop();
  };
  return {
    touch: false,
    goto: async (url) => {
      address = url;
      await browser.driver.get(url);
    },
    reload: () => browser.driver.navigate().refresh(),
    evaluate: run,
    tap: (x, y) => browser.driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' }).press().release().perform(),
    key: (k) => browser.driver.actions().sendKeys(WEBDRIVER_KEYS[k] || k).perform(),
    screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await browser.driver.takeScreenshot(), 'base64')),
    driverErrors: () => [],
    crashes: () => crashes,
    // The driver's session goes with a page whose process died: the browser starts again and
    // loads the page's address. What the page stored does not come back (an automated
    // browser's site data lives as long as its session).
    revive: async () => {
      await quit();
      browser = await startWebKit(data, busEnv, viewport, heard);
      if (address) await browser.driver.get(address);
    },
    close: async () => {
      try { await quit(); } finally { await remove(); }
    },
  };
}

const OPEN = { chromium: openChromium, webkit: openWebKit, gecko: openGecko };

// A page in ENGINE: { engine, touch, goto, reload, evaluate, tap, key, screenshot, crashes, revive, errors, close }.
// Page errors are read before every navigation, so that `errors()` holds every page's.
export async function openEngine(engine, viewport = { width: 450, height: 800 }) {
  const page = await OPEN[engine](viewport);
  const errors = [];
  const collect = async () => {
    try { errors.push(...await page.evaluate(readPageErrors)); } catch { /* no page yet */ }
    errors.push(...page.driverErrors());
  };
  return {
    engine,
    touch: page.touch,
    goto: async (url) => { await collect(); await page.goto(url); },
    reload: async () => { await collect(); await page.reload(); },
    evaluate: page.evaluate,
    tap: page.tap,
    key: page.key,
    screenshot: page.screenshot,
    // How many times the process that runs the page has died under it so far, and the page
    // loaded again after it did.
    crashes: page.crashes,
    revive: page.revive,
    // The errors of every page so far; the same error seen both in the page and by the driver
    // is one error.
    async errors() { await collect(); return [...new Set(errors)]; },
    close: page.close,
  };
}

// A PulseAudio server of the test's own with one null sink, so that an engine that plays
// through a sound server (Gecko keeps its audio context suspended without one) has one to play
// to. The engines started after it find it through PULSE_SERVER. Null where pulseaudio is missing.
export async function startSoundServer() {
  const bin = which('pulseaudio');
  if (!bin) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-pulse-'));
  const socket = path.join(dir, 'native');
  const server = child(bin, ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-level=error', '--realtime=no', '--high-priority=no', '--disable-shm=yes',
    '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir });
  const end = Date.now() + 10000;
  while (!fs.existsSync(socket)) {
    if (server.process.exitCode !== null || Date.now() > end) {
      await server.stop();
      throw new Error('pulseaudio did not start: ' + server.stderr());
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const before = process.env.PULSE_SERVER;
  process.env.PULSE_SERVER = 'unix:' + socket;
  return {
    async stop() {
      if (before === undefined) delete process.env.PULSE_SERVER; else process.env.PULSE_SERVER = before;
      await server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Runs ATTEMPT(watch), a test's steps, which hands the page it drives to watch(page). Where the
// process that runs that page died during them, the test says so and runs them once more, after
// RECOVER() (which brings the page back to where the steps start): WebKitGTK's web process, painting with a graphics processor emulated in software in
// a virtual display, dies now and then (about one run of its engine's checks in thirty here) at
// no page's request. A second death fails.
export async function againIfCrashed(t, attempt, recover = async () => {}) {
  let page = null, before = 0;
  const watch = (p) => {
    page = p;
    before = p.crashes();
    return p;
  };
  try {
    return await attempt(watch);
  } catch (e) {
    if (!page || page.crashes() === before) throw e;
    t.diagnostic(`${page.engine}: the process that runs the page died (${String(e.message).split('\n')[0]}); once more, on a page loaded again`);
    await recover();
    return attempt(watch);
  }
}

// ------------------------------------------------------------------ a player's hand, in any engine
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Until TEST (run in the page, with ARG) is true; a page that is between documents is waited for.
export async function until(page, what, test, arg = null, timeout = 8000) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    try { if (await page.evaluate(test, arg)) return; } catch (e) { last = e; }
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}${last ? ': ' + last.message : ''}`);
    await sleep(40);
  }
}
export const state = (page) => page.evaluate(() => window.mimlet.state());
export const frames = (page, n = 2) => page.evaluate((n) => new Promise((done) => {
  const step = () => (n-- <= 0 ? done(true) : requestAnimationFrame(step));
  step();
}), n);
export const ready = (page) => until(page, 'the first frame', () => Boolean(window.mimlet && window.mimlet.ready), null, 30000);

export async function tapAt(page, p, what) {
  assert.ok(p, `no ${what} to tap`);
  await page.tap(p.x, p.y);
  await frames(page);
}
export const tapBox = async (page, i) => tapAt(page, await page.evaluate((i) => window.mimlet.boxPoint(i), i), `box ${i}`);
export const press = async (page, handler) => tapAt(page, await page.evaluate((h) => window.mimlet.buttonPoint(h), handler), handler);

// Lifts from I and drops on J, each tap waited for.
export async function move(page, i, j) {
  const moves = (await state(page)).moves;
  await tapBox(page, i);
  await until(page, `box ${i} lifted`, (i) => window.mimlet.state().selected === i, i);
  await tapBox(page, j);
  await until(page, `the drop on box ${j}`, (n) => { const s = window.mimlet.state(); return s.moves > n || s.selected === null; }, moves);
}
