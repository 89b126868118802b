// Prints Lighthouse's category scores for the built site, as a phone sees it, its long tasks, and the accessibility audits that fail.
// usage: node tests/web/audit.mjs [--desktop]
// Debian's chromium is started here with a debugging port (CHROMIUM or CHROME_PATH names another);
// the site is served from MIMLET_SITE as the browser tests serve it.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import lighthouse, { desktopConfig } from 'lighthouse';
import { chromiumPath, startServer } from './support.mjs';

const CATEGORIES = ['performance', 'accessibility', 'best-practices'];

// Chromium says where its debugging port listens on its standard error.
function startChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-audit-'));
  const args = ['--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-default-apps',
    '--mute-audio', '--disable-dev-shm-usage', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = spawn(process.env.CHROME_PATH || chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('chromium did not open its debugging port:\n' + seen)), 20000);
    browser.stderr.on('data', (chunk) => {
      seen += chunk;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(seen);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    browser.on('exit', (code) => { clearTimeout(timer); reject(new Error(`chromium exited (${code}):\n${seen}`)); });
  });
  const stop = () => new Promise((resolve) => {
    browser.removeAllListeners('exit');
    browser.once('exit', () => { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }); resolve(); });
    browser.kill();
  });
  return { port, stop };
}

const server = await startServer();
const browser = startChromium();
try {
  const port = await browser.port;
  const config = process.argv.includes('--desktop') ? desktopConfig : undefined;
  const result = await lighthouse(server.url, { port, logLevel: 'error', onlyCategories: CATEGORIES }, config);
  const { categories, audits, configSettings, lighthouseVersion } = result.lhr;
  console.log(`Lighthouse ${lighthouseVersion}, ${configSettings.formFactor}, ${server.url}`);
  if (result.lhr.runtimeError) console.log(`  runtime error: ${result.lhr.runtimeError.message}`);
  for (const w of result.lhr.runWarnings) console.log(`  warning: ${w}`);
  for (const id of CATEGORIES) console.log(`  ${categories[id].title.padEnd(16)} ${Math.round(categories[id].score * 100)}`);
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time', 'cumulative-layout-shift'])
    console.log(`    ${audits[id].title.padEnd(26)} ${audits[id].displayValue ?? audits[id].errorMessage ?? ''}`);
  // The main thread's long tasks, as Lighthouse counts them (throttled where it throttles).
  for (const t of audits['long-tasks']?.details?.items ?? [])
    console.log(`    long task at ${Math.round(t.startTime)} ms: ${Math.round(t.duration)} ms, ${t.url}`);
  const failing = categories.accessibility.auditRefs
    .map((ref) => audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'notApplicable');
  for (const a of failing) console.log(`  accessibility fails: ${a.id}: ${a.title}`);
  const errors = audits['errors-in-console'];
  if (errors && errors.score !== 1) for (const item of errors.details.items) console.log(`  console: ${item.description}`);
} finally {
  await browser.stop();
  await server.close();
}
