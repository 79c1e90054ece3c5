// Two devices play one online room to its end in the browser build, in headless Chromium against
// a real server set: each page is its own browser context (its own store, as two phones have), the
// game's online.json points both at the set, and everything before the match is tapped as a
// player taps it. The host opens the online screen from the main menu, makes a room and taps the
// share line, which copies the room's link; the friend opens that link, lands on the join page
// with the code and joins; the host starts. From then on the page's test hooks play each device's
// seat as fast as a person could tap, on a clock that runs ahead of real time. In the middle of
// the match the friend's page is reloaded: it comes back to the room from its store and catches
// up. At the end both boards agree, every event was applied once on each, and neither store keeps
// the room; a link opened into the host's running page then opens its join page.
//
// Usage: node match_test.mjs DIST_DIR SERVERS_DIR SHOT_DIR
// SERVERS_DIR holds a server set that tools/online/servers.py started; the screenshots of the
// room's page, the friend's join page and both boards at the end land in SHOT_DIR.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, serve, stopServer} from '../browser.mjs';
import {storeHolds, storeInIndexedDB, storeInPage} from '../store.mjs';

const [distDir, serversDir, shotDir] = process.argv.slice(2);
if (!distDir || !serversDir || !shotDir) {
  console.error('usage: node match_test.mjs DIST_DIR SERVERS_DIR SHOT_DIR');
  process.exit(2);
}

// What the test taps, in layout units of the reference canvas (origin at its centre, y up), as
// assets/layouts/main_menu.xml and online.xml place it.
const CANVAS = {w: 720, h: 1280};
const MENU_ONLINE = {x: 286, y: 572};
const HOST = {x: 0, y: 100};
const CREATE = {x: 0, y: -400};
const SHARE = {x: 0, y: 66};
const START = {x: 0, y: -470};
const JOIN = {x: 0, y: -240};
const VIEWPORT = {width: 540, height: 960};

