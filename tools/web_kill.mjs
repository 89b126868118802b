// A browser killed a second after a win: how often the next start finds the next level.
//
// Starts Debian's chromium on a profile kept on disk, wins the tutorial, waits a second, kills the
// whole browser with SIGKILL (no pagehide, no clean exit), starts it again on the same profile and
// reads the level. Prints how many of the runs found it.
//
//   node tools/web_kill.mjs [--runs 20] [--wait 1] [--site build/web/site]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../app/web/serve.mjs';
import { launchOnProfile, siteDir, state, winTutorial } from '../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option('--runs', 20));
const waitSeconds = Number(option('--wait', 1));
const site = option('--site', siteDir);

async function openGame(browser, url) {
  const page = await browser.contexts()[0].newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.mimlet && window.mimlet.ready, null, { timeout: 20000 });
  return page;
}

const server = await serve(site, { host: '127.0.0.1', port: 0 });
const url = `http://127.0.0.1:${server.address().port}/`;
let found = 0;
for (let run = 0; run < runs; ++run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mimlet-kill-'));
  try {
    const first = await launchOnProfile(profile);
    const page = await openGame(first.browser, url);
    await winTutorial(page);
    await new Promise((r) => setTimeout(r, waitSeconds * 1000));
    await first.kill();
    const second = await launchOnProfile(profile);
    const level = (await state(await openGame(second.browser, url))).level;
    found += level === 1 ? 1 : 0;
    await second.kill();
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
server.close();
console.log(`${site}: killed ${waitSeconds} s after a win, the next start found the next level in ${found} of ${runs}`);
