// The browser's transport and keys (src/net/web/, tools/web/online_library.js and the bundled
// nats.ws) in headless Chromium against a real server set with its referee: the keys that the
// referee's sealed reply and the server's challenge need, a room hosted through the lobby,
// request and reply under the room's inbox prefix, the server's refusals (an anonymous client,
// another room, another seat, the lobby from room credentials), and a cut connection that the
// transport makes again by itself, its subscription still delivering.
//
// Usage: node transport_test.mjs PROBE_DIR SERVERS_DIR
// PROBE_DIR holds the probe page (online_probe.cpp and online.js), SERVERS_DIR a server set that
// tools/online/servers.py started.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {launchChromium, serve, stopServer} from '../browser.mjs';
import {startCutProxy} from './cut_proxy.mjs';

const [probeDir, serversDir] = process.argv.slice(2);
if (!probeDir || !serversDir) {
  console.error('usage: node transport_test.mjs PROBE_DIR SERVERS_DIR');
  process.exit(2);
}

const WAIT_MS = 20000;
const CONNECTED = 1;
const RECONNECTING = 2;
const NONE = 0;
const TIMEOUT = 1;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const servers = JSON.parse(fs.readFileSync(path.join(serversDir, 'servers.json'), 'utf8'));
const lobbyCreds = fs.readFileSync(path.join(servers.keys, 'lobby.creds'), 'utf8');
const websocket = servers.websocket[0];

// The probe page and its log of what the transports handed over.
class Probe {
  constructor(page) {
    this.page = page;
    this.seen = 0;
    this.lines = [];
  }

  call(name, returns, types, ...args) {
    return this.page.evaluate((n, r, t, a) => Module.ccall(n, r, t, a), name, returns, types, args);
  }

  async log() {
    const lines = await this.page.evaluate((from) => Module.probeLog.slice(from), this.lines.length);
    this.lines.push(...lines.map((line) => JSON.parse(line)));
    return this.lines;
  }

  // The first line after the last one waited for that `match` takes.
  async next(what, match, timeout = WAIT_MS) {
    const end = Date.now() + timeout;
    for (;;) {
      const lines = await this.log();
      for (let i = this.seen; i < lines.length; ++i) {
        if (match(lines[i])) {
          this.seen = i + 1;
          return lines[i];
        }
      }
      if (Date.now() > end) {
        throw new Error(`timed out waiting for ${what}; the log: ${JSON.stringify(lines)}`);
      }
      await sleep(50);
    }
  }

  // Any line, earlier ones included, that `match` takes.
  async any(what, match, timeout = WAIT_MS) {
    const end = Date.now() + timeout;
    for (;;) {
      const found = (await this.log()).find(match);
      if (found) return found;
      if (Date.now() > end) {
        throw new Error(`timed out waiting for ${what}; the log: ${JSON.stringify(this.lines)}`);
      }
      await sleep(50);
    }
  }

  open(options) {
    return this.call('probe_open', 'number', ['string'], JSON.stringify(options));
  }

  state(t) {
    return this.call('probe_state', 'number', ['number'], t);
  }

  async connected(t, what) {
    await this.next(`${what} connected`, (l) => l.t === t && l.kind === 'state' &&
                                               l.state === CONNECTED);
  }

  subscribe(t, subject) {
    return this.call('probe_subscribe', 'number', ['number', 'string'], t, subject);
  }

  publish(t, subject, payload) {
    return this.call('probe_publish', null, ['number', 'string', 'string'], t, subject,
                     JSON.stringify(payload));
  }

  async request(t, subject, payload, timeoutSeconds = 5) {
    const tag = `r${Math.random().toString(36).slice(2)}`;
    await this.call('probe_request', null, ['number', 'string', 'string', 'number', 'string'], t,
                    subject, JSON.stringify(payload), timeoutSeconds, tag);
    return this.any(`the reply ${tag} on ${subject}`, (l) => l.kind === 'reply' && l.tag === tag,
                    (timeoutSeconds + 5) * 1000);
  }

  async error(t, pattern) {
    return this.any(`an error like ${pattern}`,
                    (l) => l.t === t && l.kind === 'error' && pattern.test(l.text));
  }
}

