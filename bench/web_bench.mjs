// The browser build's figures: what a first visit downloads, compressed with gzip, against the
// aims (at most 2.5 MB, under 2 MB wanted); and the time from navigation to the first drawn frame
// in headless Chromium on loopback, the median of cold loads of the game and of a bare SDL page
// with the same data file (bench/bare_web.cpp), loaded alternately in the same run.
//
// Usage: node bench/web_bench.mjs DIST_DIR BARE_DIR [--rounds N] [--json FILE]
// (N defaults to 10; FILE gets the figures for bench/run_all.sh, which builds both pages.)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchChromium, serve, stopServer} from '../tests/web/browser.mjs';

const AIM_BYTES = 2.5e6;
const WANTED_BYTES = 2e6;
const AIM_FIRST_FRAME_MS = 600;

const usage = 'usage: node bench/web_bench.mjs DIST_DIR BARE_DIR [--rounds N] [--json FILE]';
const [dist, bare, ...rest] = process.argv.slice(2);
let rounds = 10;
let jsonFile = null;
for (let i = 0; i < rest.length; i += 2) {
  if (rest[i] === '--rounds') rounds = Number(rest[i + 1]);
  else if (rest[i] === '--json') jsonFile = rest[i + 1];
  else rounds = NaN;
}
if (!dist || !bare || !(rounds > 0) || jsonFile === undefined) {
  console.error(usage);
  process.exit(2);
}

// Every file of the folder is fetched on a first visit: the page's own and, by the service
// worker, the rest of the offline copy.
function downloadSizes(folder) {
  let raw = 0;
  let gzip = 0;
  const files = [];
  for (const name of fs.readdirSync(folder).sort()) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gzip += packed;
    files.push({name, raw: bytes.length, gzip: packed});
  }
  return {raw, gzip, files};
}

// Milliseconds from navigation to the first frame of one load into a fresh browser profile.
async function coldLoad(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    await page.setViewport({width: 540, height: 960});
    await page.goto(url);
    return await page.evaluate(() => new Promise((resolve) => {
      const look = () => {
        const mark = performance.getEntriesByName('homeward-first-frame')[0];
        if (mark) resolve(mark.startTime);
        else setTimeout(look, 5);
      };
      look();
    }));
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const megabytes = (bytes) => (bytes / 1e6).toFixed(2);

async function main() {
  const sizes = downloadSizes(dist);
  const chromium = await launchChromium();
  const {browser} = chromium;
  const game = serve(dist);
  const yardstick = serve(bare);
  const urls = {game: await game.address, bare: await yardstick.address};
  const times = {game: [], bare: []};
  try {
    // One load of each first, not counted: Chromium itself warms up.
    await coldLoad(browser, urls.game);
    await coldLoad(browser, urls.bare);
    for (let round = 0; round < rounds; ++round) {
      for (const which of ['game', 'bare']) times[which].push(await coldLoad(browser, urls[which]));
    }
  } finally {
    await stopServer(game.server);
    await stopServer(yardstick.server);
    await chromium.close();
  }

  const wide = Math.max(...sizes.files.map((file) => file.name.length));
  for (const file of sizes.files) {
    console.log(`${file.name.padEnd(wide)}  ${String(file.raw).padStart(9)} bytes  ` +
                `${String(file.gzip).padStart(9)} gzip -9`);
  }
  console.log(`first visit   ${megabytes(sizes.raw)} MB, ${megabytes(sizes.gzip)} MB with gzip ` +
              `(${(sizes.gzip / AIM_BYTES).toFixed(2)} of the 2.5 MB limit, ` +
              `${(sizes.gzip / WANTED_BYTES).toFixed(2)} of the 2 MB aim)`);
  const gameMs = median(times.game);
  const bareMs = median(times.bare);
  console.log(`homeward  navigation to first frame  ${gameMs.toFixed(0)} ms`);
  console.log(`bare      navigation to first frame  ${bareMs.toFixed(0)} ms`);
  console.log(`ratio     ${(gameMs / bareMs).toFixed(2)}   (${(gameMs / AIM_FIRST_FRAME_MS).toFixed(2)} ` +
              `of the 0.6 s aim; medians of ${rounds} alternating cold loads, headless Chromium, ` +
              'loopback)');
  if (jsonFile) {
    fs.writeFileSync(jsonFile, JSON.stringify({
      rounds, raw: sizes.raw, gzip: sizes.gzip, files: sizes.files,
      game: {ms: gameMs, loads: times.game}, bare: {ms: bareMs, loads: times.bare},
    }, null, 2));
  }
  process.exit(0);
}

await main();
