// The browser build end to end, in Debian's headless Chromium driven by puppeteer-core: the page
// is served from build/web/dist on 127.0.0.1 at a free port, and looked at and tapped as a
// player would, on a desktop-sized window and on a phone-sized one at three device pixels per
// CSS pixel with touch.
//
// Usage: node e2e_test.mjs DIST_DIR SCREENSHOT_DIR
// The screenshots of a phone in portrait and of a desktop in landscape land in SCREENSHOT_DIR.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, serve, stopServer} from './browser.mjs';
import {
  blackShare, brightness, changedShare, colouredBox, decodePng, distinctColours, inkShare,
} from './png.mjs';
import {
  oldLayoutStore, replaceStore, settingsStore, STORE_FOLDER, storeHolds, storeInIndexedDB,
  storeInPage,
} from './store.mjs';

const [distDir, shotDir] = process.argv.slice(2);
if (!distDir || !shotDir) {
  console.error('usage: node e2e_test.mjs DIST_DIR SCREENSHOT_DIR');
  process.exit(2);
}

// What the test looks at and taps, in layout units of the reference canvas (origin at its
// centre, y up). When the screens change, this block is what changes with them.
const CANVAS = {w: 720, h: 1280};
const PLAY = {x: 0, y: -370, w: 420, h: 110};
const CONTINUE = {x: 0, y: -310, w: 420, h: 110};
const NEW_GAME = {x: 0, y: -440, w: 420, h: 110};
const NAME_FIELD = {x: 92, y: 294, w: 420, h: 104};  // seat 1's
const SECOND_NAME_FIELD = {x: 92, y: 146, w: 420, h: 104};
const NAME_LIMIT = 12;
const NAME_NOTICE = {x: 92, y: 218, w: 400, h: 30};  // under seat 1's field, for a moment
const SETTINGS = {x: 280, y: -570, w: 116, h: 116};
const NAME_NOTICE_MS = 2000;
const STORE_NOTICE = {x: -70, y: -610, w: 560, h: 56};  // the line that says nothing is kept
const BOARD = {x: 0, y: 0, w: 660, h: 660};
const P1_DICE = {x: -190, y: -515, w: 104, h: 104};
const P1_PANEL = {x: -190, y: -400, w: 300, h: 84};  // with the seat's name
const OTHER_DICE = [{x: -190, y: 515, w: 104, h: 104}, {x: 190, y: 515, w: 104, h: 104},
                    {x: 190, y: -515, w: 104, h: 104}];
const P1_YARD = [{x: -253, y: -143}, {x: -143, y: -143}, {x: -253, y: -253}, {x: -143, y: -253}];
const P1_START = {x: -44, y: -264, w: 44, h: 44};  // the field a token comes out of the yard on
// Round around a token in the yard: its own colour and the white of the yard's plate.
const TOKEN_SURROUNDS = 72;
const WHOLE = {x: 0, y: 0, w: CANVAS.w, h: CANVAS.h};
const UNSUPPORTED = 'This browser cannot run Homeward: the game needs WebAssembly and WebGL. ' +
    'Please open this page in an up-to-date browser.';
// A page of another site that the player came from.
const BEFORE = 'data:text/html,<title>before</title><p>before';
const CLOSED = 'The game is closed.';
const ELSEWHERE = 'Homeward is open in another tab.';
const PLAY_HERE = 'Play here';

// A drawn screen has gradients and anti-aliased edges: many more colours than a blank page.
const MIN_DISTINCT_COLOURS = 200;
const MIN_NEW_SCREEN_SHARE = 0.5;
const MIN_TEXT_CHANGE_SHARE = 0.01;
// A few letters of a name in dark ink cover this much of its field at least.
const MIN_NAME_INK = 0.01;
const MAX_OVERLAY_BRIGHTNESS = 0.75;
// Blinking dice and the odd glint aside, a resumed board is the board that was left.
const MAX_RESUMED_BOARD_CHANGE = 0.03;
// A breathing plate caught a frame off the breath it was left at; another name is far more.
const MAX_LIT_PLATE_CHANGE = 0.01;
const WAIT_MS = 20000;
const MATCH_MS = 150000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const began = Date.now();

async function waitUntil(what, probe, timeout = WAIT_MS, every = 150) {
  console.log(`  ${((Date.now() - began) / 1000).toFixed(1)} s: until ${what}`);
  const end = Date.now() + timeout;
  const late = () => new Error(`timed out waiting until ${what}`);
  for (;;) {
    // A probe that never answers (a promise the page never settles) runs out of time as well.
    let timer;
    const expired = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(late()), Math.max(0, end - Date.now()) + 1000);
    });
    const value = await Promise.race([probe(), expired]).finally(() => clearTimeout(timer));
    if (value) return value;
    if (Date.now() > end) throw late();
    await sleep(every);
  }
}