async function keys(probe) {
  console.log('the device keys');
  const user = JSON.parse(await probe.call('probe_user_key', 'string', []));
  assert.match(user.public, /^U[A-Z2-7]{55}$/);
  assert.match(user.seed, /^SU[A-Z2-7]{56}$/);
  assert.equal(await probe.call('probe_public_of', 'string', ['string'], user.seed), user.public);
  // A letter of the key itself (the last one holds padding bits as well): the checksum catches
  // every change of one letter.
  const changed = user.seed.slice(0, 10) + (user.seed[10] === 'A' ? 'B' : 'A') +
                  user.seed.slice(11);
  assert.equal(await probe.call('probe_public_of', 'string', ['string'], changed), '',
               'a seed with a wrong checksum reads');
  const signature = await probe.call('probe_sign', 'string', ['string', 'string'], user.seed,
                                     'nonce');
  const verify = (key, message, sig) =>
      probe.call('probe_verify', 'number', ['string', 'string', 'string'], key, message, sig);
  assert.equal(await verify(user.public, 'nonce', signature), 1);
  assert.equal(await verify(user.public, 'nonces', signature), 0, 'a signature of another text');
  const other = JSON.parse(await probe.call('probe_user_key', 'string', []));
  assert.notEqual(other.seed, user.seed, 'two keys alike');
  assert.equal(await verify(other.public, 'nonce', signature), 0, 'a signature of another key');

  const box = await probe.call('probe_box_key', 'number', []);
  const boxPublic = await probe.call('probe_box_public', 'string', ['number'], box);
  assert.equal(Buffer.from(boxPublic, 'base64').length, 32);
  const sealed = JSON.parse(await probe.call('probe_seal', 'string', ['string', 'string'],
                                             'für dich', boxPublic));
  const open = (b, s) =>
      probe.call('probe_open_reply', 'string', ['number', 'string', 'string'], b, s.sealed, s.from);
  assert.equal(await open(box, sealed), 'für dich');
  const stranger = await probe.call('probe_box_key', 'number', []);
  assert.equal(await open(stranger, sealed), '', 'a box opened with another key');
  const bytes = Buffer.from(sealed.sealed, 'base64');
  bytes[bytes.length - 1] ^= 1;
  assert.equal(await open(box, {sealed: bytes.toString('base64'), from: sealed.from}), '',
               'a changed box opened');
  for (const [text, reads] of [['aGk=', 1], ['aGk', 0], ['aG k=', 0], ['a!k=', 0], ['', 1]]) {
    assert.equal(await probe.call('probe_base64_reads', 'number', ['string'], text), reads,
                 `base64 "${text}"`);
  }
  return {user, box, boxPublic, stranger};
}

