// What the browser tests and figures share: the local server (tools/serve_web.py on a
// port of its own choosing) and Debian's Chromium, headless, in a fresh profile.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Resolves to {server, base}: the process and the page's address.
export function startServer(webDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'tools/serve_web.py'), '--port', '0', '--dir', webDir],
                         {env: {...process.env, SUGARSPOON_SERVE_QUIET: '1'}, stdio: ['ignore', 'pipe', 'inherit']});
    server.on('exit', code => reject(new Error('tools/serve_web.py ended with ' + code)));
    server.stdout.on('data', chunk => {
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(chunk));
      if (found) resolve({server, base: `http://127.0.0.1:${found[1]}/sugarspoon.html`});
    });
  });
}

export function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarspoon-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses its sandbox as root
  return puppeteer.launch({executablePath: process.env.SUGARSPOON_CHROMIUM || '/usr/bin/chromium', headless: true, args,
                           defaultViewport: null});
}