// One page of the game with its console kept, seen through its viewport.
class GamePage {
  constructor(page, viewport) {
    this.page = page;
    this.viewport = viewport;
    this.console = [];
    // The game's own lines about its problems are few: they are shown as they come, for a
    // look when a check fails.
    page.on('console', (message) => {
      this.console.push(message.text());
      if (message.text().startsWith('homeward:')) console.log(`    page: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.console.push(`page error: ${error.message}`));
  }

  // `beforeLoad` runs in every document the page loads, before its own scripts, given `args`.
  static async open(context, url, viewport, beforeLoad, ...args) {
    const page = await context.newPage();
    await page.setViewport(viewport);
    const game = new GamePage(page, viewport);
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, ...args);
    await page.goto(url);
    return game;
  }

  // CSS pixels of a layout point, with the canvas letterboxed into the viewport.
  point(x, y) {
    const {width, height} = this.viewport;
    const scale = Math.min(width / CANVAS.w, height / CANVAS.h);
    const left = (width - CANVAS.w * scale) / 2;
    const top = (height - CANVAS.h * scale) / 2;
    return {x: left + (x + CANVAS.w / 2) * scale, y: top + (CANVAS.h / 2 - y) * scale};
  }

  // A layout rectangle in screenshot pixels.
  rect(thing) {
    const ratio = this.viewport.deviceScaleFactor || 1;
    const a = this.point(thing.x - thing.w / 2, thing.y + thing.h / 2);
    const b = this.point(thing.x + thing.w / 2, thing.y - thing.h / 2);
    return {x0: a.x * ratio, y0: a.y * ratio, x1: b.x * ratio, y1: b.y * ratio};
  }

  async shot(file) {
    const png = await this.page.screenshot(file ? {path: file} : {});
    return decodePng(Buffer.from(png));
  }

  async tap(thing) {
    const {x, y} = this.point(thing.x, thing.y);
    if (this.viewport.hasTouch) {
      await this.page.touchscreen.tap(x, y);
    } else {
      await this.page.mouse.click(x, y);
    }
  }

  async firstFrame() {
    await this.page.waitForFunction(
        () => performance.getEntriesByName('homeward-first-frame').length > 0,
        {timeout: WAIT_MS});
  }

  // The screen once it has drawn and stopped changing in `thing` (the whole canvas by default).
  async settled(what, thing = WHOLE, quietMs = 600) {
    return waitUntil(what, async () => {
      const first = await this.shot();
      if (distinctColours(first, this.rect(WHOLE), 3) < MIN_DISTINCT_COLOURS) return null;
      await sleep(quietMs);
      const again = await this.shot();
      return changedShare(first, again, this.rect(thing)) === 0 ? again : null;
    });
  }

  async changed(what, before, thing, share, step = 2) {
    return waitUntil(what, async () => {
      const now = await this.shot();
      return changedShare(before, now, this.rect(thing), step) >= share ? now : null;
    });
  }

  async entryFocused() {
    return this.page.evaluate(() => document.activeElement === document.getElementById('entry'));
  }

  async logged(fragment) {
    return waitUntil(`the log says "${fragment}"`,
                     async () => this.console.some((line) => line.includes(fragment)));
  }
}

// Opens the menu's first name field, types, and checks what a player sees: the phone's keyboard
// target takes the focus inside the tap, the text shows in place of the field's hint, the length
// limit holds, Enter ends it.
async function typeName(game) {
  const before = await game.settled('the menu is drawn', NAME_FIELD);
  await game.tap(NAME_FIELD);
  await waitUntil('the hidden input takes the focus', () => game.entryFocused(), 3000);
  await sleep(200);
  const hint = await game.page.evaluate(() => document.getElementById('entry').value);
  if (hint !== '') throw new Error(`the field's default name is "${hint}", not a hint`);
  await game.page.keyboard.type('Ann', {delay: 40});
  await game.changed('the typed name shows in the field', before, NAME_FIELD,
                     MIN_TEXT_CHANGE_SHARE);
  await game.page.keyboard.type('abcdefghijklmnopqrstuvwxyz', {delay: 10});
  const kept = await waitUntil('the field keeps its length limit', async () => {
    const value = await game.page.evaluate(() => document.getElementById('entry').value);
    return [...value].length === NAME_LIMIT ? value : null;
  });
  if (!kept.startsWith('Ann')) throw new Error(`the field holds "${kept}"`);
  await game.page.keyboard.press('Enter');
  await waitUntil('Enter ends the typing', async () => !(await game.entryFocused()), 3000);
  return kept;
}

// The page's bundled fonts hold Latin and Cyrillic alone: a name in another script is drawn by
// the browser's own text engine, and shows in the field as it was typed. A tap on a field with a
// name of the player's own selects it whole, so that the next letter replaces it.
async function checkNamesInAnyScript(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960});
  await game.firstFrame();
  const menu = await game.settled('the menu is drawn');
  const fields = [[NAME_FIELD, 'Ελένη'], [SECOND_NAME_FIELD, '王小明']];
  for (const [field, name] of fields) {
    if (inkShare(menu, game.rect(field)) > 0) throw new Error('a hint drawn as dark as a name');
    await game.tap(field);
    await waitUntil('the hidden input takes the focus', () => game.entryFocused(), 3000);
    await sleep(200);
    await game.page.keyboard.type(name, {delay: 40});
    await waitUntil(`the field keeps "${name}"`, async () => {
      await sleep(200);
      return (await game.page.evaluate(() => document.getElementById('entry').value)) === name;
    });
    await waitUntil(`"${name}" is drawn in its field`,
                    async () => inkShare(await game.shot(), game.rect(field)) > MIN_NAME_INK);
    await game.page.keyboard.press('Enter');
    await waitUntil('Enter ends the typing', async () => !(await game.entryFocused()), 3000);
  }
  // For a look: both names as the browser drew them.
  await game.settled('the menu settles with both names', NAME_FIELD);
  await game.shot(path.join(shotDir, 'web_names.png'));

  await game.tap(NAME_FIELD);
  await waitUntil('the hidden input takes the focus', () => game.entryFocused(), 3000);
  await waitUntil('the hidden input holds the first name', async () =>
      (await game.page.evaluate(() => document.getElementById('entry').value)) === fields[0][1]);
  const selection = await game.page.evaluate(() => {
    const entry = document.getElementById('entry');
    return [entry.selectionStart, entry.selectionEnd, entry.value.length];
  });
  if (selection[0] !== 0 || selection[1] !== selection[2]) {
    throw new Error(`a tap on the name selects ${selection[0]} to ${selection[1]} of ${selection[2]}`);
  }
  await game.page.keyboard.type('Zoë', {delay: 40});
  await waitUntil('the next letters replace the name', async () =>
      (await game.page.evaluate(() => document.getElementById('entry').value)) === 'Zoë');
  await game.page.keyboard.press('Enter');
  await game.page.close();
}

async function checkUnsupported(context, url) {
  const withoutWasm = await GamePage.open(context, url, {width: 540, height: 960}, () => {
    delete window.WebAssembly;
  });
  const withoutWebgl = await GamePage.open(context, url, {width: 540, height: 960}, () => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return /webgl/.test(type) ? null : original.call(this, type, ...rest);
    };
  });
  for (const game of [withoutWasm, withoutWebgl]) {
    const text = await game.page.$eval('#message-text', (element) => element.textContent);
    const canvasHidden = await game.page.$eval('#canvas', (element) => element.hidden);
    if (text !== UNSUPPORTED || !canvasHidden) {
      throw new Error(`a browser without WebAssembly or WebGL sees "${text}"`);
    }
    await game.page.close();
  }
}