async function main() {
  const proxy = await startCutProxy(websocket);
  const {server, address} = serve(probeDir);
  const chromium = await launchChromium();
  try {
    const page = await chromium.browser.newPage();
    page.on('console', (message) => console.log(`    page: ${message.text()}`));
    page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
    await page.goto(await address);
    await page.waitForFunction(() => Module.probeReady === true, {timeout: WAIT_MS});
    const probe = new Probe(page);
    const device = await keys(probe);
    assert.equal(await page.evaluate(() => typeof self.HomewardNats), 'undefined',
                 'the NATS client loaded before a connection asked for it');

    console.log('an anonymous client is refused');
    const anonymous = await probe.open({servers: [websocket]});
    await probe.error(anonymous, /authorization violation/i);
    assert.notEqual(await probe.state(anonymous), CONNECTED);
    await probe.call('probe_close', null, ['number'], anonymous);

    console.log('a room hosted through the lobby');
    const lobby = JSON.parse(await probe.call('probe_creds', 'string', ['string'], lobbyCreds));
    const lobbyLine = await probe.open({servers: [websocket], jwt: lobby.jwt, seed: lobby.seed,
                                        inboxPrefix: '_INBOX.lobby'});
    await probe.connected(lobbyLine, 'the lobby');
    const hosted = await probe.request(lobbyLine, 'lobby.host', {
      v: 1, kind: 'host', seats: ['person', 'computer', 'empty', 'empty'],
      names: ['Web', '', '', ''], level: 0, device: device.user.public, box: device.boxPublic,
    });
    assert.equal(hosted.error, NONE);
    const sealedReply = JSON.parse(hosted.payload);
    assert.equal(sealedReply.ok, true, hosted.payload);
    assert.equal(await probe.call('probe_open_reply', 'string', ['number', 'string', 'string'],
                                  device.stranger, sealedReply.sealed, sealedReply.from), '',
                 'the reply opened for another device');
    const grant = JSON.parse(await probe.call('probe_open_reply', 'string',
                                              ['number', 'string', 'string'], device.box,
                                              sealedReply.sealed, sealedReply.from));
    assert.equal(grant.deviceId, 'd0');
    assert.deepEqual(grant.seats, [0]);
    const code = grant.code;
    const other = code === 'ACDEFG' ? 'ACDEFH' : 'ACDEFG';

    console.log(`room ${code}: request and reply under the room's inbox, through the relay`);
    const room = await probe.open({servers: [proxy.url], jwt: grant.jwt, seed: device.user.seed,
                                   inboxPrefix: `_INBOX.${code}.d0`});
    await probe.connected(room, 'the room');
    await probe.subscribe(room, `room.${code}.ev`);
    const synced = await probe.request(room, `room.${code}.sync.d0`,
                                       {v: 1, kind: 'sync', after: 0});
    assert.equal(synced.error, NONE);
    const events = JSON.parse(synced.payload).events;
    assert.equal(events[0].n, 1);
    assert.equal(events[0].kind, 'lobby');

    console.log('the server refuses another room, another seat and the lobby');
    await probe.subscribe(room, `room.${other}.ev`);
    await probe.error(room, new RegExp(`permissions violation for subscription to "room\\.${other}\\.ev"`, 'i'));
    await probe.publish(room, `room.${other}.act.0`, {v: 1, kind: 'throw', after: 1});
    await probe.error(room, new RegExp(`permissions violation for publish to "room\\.${other}\\.act\\.0"`, 'i'));
    await probe.publish(room, `room.${code}.act.1`, {v: 1, kind: 'throw', after: 1});
    await probe.error(room, new RegExp(`permissions violation for publish to "room\\.${code}\\.act\\.1"`, 'i'));
    const refused = await probe.request(room, 'lobby.host', {v: 1, kind: 'host'}, 2);
    assert.equal(refused.error, TIMEOUT, 'a request the server refuses');
    await probe.error(room, /permissions violation for publish to "lobby\.host"/i);
    assert.equal(await probe.state(room), CONNECTED, 'the refusals cost the connection');

    console.log('a cut connection comes back by itself');
    assert.ok(proxy.cut() >= 1, 'the room did not pass through the relay');
    await probe.next('the room reconnecting', (l) => l.t === room && l.kind === 'state' &&
                                                     l.state === RECONNECTING);
    await probe.connected(room, 'the room again');
    await probe.publish(room, `room.${code}.ctl`, {v: 1, kind: 'start', after: 1});
    const started = await probe.next('the started event', (l) => l.t === room &&
                                         l.kind === 'message' && /"kind":"started"/.test(l.payload));
    assert.equal(started.subject, `room.${code}.ev`);
    assert.equal(JSON.parse(started.payload).n, 2);
    await probe.publish(room, `room.${code}.act.0`, {v: 1, kind: 'throw', after: 2});
    const thrown = JSON.parse((await probe.next('the thrown event', (l) => l.t === room &&
        l.kind === 'message' && /"kind":"thrown"/.test(l.payload))).payload);
    assert.equal(thrown.n, 3);
    assert.equal(thrown.seat, 0);
    assert.ok(await probe.call('probe_wakes', 'number', ['number'], room) > 0);

    console.log('a closed transport hands over nothing more');
    await probe.publish(room, `room.${code}.ctl`, {v: 1, kind: 'close', after: 3});
    await probe.call('probe_close', null, ['number'], room);
    const count = (await probe.log()).length;
    await sleep(1000);
    const after = (await probe.log()).slice(count).filter((l) => l.t === room);
    assert.deepEqual(after, [], 'lines after the close');
    await probe.call('probe_close', null, ['number'], lobbyLine);
    console.log('web.online.transport: passed');
  } finally {
    await chromium.close();
    await stopServer(server);
    await proxy.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
