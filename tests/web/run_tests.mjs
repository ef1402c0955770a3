// The web build in Debian's Chromium (headless), driven by puppeteer-core, served
// by tools/serve_web.py on this machine only:
//   1. the whole game played by --autoplay under fixed-step to its end: Level1..6
//      written, no error line, exit status 0;
//   2. one level (Baklava 1), and the first run's main menu, from replays played as
//      touches on the page, against the desktop's headless trace of the same replay:
//      the same frames of scene loads, sounds and preference writes;
//   3. the page loaded again in the same browser profile: the progress is still
//      there (IndexedDB), and the main menu shows without the first-run popup.
//   4. the page turned to portrait (the canvas follows), and hidden behind another tab
//      (the game pauses and resumes); the mouse and the Escape key play the menu.
// Also writes screenshots (the main menu, a level), the page's load time and the
// whole game's frame times per scene to the output folder.
//
//   node tests/web/run_tests.mjs [--web build-web/app] [--desktop build/app/sugarspoon] [--out DIR]
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {launchChromium, root, startServer} from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? path.resolve(process.argv[at + 1]) : fallback;
};
const webDir = option('web', path.join(root, 'build-web/app'));
const desktop = option('desktop', path.join(root, 'build/app/sugarspoon'));
const outDir = option('out', path.join(root, 'build-web/test-output'));
const WHOLE_GAME_MS = 10 * 60 * 1000;

fs.mkdirSync(outDir, {recursive: true});
fs.writeFileSync(path.join(outDir, 'page_load.txt'), '');
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures.push(what);
};

// A page of the game with its console and errors kept.
async function open(context, url, files) {
  const page = await context.newPage();
  await page.setViewport({width: 1440, height: 960, deviceScaleFactor: 1, hasTouch: true});
  const log = [];
  const origin = new URL(url).origin;
  page.on('request', r => {
    if (!/^(data|blob):/.test(r.url()) && new URL(r.url()).origin !== origin) log.push('elsewhere: ' + r.url());
  });
  page.on('console', m => log.push(m.type() + ': ' + m.text()));
  page.on('pageerror', e => log.push('pageerror: ' + e.message));
  if (files) await page.evaluateOnNewDocument(given => { window.sugarspoonFiles = given; }, files);
  await page.goto(url, {waitUntil: 'load'});
  return {page, log};
}

const ended = page => page.evaluate(() => window.sugarspoon.ended);
const readText = (page, file) => page.evaluate(f => window.sugarspoon.readText(f), file);
const records = text => text.split('\n').filter(Boolean).map(line => JSON.parse(line));
async function waitForFrame(page, frame, ms) {
  await page.waitForFunction(f => window.sugarspoon && window.sugarspoon.frame >= f, {timeout: ms, polling: 50}, frame);
}

// What the comparison with the desktop looks at: when scenes load, sounds start
// and stop, and preferences are written.
const milestones = trace => trace.filter(r => ['scene_loaded', 'sound', 'pref_set'].includes(r.event))
    .map(r => [r.frame, r.event, r.name ?? r.clip ?? r.key, r.kind ?? r.mode ?? r.value].join(' '));

function perSceneFrameTimes(tsv) {
  const rows = tsv.trim().split('\n').slice(1).map(line => line.split('\t'));
  const scenes = new Map();
  for (const [, scene, logic, , frameMs, , drawn] of rows) {
    if (!scenes.has(scene)) scenes.set(scene, {logic: [], shown: []});
    scenes.get(scene).logic.push(+logic);
    if (drawn === '1') scenes.get(scene).shown.push(+frameMs);
  }
  const median = v => { const s = [...v].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : 0; };
  const lines = ['| scene | frames | logic median ms | drawn frames | drawn median ms | drawn worst ms | drawn over 33 ms |',
                 '|---|---:|---:|---:|---:|---:|---:|'];
  for (const [scene, t] of scenes)
    lines.push(`| ${scene} | ${t.logic.length} | ${median(t.logic).toFixed(2)} | ${t.shown.length} | ` +
               `${median(t.shown).toFixed(1)} | ${Math.max(0, ...t.shown).toFixed(1)} | ${t.shown.filter(v => v > 33).length} |`);
  return lines.join('\n');
}