// Private mode and the like: the browser refuses IndexedDB, and the game still runs, on a store
// in memory, saying so in its notice line.
async function checkRefusedStore(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960}, () => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('The user denied permission to access the database.',
                             'SecurityError');
    };
  });
  await game.firstFrame();
  await game.logged('settings will not be kept');
  const refused = await game.settled('the menu is drawn on a store in memory');
  // The same menu on a store the browser keeps shows no notice where this one says so; one tab
  // at a time plays.
  await game.page.close();
  const kept = await GamePage.open(context, url, {width: 540, height: 960});
  await kept.firstFrame();
  const normal = await kept.settled('the menu is drawn on a kept store');
  if (changedShare(normal, refused, game.rect(STORE_NOTICE)) < 0.2) {
    throw new Error('the menu does not say that nothing will be kept');
  }
  await kept.page.close();
}

// A store file that is not ours is moved aside and a fresh one started, as on the desktop.
async function checkDamagedStore(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960});
  await game.firstFrame();
  const words = Buffer.from('this is no database, just some words '.repeat(200));
  await replaceStore(game.page, {'prefs.sqlite3': words});
  await game.page.reload();
  await game.firstFrame();
  await game.logged('and started a fresh one');
  const names = await game.page.evaluate((folder) => FS.readdir(folder), STORE_FOLDER);
  if (!names.some((name) => name.startsWith('prefs.sqlite3.broken-'))) {
    throw new Error(`no file was moved aside: ${names.join(', ')}`);
  }
  await game.settled('the menu is drawn on a fresh store');
  await game.page.close();
}

// The keys whose values differ between two listings of a store (or are missing from `actual`).
function differences(expected, actual) {
  return Object.keys(expected).filter((key) => actual[key] !== expected[key]);
}

// Installed before the page loads. Once the test sets homewardSavesToReload to n, the n-th copy
// of the store that the game asks for from then on, counting those that hold a saved match, is
// followed by a reload in that same turn, the tightest a player can manage; the store's files as
// they stood then are kept for the reloaded page to be checked against. (A fresh store's first
// copies in a match can hold a setting alone: the first match's hint, written at the first
// throw.) The store's file holds the key's name once a match was saved in it.
function reloadRightAfterSave(folder) {
  const holdsMatch = () => new TextDecoder('latin1')
      .decode(FS.readFile(`${folder}/prefs.sqlite3`)).includes('diceSave');
  const hook = setInterval(() => {
    if (!window.Module || !Module.homewardFlushStore) return;
    clearInterval(hook);
    const flush = Module.homewardFlushStore;
    Module.homewardFlushStore = () => {
      flush();
      if (!window.homewardSavesToReload || !holdsMatch() ||
          --window.homewardSavesToReload > 0) {
        return;
      }
      const files = {};
      for (const name of FS.readdir(folder)) {
        if (!name.startsWith('prefs.sqlite3')) continue;
        let text = '';
        for (const byte of FS.readFile(`${folder}/${name}`)) text += String.fromCharCode(byte);
        files[name] = btoa(text);
      }
      sessionStorage.setItem('homeward-saved', JSON.stringify(files));
      location.reload();
    };
  }, 0);
}

// A save survives a reload that comes in the very moment the game saved it, round after round,
// each in a browser profile of its own: at the first save of a new match (which holds the whole
// match), the second or the third. HOMEWARD_E2E_SAVE_ROUNDS sets how many rounds.
async function checkReloadRightAfterSave(context, url) {
  const rounds = Number(process.env.HOMEWARD_E2E_SAVE_ROUNDS || 12);
  for (let round = 1; round <= rounds; ++round) {
    const own = await context.browser().createBrowserContext();
    try {
      const game = await GamePage.open(own, url, {width: 540, height: 960}, reloadRightAfterSave,
                                       STORE_FOLDER);
      await game.firstFrame();
      const menu = await game.settled('the menu is drawn');
      await game.tap(PLAY);
      await game.changed('a tap on Play brings the match screen', menu, WHOLE,
                         MIN_NEW_SCREEN_SHARE, 4);
      const saves = 1 + (round - 1) % 3;
      await game.page.evaluate((n) => {
        window.homewardSavesToReload = n;
      }, saves);
      const reloaded = game.page.waitForNavigation({timeout: MATCH_MS});
      let gone = false;
      reloaded.then(() => (gone = true), () => (gone = true));
      console.log(`  round ${round}: the first seat plays until the game has saved ${saves} times`);
      // A six waits for a token to be tapped out of the yard before the game saves, and the
      // throw after it for the token on its first field (or another from the yard).
      const taps = [P1_DICE, ...P1_YARD.map((token) => ({...token, w: 44, h: 44})), P1_START];
      for (let tap = 0; !gone; ++tap) {
        const thing = taps[tap % taps.length];
        await game.tap(thing).catch(() => {});
        await sleep(thing === P1_DICE ? 1200 : 150);
      }
      await reloaded;
      await game.firstFrame();
      const saved =
          JSON.parse(await game.page.evaluate(() => sessionStorage.getItem('homeward-saved')));
      const expected = storeHolds(Object.fromEntries(
          Object.entries(saved).map(([name, base64]) => [name, Buffer.from(base64, 'base64')])));
      if (!('diceSave' in expected)) throw new Error(`round ${round}: the game saved no match`);
      const lost = differences(expected, storeHolds(await storeInIndexedDB(game.page)));
      if (lost.length) {
        throw new Error(`round ${round}: the reload right after the save lost ${lost.join(', ')}`);
      }
    } catch (error) {
      const pages = await own.pages();
      const file = path.join(shotDir, `failed-save-${round}.png`);
      if (pages.length) await pages[0].screenshot({path: file});
      throw error;
    } finally {
      await own.close();
    }
  }
  console.log(`  ${rounds} reloads right after a save, none lost`);
}

