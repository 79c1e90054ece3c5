// What the browser test and the browser benchmark share: Debian's Chromium, headless, in a
// profile of its own, and the page served on this machine only, at a free port.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {spawn} from 'node:child_process';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const serveScript =
    path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'web', 'serve.py');

// Chromium and the folder of its profile; `close` takes both away.
export async function launchChromium(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'homeward-chromium-'));
  // Software WebGL, and nothing that reaches out to the network by itself.
  const args = ['--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-quic', '--mute-audio', ...extraArgs];
  // Chromium's sandbox cannot start as root, as CI runs; everywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.HOMEWARD_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// tools/web/serve.py on `folder` (with its options `extraArgs`); `address` resolves to its URL
// once it listens.
export function serve(folder, extraArgs = []) {
  const server = spawn('/usr/bin/python3', [serveScript, folder, '0', ...extraArgs],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const address = new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const found = /serving (\S+)/.exec(String(chunk));
      if (found) resolve(found[1]);
    });
    server.on('exit', (status) => reject(new Error(`the server stopped with ${status}`)));
  });
  return {server, address};
}

export async function stopServer(server) {
  if (server.exitCode !== null || server.signalCode !== null) return;
  const gone = new Promise((resolve) => server.once('exit', resolve));
  server.kill();
  await gone;
}