const WAIT_MS = 30000;
// The boards' clocks run this many times as fast as real time: a room of two seats lasts about
// five minutes at the pace a person plays it.
const SPEED = 4;
const MATCH_MS = 300000;
// The winner's window comes a moment after the last move.
const WINNER_MS = 3000;
// The friend's page is reloaded once the room has come this far.
const RELOAD_AFTER_EVENTS = 40;
const ROOM_KEYS = ['onlineRoom', 'onlineDevice', 'onlineSeats', 'onlineJwt', 'onlineSeed',
                   'onlineLastEvent'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const began = Date.now();
const note = (line) => console.log(`  ${((Date.now() - began) / 1000).toFixed(1)} s: ${line}`);

// One device: a page of the game in a browser context of its own.
class Device {
  constructor(name, context, page) {
    this.name = name;
    this.context = context;
    this.page = page;
    page.on('console', (message) => {
      const text = message.text();
      if (/^homeward|online:/.test(text)) console.log(`    ${name}: ${text}`);
    });
    page.on('pageerror', (error) => console.log(`    ${name}: page error: ${error.message}`));
  }

  static async open(name, context, url) {
    const page = await context.newPage();
    await page.setViewport(VIEWPORT);
    // The page's test hooks, on this load and every reload.
    await page.evaluateOnNewDocument((speed) => {
      self.homewardTestHooks = true;
      self.homewardTestSpeed = speed;
    }, SPEED);
    const device = new Device(name, context, page);
    await device.load(() => page.goto(url));
    return device;
  }

  async load(navigate) {
    await navigate();
    await this.page.waitForFunction(
        () => performance.getEntriesByName('homeward-first-frame').length > 0,
        {timeout: WAIT_MS});
  }

  // The screens' state as the next frame dumps it.
  async state() {
    await this.page.evaluate(() => {
      self.homewardState = null;
      self.homewardStateAsked = true;
      // A page with nothing to change sleeps: the question wakes it for one frame.
      Module._homeward_wake();
    });
    await this.page.waitForFunction(() => self.homewardState !== null, {timeout: WAIT_MS});
    return this.page.evaluate(() => self.homewardState);
  }

  async until(what, check, timeout = WAIT_MS) {
    note(`${this.name}: until ${what}`);
    const end = Date.now() + timeout;
    let state;
    for (;;) {
      state = await this.state();
      if (check(state)) return state;
      if (Date.now() > end) {
        throw new Error(`${this.name}: timed out waiting until ${what}; last state: ` +
                        JSON.stringify({online: state.online, room: state.game?.room}));
      }
      await sleep(200);
    }
  }

  // A tap of the mouse on a layout point, with the canvas letterboxed into the viewport.
  async tap({x, y}) {
    const {width, height} = VIEWPORT;
    const scale = Math.min(width / CANVAS.w, height / CANVAS.h);
    const left = (width - CANVAS.w * scale) / 2;
    const top = (height - CANVAS.h * scale) / 2;
    await this.page.mouse.click(left + (x + CANVAS.w / 2) * scale, top + (CANVAS.h / 2 - y) * scale);
  }

  // Taps until `done` holds: a tap that came before the screen took taps (its entrance still
  // playing) is tapped again, as long as `untouched` says that no tap took.
  async tapUntil(what, point, done, untouched, timeout = WAIT_MS) {
    note(`${this.name}: tap until ${what}`);
    const end = Date.now() + timeout;
    for (;;) {
      await this.tap(point);
      const again = Date.now() + 1500;
      let state;
      do {
        await sleep(100);
        state = await this.state();
        if (done(state)) return state;
      } while (Date.now() < again || !untouched(state));
      if (Date.now() > end) {
        throw new Error(`${this.name}: timed out tapping until ${what}; last state: ` +
                        JSON.stringify(state));
      }
    }
  }

  async shoot(name) {
    await this.page.screenshot({path: path.join(shotDir, `${name}.png`)});
  }

  // What the game's store holds now, by key.
  async store() {
    return storeHolds(await storeInPage(this.page));
  }

  // What IndexedDB holds of the store, once it keeps the room with at least `events` applied.
  async keptRoom(events) {
    note(`${this.name}: until IndexedDB keeps the room`);
    const end = Date.now() + WAIT_MS;
    for (;;) {
      const held = storeHolds(await storeInIndexedDB(this.page));
      if (Number(held.onlineLastEvent) >= events) return held;
      if (Date.now() > end) throw new Error(`${this.name}: IndexedDB does not keep the room`);
      await sleep(200);
    }
  }
}

const room = (state) => state.game?.room;

async function main() {
  fs.mkdirSync(shotDir, {recursive: true});
  const servers = JSON.parse(fs.readFileSync(path.join(serversDir, 'servers.json'), 'utf8'));
  const lobby = fs.readFileSync(path.join(servers.keys, 'lobby.creds'), 'utf8');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'homeward-online-match-'));
  const online = path.join(scratch, 'online.json');
  fs.writeFileSync(online, JSON.stringify({websocket: servers.websocket[0], lobby}));
  const {server: serving, address} = serve(distDir, ['--online', online]);
  const chromium = await launchChromium();
  try {
    const base = await address;
    const hostContext = await chromium.browser.createBrowserContext();
    const friendContext = await chromium.browser.createBrowserContext();

    console.log('the host makes a room from the main menu');
    const host = await Device.open('host', hostContext, base);
    await host.tapUntil('the online screen', MENU_ONLINE, (s) => s.online?.page === 'choice',
                        (s) => s.screen === 0);
    await host.tapUntil('the host page', HOST, (s) => s.online.page === 'host',
                        (s) => s.online.page === 'choice');
    const made = await host.tapUntil('the room', CREATE,
                                     (s) => s.online.page === 'room' &&
                                            /^[A-Z0-9]{6}$/.test(s.online.code),
                                     (s) => s.online.stage === 'idle');
    const code = made.online.code;
    assert.equal(made.online.linkShared, false, 'the link went before a tap');
    await host.shoot('online_room_web');

    console.log('the share line copies the room\'s link');
    await hostContext.overridePermissions(new URL(base).origin,
                                          ['clipboard-read', 'clipboard-write',
                                           'clipboard-sanitized-write']);
    await host.page.bringToFront();
    await host.tapUntil('the link copied', SHARE, (s) => s.online.linkShared === true,
                        () => true);
    const link = await host.page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${base}#join=${code}`);

    console.log('the friend opens the link on a device of their own and joins');
    const friend = await Device.open('friend', friendContext, link);
    await friend.until('the join page', (s) => s.online?.page === 'join');
    assert.equal(await friend.page.evaluate(() => location.hash), '', 'the code stayed');
    await friend.shoot('online_join_web');
    const joined = await friend.tapUntil('in the room', JOIN,
                                         (s) => s.online.page === 'room' &&
                                                s.online.code === code,
                                         (s) => s.online.stage === 'idle');
    assert.equal(joined.online.host, false);
    assert.deepEqual(joined.online.seats, [1]);
    await host.until('the friend in the lobby', (s) => s.online.events >= 2);

    console.log('the host starts; both boards open');
    await host.page.bringToFront();
    await host.tapUntil('the match', START, (s) => room(s) !== undefined,
                        (s) => s.online?.page === 'room' && s.online.events === 2);
    for (const device of [host, friend]) {
      await device.until('the room\'s board', (s) => room(s) !== undefined);
    }

    console.log('the friend\'s page is reloaded in the middle of the match');
    const before = room(await friend.until(`${RELOAD_AFTER_EVENTS} events`,
                                          (s) => room(s)?.applied >= RELOAD_AFTER_EVENTS,
                                          MATCH_MS));
    // What the reload comes back from: the room as IndexedDB keeps it, not only the page.
    const kept = await friend.keptRoom(before.applied);
    assert.equal(kept.onlineRoom, code);
    assert.equal(kept.onlineSeats, '1');
    assert.ok(ROOM_KEYS.every((key) => key in kept), 'the store lacks part of the room');
    await friend.load(() => friend.page.reload());
    const back = room(await friend.until('back on the room\'s board', (s) => room(s) !== undefined));
    assert.equal(back.code, code);
    assert.ok(back.applied >= before.applied, 'the reloaded page went back in the room');
    await friend.until('caught up and on', (s) => room(s)?.applied > before.applied);

    console.log('both play to the end');
    const ends = [];
    for (const device of [host, friend]) {
      ends.push(await device.until('the match won', (s) => s.game?.finished === true, MATCH_MS));
    }
    const [hostEnd, friendEnd] = ends;
    assert.deepEqual(hostEnd.game.tokens, friendEnd.game.tokens);
    assert.deepEqual(hostEnd.game.finishedTokenCount, friendEnd.game.finishedTokenCount);
    assert.ok(hostEnd.game.finishedTokenCount.some((count) => count === 4), 'nobody won');
    for (const end of ends) {
      const seen = room(end);
      assert.equal(seen.applied, seen.events, 'an event was left out');
      assert.equal(seen.applied, room(hostEnd).applied, 'the boards stopped at other events');
    }
    await sleep(WINNER_MS);
    await host.shoot('online_end_host_web');
    await friend.shoot('online_end_friend_web');

    console.log('neither store keeps the room');
    for (const device of [host, friend]) {
      note(`${device.name}: until the room is gone from its store`);
      const end = Date.now() + WAIT_MS;
      let held = await device.store();
      while (ROOM_KEYS.some((key) => key in held) && Date.now() < end) {
        await sleep(200);
        held = await device.store();
      }
      assert.deepEqual(ROOM_KEYS.filter((key) => key in held), [], device.name);
    }
    console.log('a link opened into the running page, over the board, opens its join page');
    await host.page.evaluate(() => {
      location.hash = '#join=ACD346';
    });
    await host.until('the join page', (s) => s.online?.page === 'join' && s.online.stage === 'over');
    assert.equal(await host.page.evaluate(() => location.hash), '', 'the code stayed');
    console.log('web.online.match: passed');
  } finally {
    await chromium.close();
    await stopServer(serving);
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