// A player's store kept by a build that used a write-ahead log, with every commit still in the
// log, opens with all its data; the reload after that leaves IndexedDB holding the store's file
// with everything in it, and the copy of its entries, but no log or index.
async function checkOldLayoutStore(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960});
  await game.firstFrame();
  const fresh = await game.settled('the menu is drawn on a fresh store');
  const {files, held} = oldLayoutStore();
  await replaceStore(game.page, files);
  for (const visit of ['first', 'second']) {
    await game.page.reload();
    await game.firstFrame();
    const offered = await game.settled(`the menu is drawn on the earlier store, ${visit} visit`);
    if (changedShare(fresh, offered, game.rect(NEW_GAME)) < 0.3) {
      throw new Error(`on the ${visit} visit the menu does not offer the earlier store's match`);
    }
  }
  const kept = await storeInIndexedDB(game.page);
  if (Object.keys(kept).sort().join() !== 'prefs.sqlite3,prefs.sqlite3.copy') {
    throw new Error(`IndexedDB holds ${Object.keys(kept).join(', ')}`);
  }
  const lost = differences(held, storeHolds(kept));
  if (lost.length) throw new Error(`the earlier store lost ${lost.join(', ')}`);
  await game.page.close();
}

// The store's copy in IndexedDB, seen through a file of its own in the store's folder: a change
// made in the very millisecond of the copy before it is copied as well, and so is a change that
// no commit copied, once the tab is hidden behind another, or goes.
async function checkStoreCopies(context, url) {
  const viewport = {width: 540, height: 960};
  const probe = `${STORE_FOLDER}/probe`;
  const keeps = (game, text) => async () => {
    const kept = (await storeInIndexedDB(game.page)).probe;
    return kept !== undefined && kept.toString() === text;
  };
  const game = await GamePage.open(context, url, viewport);
  await game.firstFrame();
  await game.settled('the menu is drawn');
  // The file's time stamp and the copy's moment are the same millisecond for both writes.
  await game.page.evaluate((file) => {
    const now = Date.now();
    const clock = Date.now;
    Date.now = () => now;
    try {
      FS.writeFile(file, 'one');
      Module.homewardFlushStore();
      FS.writeFile(file, 'two');
      Module.homewardFlushStore();
    } finally {
      Date.now = clock;
    }
  }, probe);
  await waitUntil('IndexedDB holds the change made in the millisecond of the copy before it',
                  keeps(game, 'two'), 5000);

  await game.page.evaluate((file) => FS.writeFile(file, 'hidden'), probe);
  const other = await context.newPage();
  await waitUntil('another tab in front hides the game',
                  () => game.page.evaluate(() => document.visibilityState === 'hidden'));
  await waitUntil('IndexedDB holds what changed before the tab was hidden', keeps(game, 'hidden'),
                  5000);
  await other.close();
  await game.page.bringToFront();

  // Some browsers only say that the page goes, not that it is hidden first.
  await game.page.evaluate((file) => {
    FS.writeFile(file, 'leaving');
    window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));
  }, probe);
  await waitUntil('IndexedDB holds what changed before the page went', keeps(game, 'leaving'), 5000);

  await game.page.evaluate((file) => FS.writeFile(file, 'closed'), probe);
  await game.page.close();
  const next = await GamePage.open(context, url, viewport);
  await next.firstFrame();
  await waitUntil('IndexedDB holds what changed before the tab was closed', keeps(next, 'closed'),
                  5000);
  await next.page.close();
}

// What the page shows in place of the canvas, with the name of its button; null while the canvas
// shows.
async function pageNotice(game) {
  return game.page.evaluate(() => {
    const message = document.getElementById('message');
    if (message.hidden || !document.getElementById('canvas').hidden) return null;
    const button = message.querySelector('button');
    return {text: document.getElementById('message-text').textContent,
            button: button ? button.textContent : null};
  });
}

async function saysOpenElsewhere(game, what) {
  await waitUntil(what, async () => {
    const notice = await pageNotice(game);
    return notice !== null && notice.text === ELSEWHERE && notice.button === PLAY_HERE;
  });
}

// Taps "Play here" in a tab brought to the front, and waits until its game has started.
async function playHere(game) {
  await game.page.bringToFront();
  const reloaded = game.page.waitForNavigation({timeout: WAIT_MS}).catch(() => null);
  await game.page.click('#message button');
  // A tab whose game has ended starts it again with the page; one that never ran it, in place.
  await Promise.race([reloaded, game.page.waitForFunction(
      () => document.querySelector('script[src="homeward.js"]') !== null, {timeout: WAIT_MS})]);
  await game.page.waitForFunction(
      () => performance.getEntriesByName('homeward-first-frame').length > 0 &&
          document.getElementById('canvas').hidden === false,
      {timeout: WAIT_MS});
}