async function wholeGame(browser, base) {
  console.log('-- the whole game, autoplay under fixed-step');
  const started = Date.now();
  const {page, log} = await open(browser, `${base}?autoplay&fixed-step&seed=1&trace&frame-times`);
  const status = await Promise.race([ended(page), new Promise(r => setTimeout(() => r('timed out'), WHOLE_GAME_MS))]);
  const seconds = (Date.now() - started) / 1000;
  check(status === 0, `the autoplay ends with status 0 (got ${status}) in ${seconds.toFixed(1)} s`);
  const trace = records(await readText(page, '/out/trace.jsonl'));
  const levels = [1, 2, 3, 4, 5, 6].filter(n => trace.some(r => r.event === 'pref_set' && r.key === 'Level' + n && r.value === 1));
  check(levels.length === 6, `Level1..6 are written (found ${levels.map(n => 'Level' + n).join(', ') || 'none'})`);
  const errors = trace.filter(r => r.event === 'log' && r.error);
  check(errors.length === 0, `no error line in the trace${errors.length ? ': ' + errors[0].text : ''}`);
  const pageErrors = log.filter(l => l.startsWith('pageerror'));
  check(pageErrors.length === 0, `no error on the page${pageErrors.length ? ': ' + pageErrors[0] : ''}`);
  check(trace.length > 0 && trace[trace.length - 1].event === 'quit', 'the trace ends with quit');
  const elsewhere = log.filter(l => l.startsWith('elsewhere'));
  check(elsewhere.length === 0 && trace.some(r => r.event === 'ad'),
        `the ads come from the local SDK, nothing but the page's own server is asked for anything${elsewhere.length ? ': ' + elsewhere[0] : ''}`);
  const frames = trace.length ? trace[trace.length - 1].frame : 0;
  const table = perSceneFrameTimes(await readText(page, '/out/frame_times.tsv'));
  fs.writeFileSync(path.join(outDir, 'whole_game_frame_times.md'),
                   `Whole game in the browser: ${frames} frames in ${seconds.toFixed(1)} s\n\n${table}\n`);
  fs.writeFileSync(path.join(outDir, 'whole_game_trace.jsonl'), trace.map(r => JSON.stringify(r)).join('\n') + '\n');
  await page.close();
}

// Replays played as touches on the page, each against the desktop's headless trace of
// the same replay from the same fresh start.
const replays = [
  // Baklava 1 through: three bowls dragged, the stove, the syrup stirred, on to Baklava 2.
  {file: 'baklava_1_touch.txt', scene: '7.Baklava_1', frames: 1900, reaches: '7.Baklava_2'},
  // The first run's main menu: the popup closed (two preference writes), then Play.
  {file: 'main_menu_touch.txt', scene: '1.MainMenu', frames: 400, reaches: '2.OpenningScene'},
];

async function touchReplay(browser, base, {file, scene, frames, reaches}) {
  console.log(`-- ${file} as touches on the page, against the desktop`);
  const replayFile = path.join(here, 'fixtures', file);
  const desktopTrace = path.join(outDir, file.replace(/\.txt$/, '.desktop.jsonl'));
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarspoon-data-'));
  const run = spawnSync(desktop, ['--headless', '--fixed-step', '--seed', '1', '--scene', scene, '--frames', String(frames),
                                  '--replay', replayFile, '--trace', desktopTrace, '--data-dir', data], {encoding: 'utf8'});
  check(run.status === 0, `the desktop plays the replay (status ${run.status})${run.status ? ': ' + run.stderr : ''}`);
  // A browser context of its own: a fresh first run, as the desktop's empty data folder.
  const context = await browser.createBrowserContext();
  const {page, log} = await open(context, `${base}?fixed-step&seed=1&scene=${scene}&frames=${frames}&replay=${file}&trace`,
                                 {[file]: fs.readFileSync(replayFile, 'utf8')});
  const status = await ended(page);
  check(status === 0, `the page plays the replay (status ${status})`);
  const web = milestones(records(await readText(page, '/out/trace.jsonl')));
  const own = milestones(records(fs.readFileSync(desktopTrace, 'utf8')));
  const firstDifference = web.findIndex((line, i) => line !== own[i]);
  const writes = own.filter(line => line.includes(' pref_set ')).length;
  check(web.length === own.length && firstDifference < 0,
        `the same ${own.length} scene loads, sounds and preference writes (${writes} of them) on the same frames` +
        (firstDifference >= 0 || web.length !== own.length ?
             ` (first difference: page "${web[firstDifference] ?? '-'}", desktop "${own[firstDifference] ?? '-'}")` : ''));
  check(web.some(line => line.includes('scene_loaded ' + reaches)), `the replay gets to ${reaches}`);
  check(!log.some(l => l.startsWith('pageerror')), 'no error on the page');
  await context.close();
}

