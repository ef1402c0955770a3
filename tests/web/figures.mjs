// Figures for docs/performance.md, measured side by side in one run on this machine:
// the page's load to its first frame in headless Chromium (a fresh profile each time)
// against the desktop window's launch to its first frame (under Xvfb), and the size
// of the page's download (every file, and gzip-compressed as tools/serve_web.py sends it).
//
//   node tests/web/figures.mjs [--web build-web/app] [--desktop build/app/sugarspoon] [--runs 5]
// Needs Xvfb (tools/setup.sh --tools) for the desktop window.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {launchChromium, root, startServer} from './chromium.mjs';
const option = (name, fallback) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const webDir = path.resolve(option('web', path.join(root, 'build-web/app')));
const desktop = path.resolve(option('desktop', path.join(root, 'build/app/sugarspoon')));
const runs = Number(option('runs', 5));
const median = v => [...v].sort((a, b) => a - b)[v.length >> 1];
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

async function pageLoad(base) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1440, height: 960, deviceScaleFactor: 1});
    await page.goto(base);
    await page.waitForFunction(() => window.sugarspoon && window.sugarspoon.firstFrameAt, {timeout: 60000, polling: 20});
    return await page.evaluate(() => window.sugarspoon.firstFrameAt);
  } finally {
    await browser.close();
  }
}

// Launch to the end of the first frame (its frame-times line), the window at 1440 x 960.
function desktopLaunch(display) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarspoon-data-'));
  const times = path.join(data, '..', path.basename(data) + '-times.tsv');
  const started = Date.now();
  const run = spawnSync(desktop, ['--frames', '3', '--frame-times', times, '--data-dir', data],
                        {env: {...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy'}, stdio: 'ignore'});
  if (run.status !== 0) throw new Error(`${desktop} ended with ${run.status}`);
  const first = fs.readFileSync(times, 'utf8').trim().split('\n')[1].split('\t');
  return Number(first[5]) - started;
}

const {server, base} = await startServer(webDir);
const display = ':' + (90 + Math.floor(Math.random() * 100));
const xvfb = spawn('Xvfb', [display, '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {stdio: 'ignore'});
try {
  await sleep(1000);
  const page = [], window = [];
  for (let i = 0; i < runs; i++) {
    window.push(desktopLaunch(display));
    page.push(await pageLoad(base));
  }
  console.log(`| first frame after | median of ${runs} | runs (ms) |`);
  console.log('|---|---:|---|');
  console.log(`| the desktop window's launch (Xvfb) | ${median(window).toFixed(0)} ms | ${window.map(v => v.toFixed(0)).join(', ')} |`);
  console.log(`| the page's load, headless Chromium, fresh profile | ${median(page).toFixed(0)} ms | ${page.map(v => v.toFixed(0)).join(', ')} |`);
  console.log('');
  console.log('| file | bytes | gzip (level 6) |');
  console.log('|---|---:|---:|');
  let raw = 0, packed = 0;
  for (const name of fs.readdirSync(webDir).filter(n => /^sugarspoon\./.test(n)).sort()) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    const gz = zlib.gzipSync(bytes, {level: 6}).length;
    raw += bytes.length;
    packed += gz;
    console.log(`| ${name} | ${bytes.length} | ${gz} |`);
  }
  console.log(`| all | ${raw} (${(raw / 1e6).toFixed(1)} MB) | ${packed} (${(packed / 1e6).toFixed(1)} MB) |`);
} finally {
  xvfb.kill();
  server.kill();
}