// Two tabs of one browser on one store: the first plays; the second says that the game is open
// in another tab and starts nothing until asked to play there; then the first saves (the name
// typed on its menu too), lets go and says the same; and back again. Whatever either tab had
// saved is what the next one plays on.
async function checkTwoTabs(context, url) {
  const viewport = {width: 540, height: 960};
  const first = await GamePage.open(context, url, viewport);
  await first.firstFrame();
  const fresh = await first.settled('the first tab draws the menu');
  const name = await typeName(first);

  const second = await GamePage.open(context, url, viewport);
  await saysOpenElsewhere(second, 'the second tab says that the game is open in another');
  if (await second.page.evaluate(() => document.querySelector('script[src="homeward.js"]'))) {
    throw new Error('the second tab started the game all the same');
  }
  if (await pageNotice(first) !== null) throw new Error('the first tab stopped playing');

  await playHere(second);
  await saysOpenElsewhere(first, 'the first tab, asked to, says that the game is open in another');
  const handed = storeHolds(await storeInIndexedDB(second.page));
  if (handed.P1_Name !== name) {
    throw new Error(`the second tab plays with the first seat named "${handed.P1_Name}"`);
  }

  const menu = await second.settled('the second tab draws the menu');
  await second.tap(PLAY);
  await second.changed('a tap on Play brings the match screen', menu, WHOLE, MIN_NEW_SCREEN_SHARE,
                       4);
  const yard = P1_YARD.map((token) => ({...token, w: 44, h: 44}));
  await waitUntil('the second tab has saved a match', async () => {
    if ('diceSave' in storeHolds(await storeInPage(second.page))) return true;
    await second.tap(P1_DICE);
    await sleep(1500);
    for (const token of yard) await second.tap(token);
    return false;
  }, MATCH_MS);

  await playHere(first);
  await saysOpenElsewhere(second, 'the second tab, asked to, says that the game is open in another');
  const left = storeHolds(await storeInPage(second.page));
  const lost = differences(left, storeHolds(await storeInIndexedDB(first.page)));
  if (lost.length) throw new Error(`taking the store back lost ${lost.join(', ')}`);
  const offered = await first.settled('the first tab draws the menu again');
  if (changedShare(fresh, offered, first.rect(NEW_GAME)) < 0.3) {
    throw new Error('the first tab does not offer to continue the match the second one saved');
  }
  await second.page.close();
  await first.page.close();
}

// Installed before the page loads: counts the animation frames and timeouts the page runs.
function countCallbacks() {
  window.homewardCallbacks = {frames: 0, timeouts: 0};
  window.homewardFrameTimes = [];
  const askFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => askFrame((time) => {
    ++window.homewardCallbacks.frames;
    window.homewardFrameTimes.push(performance.now());
    callback(time);
  });
  const askTimeout = window.setTimeout.bind(window);
  window.setTimeout = (callback, ...rest) => askTimeout((...args) => {
    ++window.homewardCallbacks.timeouts;
    if (typeof callback === 'function') callback(...args);
  }, ...rest);
}

// The animation frames and timeouts the page ran in the next `ms` milliseconds.
async function callbacksIn(game, ms) {
  const count = () => game.page.evaluate(() => ({...window.homewardCallbacks}));
  const before = await count();
  await sleep(ms);
  const after = await count();
  return {frames: after.frames - before.frames, timeouts: after.timeouts - before.timeouts};
}

// A still menu asks for no frame at all, a tap wakes it, and so does the game's next deadline
// with nobody touching anything: the name field's notice goes at its time. A waiting match pulses
// at its own pace, a hidden tab runs nothing at all, and the match it paused sleeps once shown.
async function checkSleeps(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960}, countCallbacks);
  await game.firstFrame();
  await game.settled('the menu is drawn');
  const still = await callbacksIn(game, 2000);
  if (still.frames !== 0) throw new Error(`a still menu ran ${still.frames} frames in 2 s`);

  await game.tap(NAME_FIELD);
  await waitUntil('the hidden input takes the focus', () => game.entryFocused(), 3000);
  const typing = await callbacksIn(game, 1200);
  if (typing.frames < 2) throw new Error(`a tap and a blinking caret woke ${typing.frames} frames`);

  // One letter past the limit: the field says so for a moment. The quiet stretch is read
  // afterwards from the page's own clock, between Enter's last frames and the earliest moment the
  // notice can go (its time counted from before the letter past the limit was typed), so a slow
  // machine shortens the stretch instead of moving it over the notice's end.
  const pageNow = () => game.page.evaluate(() => performance.now());
  await game.page.keyboard.type('abcdefghijkl', {delay: 20});
  const beforeLimit = await pageNow();
  await game.page.keyboard.type('m');
  await game.page.keyboard.press('Enter');
  await waitUntil('Enter ends the typing', async () => !(await game.entryFocused()), 3000);
  const noticed = await game.shot();
  if (!colouredBox(noticed, game.rect(NAME_NOTICE))) throw new Error('no notice under the name');
  const quietFrom = (await pageNow()) + 300;
  const quietUntil = beforeLimit + NAME_NOTICE_MS - 100;
  await waitUntil('the notice goes at its time, untouched', async () =>
      changedShare(noticed, await game.shot(), game.rect(NAME_NOTICE)) > 0.05);
  const waiting = await game.page.evaluate(([from, until]) =>
      window.homewardFrameTimes.filter((time) => time > from && time < until).length,
      [quietFrom, quietUntil]);
  if (waiting !== 0) {
    throw new Error(`the menu ran ${waiting} frames in the ${(quietUntil - quietFrom).toFixed(0)}` +
                    ' ms while only the notice\'s time passed');
  }

  const menu = await game.settled('the menu settles');
  await game.tap(PLAY);
  await game.changed('a tap on Play brings the match screen', menu, WHOLE, MIN_NEW_SCREEN_SHARE, 4);
  await sleep(1000);
  // The dice pulses for its throw: a couple of dozen frames a second, not the display's sixty.
  const pulsing = await callbacksIn(game, 2000);
  if (pulsing.frames < 20 || pulsing.frames > 80) {
    throw new Error(`the waiting match ran ${pulsing.frames} frames in 2 s`);
  }
  const other = await context.newPage();
  await waitUntil('another tab in front hides the game',
                  () => game.page.evaluate(() => document.visibilityState === 'hidden'));
  await sleep(300);
  const hidden = await callbacksIn(game, 2000);
  if (hidden.frames !== 0 || hidden.timeouts !== 0) {
    throw new Error(`the hidden tab ran ${hidden.frames} frames and ${hidden.timeouts} timeouts`);
  }
  await other.close();
  await game.page.bringToFront();
  // The match paused when the tab lost the focus: shown again, it draws that once and sleeps.
  const shown = await callbacksIn(game, 1000);
  const paused = await callbacksIn(game, 1500);
  if (shown.frames === 0 || paused.frames !== 0) {
    throw new Error(`shown again, the paused match ran ${shown.frames} frames, then ${paused.frames}`);
  }
  await game.page.close();
}