// The window: a rotated (portrait) page keeps the 3:2 view in the middle with the
// border, and a tab out of sight pauses the game as a minimised window does.
async function pageWindow(browser, base) {
  console.log('-- the page turned to portrait, and hidden behind another tab');
  const context = await browser.createBrowserContext();
  const {page} = await open(context, `${base}?seed=1&trace`);
  await waitForFrame(page, 60, 60000);
  await page.setViewport({width: 800, height: 1200, deviceScaleFactor: 1, hasTouch: true});
  const frame = await page.evaluate(() => window.sugarspoon.frame);
  await waitForFrame(page, frame + 30, 30000);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(size[0] === 800 && size[1] === 1200, `the canvas follows the page to 800 x 1200 (got ${size.join(' x ')})`);
  await page.screenshot({path: path.join(outDir, 'main_menu_portrait.png')});
  const other = await context.newPage();
  await other.bringToFront();
  await new Promise(resolve => setTimeout(resolve, 1500));
  const hidden = await page.evaluate(() => document.hidden);
  await page.bringToFront();
  const back = await page.evaluate(() => window.sugarspoon.frame);
  await waitForFrame(page, back + 30, 30000);
  const trace = records(await readText(page, '/out/trace.jsonl'));
  const paused = trace.find(r => r.event === 'paused' && r.reason === 'window');
  const resumed = paused && trace.find(r => r.event === 'resumed' && r.frame >= paused.frame);
  check(hidden && paused && resumed, `a hidden tab pauses the game and it resumes when shown (hidden: ${hidden}, ` +
        `paused at ${paused ? paused.frame : '-'}, resumed at ${resumed ? resumed.frame : '-'})`);
  await context.close();
}

// The mouse and the keyboard as a player has them: a click closes the first run's
// privacy popup (its close button) and one on Play starts the story; Escape is the
// back key, which leaves the story for the main menu. (Points in the 1440 x 960 view.)
async function mouseAndEscape(browser, base) {
  console.log('-- the mouse and the Escape key');
  const context = await browser.createBrowserContext();
  const {page, log} = await open(context, `${base}?seed=1&trace`);
  await waitForFrame(page, 100, 60000);
  const pause = ms => new Promise(resolve => setTimeout(resolve, ms));
  await page.mouse.click(1132, 200);
  await pause(1500);
  await page.mouse.click(720, 453);
  await page.waitForFunction(() => /"name":"2\.OpenningScene"/.test(window.sugarspoon.readText('/out/trace.jsonl')),
                             {timeout: 20000, polling: 200}).catch(() => {});
  await pause(1000);
  await page.keyboard.press('Escape');
  await pause(2000);
  const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(sound === 'running', `the sound plays through Web Audio after the clicks (its state: ${sound})`);
  const loads = records(await readText(page, '/out/trace.jsonl')).filter(r => r.event === 'scene_loaded').map(r => r.name);
  check(loads.join() === '1.MainMenu,2.OpenningScene,1.MainMenu',
        `clicks play the menu and Escape goes back (scenes: ${loads.join(', ')})`);
  check(!log.some(l => l.startsWith('pageerror')), 'no error on the page');
  await context.close();
}

// A wrong URL parameter is refused as the command line refuses a wrong option.
async function wrongParameter(browser, base) {
  console.log('-- a wrong URL parameter');
  const context = await browser.createBrowserContext();
  const {page, log} = await open(context, `${base}?frames=soon`);
  const status = await ended(page);
  const said = await page.evaluate(() => document.getElementById('status').textContent);
  check(status === 2 && /status 2/.test(said) && log.some(l => /frames/.test(l)),
        `?frames=soon ends the run with status 2, says so on the page and names the option (${said})`);
  await context.close();
}

