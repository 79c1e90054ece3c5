// Whether two builds of the page draw the very same pixels: each is loaded into fresh profiles
// in the same windows (portrait and landscape, phone and desktop ratios, a small one), and the
// still main menu, the settings and the rules' first page are compared pixel for pixel (a match
// is not: its dice pulse at whatever moment a shot is taken).
// For a change that must not change a picture (the page's program or its libraries built anew).
//
// Usage: node tests/web/same_pixels.mjs DIST_A DIST_B [SCREENSHOT_DIR]
// Prints the pixels that differ on each screen, with their bounds; fails when any do. With
// SCREENSHOT_DIR, the second build's pictures are written there, and the first's of a screen
// that differs.

import fs from 'node:fs';
import path from 'node:path';

import {launchChromium, serve, stopServer} from './browser.mjs';
import {decodePng} from './png.mjs';

const [distA, distB, shotDir] = process.argv.slice(2);
if (!distA || !distB) {
  console.error('usage: node tests/web/same_pixels.mjs DIST_A DIST_B [SCREENSHOT_DIR]');
  process.exit(2);
}

const VIEWPORTS = [
  {width: 540, height: 960},
  {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  {width: 1280, height: 600},
  {width: 240, height: 400},
];
// Layout units with the origin at the canvas's centre, y up, as the layouts have them.
const CANVAS = {w: 720, h: 1280};
const SETTINGS = {x: 280, y: -570};
const RULES = {x: -286, y: 572};
const QUIET_MS = 700;
const WAIT_MS = 20000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function point(viewport, {x, y}) {
  const scale = Math.min(viewport.width / CANVAS.w, viewport.height / CANVAS.h);
  const left = (viewport.width - CANVAS.w * scale) / 2;
  const top = (viewport.height - CANVAS.h * scale) / 2;
  return {x: left + (x + CANVAS.w / 2) * scale, y: top + (CANVAS.h / 2 - y) * scale};
}

async function tap(page, viewport, place) {
  const {x, y} = point(viewport, place);
  if (viewport.hasTouch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// The page's picture once two shots a while apart are the same.
async function still(page) {
  const started = Date.now();
  let last = await page.screenshot();
  for (;;) {
    await sleep(QUIET_MS);
    const next = await page.screenshot();
    if (Buffer.compare(next, last) === 0) return next;
    if (Date.now() - started > WAIT_MS) throw new Error('the page never stood still');
    last = next;
  }
}

// The pictures of one build at one window size: [screen name, PNG].
async function pictures(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForFunction(
        () => performance.getEntriesByName('homeward-first-frame').length > 0, {timeout: WAIT_MS});
    const shots = [['menu', await still(page)]];
    await tap(page, viewport, SETTINGS);
    shots.push(['settings', await still(page)]);
    await page.reload();
    await page.waitForFunction(
        () => performance.getEntriesByName('homeward-first-frame').length > 0, {timeout: WAIT_MS});
    await still(page);
    await tap(page, viewport, RULES);
    shots.push(['rules', await still(page)]);
    return shots;
  } finally {
    await context.close();
  }
}

function difference(a, b) {
  const one = decodePng(a);
  const other = decodePng(b);
  if (one.width !== other.width || one.height !== other.height) return {sizes: true};
  let count = 0;
  const box = {x0: Infinity, y0: Infinity, x1: -1, y1: -1};
  const channels = one.channels;
  for (let y = 0; y < one.height; ++y) {
    for (let x = 0; x < one.width; ++x) {
      const at = (y * one.width + x) * channels;
      let same = true;
      for (let c = 0; c < 3; ++c) same &&= one.pixels[at + c] === other.pixels[at + c];
      if (same) continue;
      ++count;
      box.x0 = Math.min(box.x0, x);
      box.y0 = Math.min(box.y0, y);
      box.x1 = Math.max(box.x1, x);
      box.y1 = Math.max(box.y1, y);
    }
  }
  return {count, box};
}

async function main() {
  const chromium = await launchChromium();
  const servers = [serve(distA), serve(distB)];
  let differing = 0;
  try {
    const urls = await Promise.all(servers.map((server) => server.address));
    for (const viewport of VIEWPORTS) {
      const name = `${viewport.width}x${viewport.height}@${viewport.deviceScaleFactor || 1}`;
      const a = await pictures(chromium.browser, urls[0], viewport);
      const b = await pictures(chromium.browser, urls[1], viewport);
      for (let i = 0; i < a.length; ++i) {
        const found = difference(a[i][1], b[i][1]);
        const what = found.sizes ? 'pictures of different sizes' :
            found.count === 0 ? 'the same pixels' :
            `${found.count} pixels differ in x ${found.box.x0}-${found.box.x1}, ` +
            `y ${found.box.y0}-${found.box.y1}`;
        console.log(`${name} ${a[i][0]}: ${what}`);
        const differs = found.sizes || found.count > 0;
        if (differs) ++differing;
        if (shotDir) {
          fs.mkdirSync(shotDir, {recursive: true});
          const stem = `${name}-${a[i][0].replace(/ /g, '_')}`;
          fs.writeFileSync(path.join(shotDir, `${stem}-b.png`), b[i][1]);
          if (differs) fs.writeFileSync(path.join(shotDir, `${stem}-a.png`), a[i][1]);
        }
      }
    }
  } finally {
    await Promise.all(servers.map((server) => stopServer(server.server)));
    await chromium.close();
  }
  process.exit(differing ? 1 : 0);
}

await main();