// With the music switched off, the page stops the browser's audio a moment after the last sound,
// and a sound starts it again: a tap's click, then silence.
async function checkQuietAudio(context, url) {
  const game = await GamePage.open(context, url, {width: 540, height: 960});
  await game.firstFrame();
  await game.settled('the menu is drawn');
  await replaceStore(game.page, settingsStore({music: 0}));
  await game.page.reload();
  await game.firstFrame();
  const menu = await game.settled('the menu is drawn with the music off');
  const audio = () => game.page.evaluate(() => Module.SDL2.audioContext.state);
  await game.tap(SETTINGS);
  await game.changed('a tap on the settings button opens the settings', menu, WHOLE, 0.2, 4);
  await waitUntil('the tap starts the audio', async () => (await audio()) === 'running', 3000,
                  20);
  await waitUntil('the audio stops a moment after the click', async () =>
      (await audio()) === 'suspended', 6000);
  await game.page.close();
}

// The bounding box, in screenshot pixels, of the colour of the token in the yard at `place`.
function tokenBox(game, image, place) {
  const around = {...place, w: TOKEN_SURROUNDS, h: TOKEN_SURROUNDS};
  return colouredBox(image, game.rect(around));
}

// Every shape of page, portrait or landscape, from a phone held sideways to a tall desktop
// window, and a phone turned after its match began: the canvas is the page at its pixel ratio,
// the playing area letterboxed into it unsquashed (a token is as high as it is wide), and a tap
// on a drawn token moves that token.
async function checkShapes(context, url) {
  const phone = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const shapes = [
    ['a phone held sideways', {...phone, width: 844, height: 390}],
    ['a phone upright', {...phone, width: 390, height: 844}],
    ['a wide desktop window', {width: 1280, height: 600}],
    ['a tall desktop window', {width: 600, height: 1280}],
    ['a phone turned sideways in its match', {...phone, width: 390, height: 844},
     {...phone, width: 844, height: 390}],
  ];
  for (const [name, viewport, turned] of shapes) {
    console.log(`  ${name}: ${viewport.width}x${viewport.height}`);
    // A store of its own for each, with one token out from the start.
    const own = await context.browser().createBrowserContext();
    try {
      const game = await GamePage.open(own, url, viewport);
      await game.firstFrame();
      await game.settled('the menu is drawn');
      await replaceStore(game.page, settingsStore({oneTokenOut: 1, throwHintShown: 1}));
      await game.page.reload();
      await game.firstFrame();
      const menu = await game.settled('the menu is drawn with one token out');
      await game.tap(PLAY);
      await game.changed('a tap on Play brings the match screen', menu, WHOLE,
                         MIN_NEW_SCREEN_SHARE, 4);
      if (turned) {
        await game.settled('the match is drawn', BOARD);
        game.viewport = turned;
        await game.page.setViewport(turned);
      }
      const ratio = game.viewport.deviceScaleFactor || 1;
      const wanted = [game.viewport.width * ratio, game.viewport.height * ratio];
      await waitUntil(`the canvas draws ${wanted.join('x')} pixels`, async () => {
        const size = await game.page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
        return size[0] === wanted[0] && size[1] === wanted[1];
      });
      const match = await game.settled('the match is drawn', BOARD);
      const box = tokenBox(game, match, P1_YARD[1]);
      const round = box && Math.abs(box.width - box.height) <= Math.max(2, 0.04 * box.width);
      if (!round || box.width < 10) {
        throw new Error(`a token in the yard is drawn ${box ? `${box.width}x${box.height}` : 'nowhere'}`);
      }
      console.log(`  a token in the yard is drawn ${box.width}x${box.height} pixels`);
      await game.tap(P1_DICE);
      await waitUntil('a tap on the token out moves it', async () => {
        await game.tap(P1_START);
        const saved = storeHolds(await storeInPage(game.page));
        return String(saved.stepCount || '00').slice(0, 2) !== '00';
      });
    } finally {
      await own.close();
    }
  }
}

// A phone in portrait: a sharp canvas, the keyboard through a tap, a match by touch; then turned.
async function checkPhone(context, url) {
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const game = await GamePage.open(context, url, phone);
  await game.firstFrame();
  const buffer = await game.page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
  if (buffer[0] !== 1170 || buffer[1] !== 2532) {
    throw new Error(`the canvas draws ${buffer.join('x')} pixels on a 1170x2532 phone`);
  }
  await typeName(game);
  const menu = await game.settled('the menu settles after typing');
  await game.tap(PLAY);
  await game.changed('a tap on Play brings the match screen', menu, WHOLE, MIN_NEW_SCREEN_SHARE,
                     6);
  // The new match waits for the first seat's throw: the picture for the README.
  const match = await game.settled('the match is drawn', BOARD);
  await game.shot(path.join(shotDir, 'web_phone.png'));
  await game.tap(P1_DICE);
  await game.changed('a tapped throw rolls the dice', match, P1_DICE, 0.05);

  // Turned to landscape: the canvas follows at once and the background fills the sides.
  game.viewport = {...phone, width: 844, height: 390};
  await game.page.setViewport(game.viewport);
  await waitUntil('the canvas follows the turn', async () => {
    const size = await game.page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
    return size[0] === 2532 && size[1] === 1170;
  });
  // The computer seats play on meanwhile: any frame will do.
  await sleep(500);
  const turned = await game.shot();
  const side = {x0: 0, y0: 0, x1: game.rect(WHOLE).x0 - 2, y1: turned.height};
  if (blackShare(turned, side) > 0) throw new Error('black bars beside the turned canvas');
  await game.page.close();
}