// The level in real time, once its bowls are in, for the screenshot.
async function levelScreenshot(browser, base) {
  const context = await browser.createBrowserContext();
  const {page} = await open(context, `${base}?seed=1&scene=7.Baklava_1`);
  await waitForFrame(page, 240, 60000);
  await page.screenshot({path: path.join(outDir, 'level_baklava_1.png')});
  await context.close();
}

async function reload(browser, base) {
  console.log('-- the page again, in the same profile');
  const {page, log} = await open(browser, `${base}?trace`);
  await waitForFrame(page, 150, 60000);
  await page.screenshot({path: path.join(outDir, 'main_menu.png')});
  const loadMs = await page.evaluate(() => window.sugarspoon.firstFrameAt);
  fs.appendFileSync(path.join(outDir, 'page_load.txt'), `page load to the first frame: ${loadMs.toFixed(0)} ms (the same profile again)\n`);
  const prefs = JSON.parse(await readText(page, '/data/prefs.json'));
  const kept = [1, 2, 3, 4, 5, 6].filter(n => String(prefs['Level' + n]) === '1');
  check(kept.length === 6, `the progress is kept across the reload (Level${kept.join(', Level') || ' none'})`);
  const trace = records(await readText(page, '/out/trace.jsonl'));
  check(!trace.some(r => r.event === 'activated' && r.path === 'PrivacyPopup'), 'no first-run privacy popup after the reload');
  // The photos the autoplay took are kept too; the newest is offered as a PNG.
  await page.waitForFunction(() => window.sugarspoon.photo, {timeout: 10000, polling: 100}).catch(() => {});
  const photo = await page.evaluate(async () => {
    const link = document.getElementById('photo');
    if (!window.sugarspoon.photo || link.hidden) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    const view = new DataView(bytes.buffer);
    return {name: link.download, signature: Array.from(bytes.slice(0, 8)), width: view.getUint32(16), height: view.getUint32(20)};
  });
  check(photo && photo.signature.join() === '137,80,78,71,13,10,26,10' && photo.width > 0 && photo.height > 0,
        `a kept photo can be downloaded as a PNG (${photo ? `${photo.name}, ${photo.width} x ${photo.height}` : 'none offered'})`);
  check(!log.some(l => l.startsWith('pageerror')), 'no error on the page');
  await page.close();
}

// A cold load in a fresh profile: navigation to the first frame on the screen.
async function coldLoad(base) {
  const browser = await launchChromium();
  try {
    const {page} = await open(browser, base);
    await waitForFrame(page, 2, 60000);
    const ms = await page.evaluate(() => window.sugarspoon.firstFrameAt);
    fs.appendFileSync(path.join(outDir, 'page_load.txt'), `page load to the first frame: ${ms.toFixed(0)} ms (a fresh profile)\n`);
    console.log(`page load to the first frame (fresh profile): ${ms.toFixed(0)} ms`);
  } finally {
    await browser.close();
  }
}

// What a browser downloads, compressed as a web server sends it: at most 10 MB.
function downloadSize() {
  const files = fs.readdirSync(webDir).filter(n => /^sugarspoon\./.test(n));
  const gzip = files.reduce((sum, n) => sum + zlib.gzipSync(fs.readFileSync(path.join(webDir, n)), {level: 6}).length, 0);
  check(gzip <= 10e6, `the page's download is at most 10 MB gzip-compressed (${(gzip / 1e6).toFixed(1)} MB, ${files.length} files)`);
}

downloadSize();
const {server, base} = await startServer(webDir);
let browser;
try {
  await coldLoad(base);
  browser = await launchChromium();
  await wholeGame(browser, base);
  for (const replay of replays) await touchReplay(browser, base, replay);
  await reload(browser, base);
  await levelScreenshot(browser, base);
  await pageWindow(browser, base);
  await mouseAndEscape(browser, base);
  await wrongParameter(browser, base);
} catch (e) {
  check(false, 'the browser tests ran: ' + (e.stack || e));
} finally {
  if (browser) await browser.close();
  server.kill();
}
console.log(failures.length ? `${failures.length} check(s) failed` : 'all browser checks passed');
process.exit(failures.length ? 1 : 0);
