// Shared set-up of the browser tests: the built site on a local server, and Debian's chromium headless.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.MIMLET_SITE || path.join(root, 'build/web/site');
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

export async function startServer() {
  if (!fs.existsSync(path.join(siteDir, 'sw.js'))) throw new Error(`no built site in ${siteDir}: build the web target first`);
  const server = await serve(siteDir, { host: '127.0.0.1', port: 0 });
  return { server, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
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

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

export async function shot(page, name) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, name + '.png');
  await page.screenshot({ path: file });
  return file;
}