async function checkDesktopLandscape(context, url) {
  const game = await GamePage.open(context, url, {width: 1280, height: 720});
  await game.firstFrame();
  const menu = await game.settled('the landscape menu is drawn');
  const side = {x0: 0, y0: 0, x1: game.rect(WHOLE).x0 - 2, y1: menu.height};
  if (blackShare(menu, side) > 0) throw new Error('black bars beside the landscape canvas');
  await game.shot(path.join(shotDir, 'web_desktop.png'));
  await game.page.close();
}

// A new build on the server: the visit that finds it fetches it whole into a cache of its own and
// drops the old one; the visit after that plays the new build.
async function checkNewBuild(context) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'homeward-dist-'));
  fs.cpSync(distDir, copy, {recursive: true});
  const {server, address} = serve(copy);
  try {
    const url = await address;
    const game = await GamePage.open(context, url, {width: 540, height: 960});
    await game.firstFrame();
    await waitUntil('the offline copy is ready', () => game.page.evaluate(
        async () => !!(await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller));

    const edit = (name, from, to) => {
      const file = path.join(copy, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace(from, to));
    };
    edit('index.html', '<title>', '<meta name="homeward-build" content="next"><title>');
    edit('sw.js', /var CACHE = 'homeward-[^']*'/, 'var CACHE = \'homeward-next\'');

    await game.page.reload();
    await game.firstFrame();
    await waitUntil('the new build is cached and the old one gone', () => game.page.evaluate(
        async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          const names = (await caches.keys()).filter((name) => name.startsWith('homeward-'));
          return names.join() === 'homeward-next' && !registration.installing &&
              !registration.waiting && registration.active.state === 'activated';
        }));
    await game.page.reload();
    await game.firstFrame();
    const build = await game.page.$eval('meta[name="homeward-build"]', (meta) => meta.content)
        .catch(() => 'the one before');
    if (build !== 'next') throw new Error(`the next visit plays ${build}`);
    await game.page.close();
  } finally {
    await stopServer(server);
    fs.rmSync(copy, {recursive: true, force: true});
  }
}

// Throws for the first seat and taps its tokens in the yard (one moves out on a six) until the
// match the game has saved has a token out, any seat's, and the first seat up next; the computer
// plays the other seats. Done once the board has been still a while after that: the match then
// waits for the first seat to throw, until a tap. The saved match tells when, not the picture:
// tokens that pulse while the seat chooses which to move look alike at every turn of the pulse,
// and two pictures a whole number of pulses apart match as if nothing moved. A choice the first
// seat still has to make is made by the taps before the board is looked at.
async function playUntilATokenIsOut(game) {
  const taps = [...P1_YARD.map((token) => ({...token, w: 44, h: 44})), P1_START];
  return waitUntil('a token is out and the match waits for the first seat', async () => {
    const saved = storeHolds(await storeInPage(game.page));
    const out = String(saved.isOnBoard || '').includes('1');
    if (!out) await game.tap(P1_DICE);
    if (!out || saved.currentPlayer !== 0) {
      await sleep(1500);
      for (const token of taps) await game.tap(token);
      return null;
    }
    for (const token of taps) await game.tap(token);
    const board = await game.shot();
    await sleep(2500);
    const still = await game.shot();
    return changedShare(board, still, game.rect(BOARD)) === 0 ? still : null;
  }, MATCH_MS);
}

