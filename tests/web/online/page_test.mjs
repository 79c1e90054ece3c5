// What the page tells the game of online rooms (tools/web/online_pre.js, online_library.js and
// src/net/web/page_online.cpp), in headless Chromium: the servers of online.json beside the page
// (as serve.py --online serves it) or of the file ?online= names, a WebSocket path on the
// page's own origin, files that do not read, a #join=CODE link at the start and one opened into
// the running page, the join link, the share button's copy, and the client bundle loaded again
// after it could not be.
//
// Usage: node page_test.mjs PROBE_DIR

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, serve, stopServer} from '../browser.mjs';

const [probeDir] = process.argv.slice(2);
if (!probeDir) {
  console.error('usage: node page_test.mjs PROBE_DIR');
  process.exit(2);
}
const WAIT_MS = 20000;
const LOBBY = '-----BEGIN NATS USER JWT-----\nx\n------END NATS USER JWT------\n';

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => Module.probeReady === true, {timeout: WAIT_MS});
  const call = (name, returns, types, ...args) =>
      page.evaluate((n, r, t, a) => Module.ccall(n, r, t, a), name, returns, types, args);
  return {page, call};
}

async function server(probe) {
  const text = await probe.call('probe_online_server', 'string', []);
  return text ? JSON.parse(text) : null;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'homeward-online-page-'));
  fs.cpSync(probeDir, folder, {recursive: true});
  // What serve.py hands out as online.json lies outside the served folder.
  const beside = path.join(folder, '..', `${path.basename(folder)}-online.json`);
  fs.writeFileSync(beside, JSON.stringify({nats: 'nats://127.0.0.1:1', websocket: '/nats',
                                           lobby: LOBBY}));
  const write = (name, value) => fs.writeFileSync(path.join(folder, name), value);
  write('list.json', JSON.stringify({websocket: ['ws://127.0.0.1:1', 'wss://a.example.net:8443'],
                                     lobby: LOBBY}));
  write('ftp.json', JSON.stringify({websocket: 'ftp://127.0.0.1:1', lobby: LOBBY}));
  write('nolobby.json', JSON.stringify({websocket: 'ws://127.0.0.1:1'}));
  write('broken.json', '{"websocket": ');
  const {server: serving, address} = serve(folder, ['--online', beside]);
  const chromium = await launchChromium();
  try {
    const base = await address;
    const origin = new URL(base);

    console.log('online.json beside the page, with a path on the page\'s origin');
    let probe = await open(chromium.browser, base);
    assert.deepEqual(await server(probe),
                     {servers: [`ws://${origin.host}/nats`], lobby: LOBBY});
    assert.equal(await probe.call('probe_take_join', 'string', []), '');

    console.log('?online= names another file, with a list of servers');
    probe = await open(chromium.browser, `${base}?online=list.json`);
    assert.deepEqual((await server(probe)).servers,
                     ['ws://127.0.0.1:1/', 'wss://a.example.net:8443/']);
    assert.equal(await probe.call('probe_join_link', 'string', ['string'], 'ABC346'),
                 `${base}?online=list.json#join=ABC346`);

    for (const name of ['ftp.json', 'nolobby.json', 'broken.json', 'missing.json']) {
      console.log(`no server from ${name}`);
      probe = await open(chromium.browser, `${base}?online=${name}`);
      assert.equal(await server(probe), null, name);
    }

    console.log('a join link, at the start and into the running page');
    probe = await open(chromium.browser, `${base}#join=${encodeURIComponent('ac d-346')}`);
    assert.equal(await probe.call('probe_take_join', 'string', []), 'ac d-346');
    assert.equal(await probe.call('probe_take_join', 'string', []), '', 'a code taken twice');
    assert.equal(await probe.page.evaluate(() => location.hash), '', 'the code stayed');
    await probe.page.evaluate(() => {
      location.hash = '#join=XYZ999';
    });
    await probe.page.waitForFunction(() => location.hash === '', {timeout: WAIT_MS});
    assert.equal(await probe.call('probe_take_join', 'string', []), 'XYZ999');

    console.log('the share button: the share sheet, else the clipboard');
    const context = chromium.browser.defaultBrowserContext();
    await context.overridePermissions(origin.origin, ['clipboard-read', 'clipboard-write',
                                                      'clipboard-sanitized-write']);
    const link = await probe.call('probe_join_link', 'string', ['string'], 'ACD346');
    const hasSheet = await probe.page.evaluate(() => typeof navigator.share === 'function');
    await probe.page.bringToFront();
    const shared = await probe.call('probe_share', 'number', ['string'], link);
    if (hasSheet) {
      assert.equal(shared, 0, 'the share sheet was not asked');
    } else {
      assert.equal(shared, 1, 'the link was not copied');
      const copied = await probe.page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, link);
    }
    console.log('a client that could not be loaded is asked for again');
    const client = path.join(folder, 'online.js');
    const kept = fs.readFileSync(client);
    fs.rmSync(client);
    probe = await open(chromium.browser, base);
    const nowhere = await probe.call('probe_open', 'number', ['string'],
                                     JSON.stringify({servers: ['ws://127.0.0.1:1']}));
    await probe.page.waitForFunction(
        () => Module.probeLog.some((line) => /online\.js could not be loaded/.test(line)),
        {timeout: WAIT_MS});
    assert.equal(await probe.page.evaluate(() => typeof self.HomewardNats), 'undefined');
    fs.writeFileSync(client, kept);
    await probe.page.waitForFunction(() => typeof self.HomewardNats === 'object',
                                     {timeout: WAIT_MS});
    await probe.call('probe_close', null, ['number'], nowhere);
    console.log('web.online.page: passed');
  } finally {
    await chromium.close();
    await stopServer(serving);
    fs.rmSync(folder, {recursive: true, force: true});
    fs.rmSync(beside, {force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