// The whole life of a match on a desktop-sized page: the first frame, sound after the first
// gesture, a name, a match with throws, the back button pausing it, a reload that offers to
// continue it as it was, a reload with the server gone, and the back button on the menu leaving
// the game for the page before it.
async function checkMatchLife(context, url, server) {
  const viewport = {width: 540, height: 960};
  const game = await GamePage.open(context, url, viewport);
  await game.firstFrame();
  const fresh = await game.settled('the first frame is drawn and not blank');
  // Headless Chromium lets a page start sound without a gesture, which a phone does not: the
  // test puts the sound back where a phone keeps it until the first tap, and listens.
  await game.page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const play = node.onaudioprocess;
    window.homewardLoudest = 0;
    node.onaudioprocess = (event) => {
      play(event);
      for (const sample of event.outputBuffer.getChannelData(0)) {
        window.homewardLoudest = Math.max(window.homewardLoudest, Math.abs(sample));
      }
    };
    return Module.SDL2.audioContext.suspend();
  });
  // Buffers already on their way may still arrive; after them, none.
  await sleep(300);
  await game.page.evaluate(() => {
    window.homewardLoudest = 0;
  });
  await sleep(600);
  const silent = await game.page.evaluate(
      () => [Module.SDL2.audioContext.state, window.homewardLoudest]);
  if (silent[0] !== 'suspended' || silent[1] !== 0) {
    throw new Error(`before any gesture the sound is ${silent[0]}, at ${silent[1]}`);
  }

  await typeName(game);
  await waitUntil('the first gesture starts the sound, and the menu music with it',
                  () => game.page.evaluate(() => Module.SDL2.audioContext.state === 'running' &&
                                               window.homewardLoudest > 0.01));

  const menu = await game.settled('the menu settles after typing');
  await game.tap(PLAY);
  const match = await game.changed('a tap on Play brings the match screen', menu, WHOLE,
                                   MIN_NEW_SCREEN_SHARE, 4);
  const emptyBoard = await game.settled('the new match is drawn', BOARD);
  await game.tap(P1_DICE);
  await game.changed('a tapped throw rolls the dice', match, P1_DICE, 0.05);
  await waitUntil('the throw moves the game on to another seat or a token', async () => {
    const now = await game.shot();
    return [...OTHER_DICE, BOARD].some(
        (thing) => changedShare(emptyBoard, now, game.rect(thing)) > 0.01);
  });

  const left = await playUntilATokenIsOut(game);
  await game.page.goBack();
  await waitUntil('the back button pauses the match', async () => {
    const now = await game.shot();
    return brightness(now, game.rect(WHOLE)) <
        MAX_OVERLAY_BRIGHTNESS * brightness(left, game.rect(WHOLE));
  });
  if (!game.page.url().startsWith(url)) throw new Error(`back left the page for ${game.page.url()}`);

  await game.page.reload();
  await game.firstFrame();
  const offered = await game.settled('the menu is drawn again after the reload');
  if (changedShare(fresh, offered, game.rect(NEW_GAME)) < 0.3) {
    throw new Error('after a reload the menu does not offer to continue the match');
  }

  await game.tap(CONTINUE);
  await game.changed('Continue brings the match back', offered, WHOLE, MIN_NEW_SCREEN_SHARE, 4);
  const resumed = await game.settled('the resumed match is drawn', BOARD);
  const moved = changedShare(left, resumed, game.rect(BOARD));
  if (moved > MAX_RESUMED_BOARD_CHANGE) {
    throw new Error(`the resumed board differs from the one left in ${(moved * 100).toFixed(1)} %`);
  }
  // The plate of the seat to play breathes: at some moment of each breath it is the plate left.
  await waitUntil('the first seat keeps the name typed for it', async () =>
      changedShare(left, await game.shot(), game.rect(P1_PANEL)) <= MAX_LIT_PLATE_CHANGE,
                  WAIT_MS, 0);

  await waitUntil('the offline copy is ready', () => game.page.evaluate(
      async () => !!(await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller));
  await stopServer(server);
  await game.page.reload();
  await game.firstFrame();
  const offline = await game.settled('with the server gone, the game starts from its copy');

  // The back button on the main menu leaves the game as a page is left, back to where the
  // player came from, without a question about quitting; the match stays for the next visit.
  await game.page.goto(BEFORE);
  await game.page.goto(url);
  await game.firstFrame();
  const again = await game.settled('the game is visited again from another page');
  await game.page.goBack();
  await waitUntil('back on the menu goes back to the page before', async () =>
      game.page.url() === BEFORE);
  await game.page.goForward();
  await waitUntil('forward comes back to the game', async () => game.page.url().startsWith(url));
  await game.firstFrame().catch(() => {});
  const back = await game.settled('the menu is drawn on coming back');
  if (changedShare(again, back, game.rect(NEW_GAME)) > 0.05 ||
      changedShare(fresh, back, game.rect(NEW_GAME)) < 0.3) {
    throw new Error('on coming back the menu does not offer the saved match as before');
  }
  const darkened = brightness(back, game.rect(WHOLE)) <
      MAX_OVERLAY_BRIGHTNESS * brightness(again, game.rect(WHOLE));
  if (darkened) throw new Error('a question darkens the menu on coming back');
  await game.page.close();
}

async function main() {
  fs.mkdirSync(shotDir, {recursive: true});
  // Sound waits for a gesture, as on a phone.
  const chromium = await launchChromium(['--autoplay-policy=user-gesture-required']);
  const {browser} = chromium;
  const {server, address} = serve(distDir);
  const url = await address;
  const checks = [
    ['a browser without WebAssembly or WebGL gets a plain page that says so', checkUnsupported],
    ['a store the browser refuses falls back to memory', checkRefusedStore],
    ['a damaged store file is moved aside', checkDamagedStore],
    ['a save right before a reload is never lost', checkReloadRightAfterSave],
    ['a store kept with a write-ahead log by an earlier build opens with all its data',
     checkOldLayoutStore],
    ['a name in a script the page fonts lack is drawn by the browser', checkNamesInAnyScript],
    ['the store is copied in the millisecond of the copy before, and as the tab hides or goes',
     checkStoreCopies],
    ['one tab at a time plays on the store, and the other takes it over on a tap',
     checkTwoTabs],
    ['a still page asks for no frames, and input, deadlines and visibility wake it',
     checkSleeps],
    ['every shape of page draws the board unsquashed and taps what is drawn',
     checkShapes],
    ['the browser\'s audio stops while nothing sounds', checkQuietAudio],
    ['a phone at three pixels per point plays by touch and turns', checkPhone],
    ['a landscape desktop page fills the window', checkDesktopLandscape],
    ['a new build replaces the cached one on the next visit', checkNewBuild],
    ['a match lives through reloads, the back button, the network going and leaving the page',
     checkMatchLife],
  ];
  // HOMEWARD_E2E_ONLY=words runs only the checks whose names hold them, while working on one.
  const only = process.env.HOMEWARD_E2E_ONLY;
  const chosen = checks.filter(([name]) => !only || name.includes(only));
  let failed = 0;
  try {
    for (const [name, check] of chosen) {
      const context = await browser.createBrowserContext();
      const started = Date.now();
      try {
        await check(context, url, server);
        console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        ++failed;
        console.log(`FAILED: ${name}: ${error.message}`);
        // What the pages showed when it failed, for a look afterwards; a page stuck in a loop
        // answers nothing, and is left.
        const pages = await context.pages();
        for (let i = 0; i < pages.length; ++i) {
          const file = path.join(shotDir, `failed-${failed}-${i}.png`);
          const shot = pages[i].screenshot({path: file}).then(() => true, () => false);
          if (await Promise.race([shot, sleep(5000).then(() => false)])) {
            console.log(`  the page as it was: ${file}`);
          }
        }
      } finally {
        await context.close();
      }
    }
  } finally {
    await stopServer(server);
    await chromium.close();
  }
  if (failed) {
    console.log(`${failed} of ${chosen.length} checks failed`);
    process.exit(1);
  }
}

await main();
