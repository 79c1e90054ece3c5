// The browser build's figures, in headless Chromium with software WebGL on loopback, each against
// a reference measured in the same run:
//
// - Start-up: milliseconds from navigation to the first drawn frame, the median of cold loads into
//   fresh profiles of the game and of a bare SDL page with the same data file
//   (bench/bare_web.cpp), loaded alternately.
// - Idle: the CPU of Chromium's renderer and GPU processes (where a page's frames cost) over a
//   stretch of seconds on the main menu, the settings, a paused match and a match waiting for a
//   person's throw, against a blank page, and the waiting match against the same page made to
//   draw every frame (its main loop kept from pausing). The music is switched off for them, as
//   what a page costs while it waits is measured, not a decoder: the menu with its music playing
//   comes after them.
// - Download: what a first visit fetches, with gzip: the files the page loads to start and those
//   its service worker keeps for playing offline.
//
// Usage: node bench/web_bench.mjs DIST_DIR BARE_DIR [--rounds N] [--seconds S] [--only start]
//                                 [--json FILE] [--markdown FILE]
// (N cold loads of each page, 10 unless told; S seconds for each idle stretch, 20 unless told;
// `--only start` measures the start-up alone and prints its figures; FILE gets the figures, or
// bench/RESULTS.md's section of them, for bench/run_all.sh, which builds both pages.)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchChromium, serve, stopServer} from '../tests/web/browser.mjs';
import {replaceStore, settingsStore} from '../tests/web/store.mjs';

const AIMS = {
  firstFrameMs: 300,
  firstFrameRatio: 1.2,
  idleRatio: 1.5,
  waitingRatio: 0.5,
  downloadBytes: 1.5e6,
};
// The reference canvas in layout units and the places the benchmark taps, as the layouts have
// them (origin at the canvas centre, y up).
const CANVAS = {w: 720, h: 1280};
const PLAY = {x: 0, y: -370};
const SETTINGS = {x: 280, y: -570};
const PAUSE = {x: 0, y: 560};
const VIEWPORT = {width: 540, height: 960};
// A screen's entrance and the first few frames after a tap settle well within this.
const SETTLE_MS = 2500;

const usage = 'usage: node bench/web_bench.mjs DIST_DIR BARE_DIR [--rounds N] [--seconds S] ' +
    '[--only start] [--json FILE] [--markdown FILE]';
const [dist, bare, ...rest] = process.argv.slice(2);
const options = {rounds: 10, seconds: 20, only: null, json: null, markdown: null};
let wrong = !dist || !bare;
for (let i = 0; i < rest.length; i += 2) {
  const name = rest[i].replace(/^--/, '');
  if (!(name in options) || rest[i + 1] === undefined) wrong = true;
  else options[name] = ['rounds', 'seconds'].includes(name) ? Number(rest[i + 1]) : rest[i + 1];
}
if (wrong || !(options.rounds > 0) || !(options.seconds > 0) ||
    ![null, 'start'].includes(options.only)) {
  console.error(usage);
  process.exit(2);
}
const command = `node bench/web_bench.mjs ${dist} ${bare} --rounds ${options.rounds} ` +
    `--seconds ${options.seconds}`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// ---- Download

// The service worker itself, the files of `folder` it keeps (its FILES list, "./" being
// index.html) and the icons the manifest names, which a browser may fetch to offer the install.
function keptFiles(folder) {
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const list = JSON.parse(/var FILES = (\[.*?\]);/s.exec(worker)[1]);
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));
  return ['sw.js', ...list.map((name) => (name === './' ? 'index.html' : name)),
          ...manifest.icons.map((icon) => icon.src)];
}

function downloadSizes(folder, fetched) {
  const names = [...new Set([...fetched, ...keptFiles(folder)])]
      .filter((name) => fs.existsSync(path.join(folder, name))).sort();
  const files = names.map((name) => {
    const bytes = fs.readFileSync(path.join(folder, name));
    return {name, raw: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
  });
  const left = fs.readdirSync(folder).filter((name) => !names.includes(name)).sort();
  return {raw: files.reduce((sum, file) => sum + file.raw, 0),
          gzip: files.reduce((sum, file) => sum + file.gzip, 0), files, left};
}

// ---- Start-up

async function openPage(browser, url, beforeLoad) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport(VIEWPORT);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  return {context, page};
}

async function firstFrameMs(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const look = () => {
      const mark = performance.getEntriesByName('homeward-first-frame')[0];
      if (mark) resolve(mark.startTime);
      else setTimeout(look, 5);
    };
    look();
  }));
}

// Milliseconds from navigation to the first frame of one load into a fresh profile, and the
// files the page fetched on the way, by name.
async function coldLoad(browser, url) {
  const {context, page} = await openPage(browser, url);
  try {
    const ms = await firstFrameMs(page);
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
        .map((entry) => new URL(entry.name)).filter((entry) => entry.origin === location.origin)
        .map((entry) => entry.pathname.replace(/^\//, '')));
    return {ms, fetched: ['index.html', ...fetched]};
  } finally {
    await context.close();
  }
}

// ---- Idle

// The CPU seconds so far of Chromium's renderer and GPU processes: every process under the
// browser's whose command line says it is one.
function pageProcessesCpu(browserPid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(name), ticks: Number(fields[11]) + Number(fields[12])});
    } catch {
      // Gone meanwhile.
    }
  }
  let ticks = 0;
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      let line = '';
      try {
        line = fs.readFileSync(`/proc/${child.pid}/cmdline`, 'utf8');
      } catch {
        // Gone meanwhile.
      }
      if (/--type=(renderer|gpu-process)/.test(line)) ticks += child.ticks;
      walk(child.pid);
    }
  };
  walk(browserPid);
  return ticks / 100;  // USER_HZ on Linux
}

// The share of a core that one tick of the kernel's CPU clock makes over a stretch: a page
// whose processes used less cannot be told from an idle one.
const tickShare = () => 0.01 / options.seconds;

async function cpuShare(browserPid, seconds) {
  const before = pageProcessesCpu(browserPid);
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  return (pageProcessesCpu(browserPid) - before) / elapsed;
}

// Installed before the page loads, to count the frames the game runs; with `everyFrame` the
// game's main loop is kept from pausing, so that it runs and draws every frame.
function counting(everyFrame) {
  return `(${(keep) => {
    window.homewardFrames = 0;
    const hook = setInterval(() => {
      if (typeof Browser === 'undefined' || !Browser.mainLoop) return;
      clearInterval(hook);
      const run = Browser.mainLoop.runIter;
      Browser.mainLoop.runIter = function (func) {
        ++window.homewardFrames;
        return run.call(this, func);
      };
      if (keep) {
        Browser.mainLoop.pause = () => {};
        Browser.mainLoop.resume = () => {};
      }
    }, 0);
  }})(${everyFrame})`;
}

// CSS pixels of a layout point in the letterboxed canvas.
function point({x, y}) {
  const scale = Math.min(VIEWPORT.width / CANVAS.w, VIEWPORT.height / CANVAS.h);
  const left = (VIEWPORT.width - CANVAS.w * scale) / 2;
  const top = (VIEWPORT.height - CANVAS.h * scale) / 2;
  return {x: left + (x + CANVAS.w / 2) * scale, y: top + (CANVAS.h / 2 - y) * scale};
}

async function tap(page, place) {
  const {x, y} = point(place);
  await page.mouse.click(x, y);
  await sleep(SETTLE_MS);
}

// The page on each idle state in turn, from a fresh profile: [name, how to get there].
const STATES = [
  ['menu', async () => {}],
  ['settings', (page) => tap(page, SETTINGS)],
  ['paused match', async (page) => {
    await tap(page, PLAY);
    await tap(page, PAUSE);
  }],
  ['waiting match', (page) => tap(page, PLAY)],
];

async function idleState(browser, browserPid, url, reach, {everyFrame = false, music = false}) {
  const {context, page} = await openPage(browser, url, counting(everyFrame));
  try {
    await firstFrameMs(page);
    if (!music) {
      await replaceStore(page, settingsStore({music: 0}));
      await page.reload();
      await firstFrameMs(page);
    }
    await sleep(SETTLE_MS);
    await reach(page);
    const frames = await page.evaluate(() => window.homewardFrames);
    const cpu = await cpuShare(browserPid, options.seconds);
    const framesPerSecond =
        (await page.evaluate(() => window.homewardFrames) - frames) / options.seconds;
    return {cpu, framesPerSecond};
  } finally {
    await context.close();
  }
}

async function blankPage(browser, browserPid) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(VIEWPORT);
    await page.goto('about:blank');
    await sleep(SETTLE_MS);
    return {cpu: await cpuShare(browserPid, options.seconds), framesPerSecond: 0};
  } finally {
    await context.close();
  }
}

// ---- Report

const megabytes = (bytes) => (bytes / 1e6).toFixed(2);
const percent = (share) => `${(share * 100).toFixed(2)} % of a core`;

function markdown(figures) {
  const {start, idle, download} = figures;
  const blank = Math.max(idle.blank.cpu, tickShare());
  const blankText = idle.blank.cpu < tickShare() ?
      `a blank page: under one tick of the CPU clock, ${percent(tickShare())}` :
      `a blank page: ${percent(idle.blank.cpu)}`;
  const everyFrame = idle['waiting match, drawing every frame'].cpu;
  const rows = [
    ['navigation to the first drawn frame', `${start.game.toFixed(0)} ms`,
     `bare SDL page with the same data file: ${start.bare.toFixed(0)} ms`,
     start.game / start.bare, `at most ${AIMS.firstFrameRatio}, and at most ` +
     `${AIMS.firstFrameMs} ms (${(start.game / AIMS.firstFrameMs).toFixed(2)} of it)`],
  ];
  for (const state of ['menu', 'settings', 'paused match']) {
    rows.push([`idle CPU, ${state}`, percent(idle[state].cpu), blankText, idle[state].cpu / blank,
               `at most ${AIMS.idleRatio}`]);
  }
  rows.push(['idle CPU, waiting match', percent(idle['waiting match'].cpu),
             `the same page drawing every frame: ${percent(everyFrame)}`,
             idle['waiting match'].cpu / everyFrame, `at most ${AIMS.waitingRatio}`]);
  rows.push(['what a first visit downloads, gzip -9', `${megabytes(download.gzip)} MB`,
             `the aim, ${megabytes(AIMS.downloadBytes)} MB`, download.gzip / AIMS.downloadBytes,
             'at most 1']);
  const lines = [
    '## The browser build', '',
    `    ${command}`, '',
    `Headless Chromium (software WebGL) on loopback. Start-up: medians of ${figures.rounds} ` +
    'alternating cold loads of each page into fresh profiles, 540x960. Idle: the CPU of ' +
    `Chromium's renderer and GPU processes over ${figures.seconds} s in each state, a fresh ` +
    'profile each, with the music switched off but for the last row of the second table. A ' +
    'first visit downloads the files the page loads to start, its service worker and what that ' +
    'keeps for playing offline.', '',
    '| measure | game | reference | ratio | aim |', '|---|---|---|---|---|',
    ...rows.map(([what, game, reference, ratio, aim]) =>
      `| ${what} | ${game} | ${reference} | ${ratio.toFixed(2)} | ${aim} |`),
    '', '| page and state | CPU | frames the game ran per second |', '|---|---|---|',
    ...Object.entries(idle).map(([state, {cpu, framesPerSecond}]) =>
      `| ${state} | ${percent(cpu)} | ${framesPerSecond.toFixed(1)} |`),
    '', '| file of a first visit | bytes | gzip -9 |', '|---|---|---|',
    ...download.files.map((file) => `| ${file.name} | ${file.raw} | ${file.gzip} |`),
    `| all | ${download.raw} | ${download.gzip} |`, '',
    `Not fetched on a first visit: ${download.left.join(', ') || 'nothing'}.`,
  ];
  return lines.join('\n') + '\n';
}

// The start-up's figures alone, while the first frame is worked on.
function startOnly(times) {
  const game = median(times.game);
  const bare = median(times.bare);
  const loads = (which) => times[which].map((ms) => ms.toFixed(0)).join(' ');
  console.log(`navigation to the first drawn frame: game ${game.toFixed(0)} ms, bare ` +
              `${bare.toFixed(0)} ms, ratio ${(game / bare).toFixed(2)} (aim at most ` +
              `${AIMS.firstFrameRatio}, and at most ${AIMS.firstFrameMs} ms)\n` +
              `game loads: ${loads('game')}\nbare loads: ${loads('bare')}`);
  if (options.json) fs.writeFileSync(options.json, JSON.stringify({start: times}, null, 2) + '\n');
}

async function main() {
  const chromium = await launchChromium();
  const {browser} = chromium;
  const browserPid = browser.process().pid;
  const game = serve(dist);
  const yardstick = serve(bare);
  const urls = {game: await game.address, bare: await yardstick.address};
  const times = {game: [], bare: []};
  const fetched = new Set();
  const idle = {};
  try {
    // One load of each first, not counted: Chromium itself warms up.
    await coldLoad(browser, urls.game);
    await coldLoad(browser, urls.bare);
    for (let round = 0; round < options.rounds; ++round) {
      for (const which of ['game', 'bare']) {
        const load = await coldLoad(browser, urls[which]);
        times[which].push(load.ms);
        if (which === 'game') load.fetched.forEach((name) => fetched.add(name));
      }
    }
    if (options.only === 'start') return startOnly(times);
    idle.blank = await blankPage(browser, browserPid);
    for (const [state, reach] of STATES) {
      idle[state] = await idleState(browser, browserPid, urls.game, reach, {});
    }
    idle['waiting match, drawing every frame'] =
        await idleState(browser, browserPid, urls.game, STATES[3][1], {everyFrame: true});
    idle['menu, its music playing'] =
        await idleState(browser, browserPid, urls.game, STATES[0][1], {music: true});
  } finally {
    await stopServer(game.server);
    await stopServer(yardstick.server);
    await chromium.close();
  }
  if (options.only === 'start') process.exit(0);

  const figures = {
    rounds: options.rounds, seconds: options.seconds, command,
    start: {game: median(times.game), bare: median(times.bare), loads: times},
    idle, download: downloadSizes(dist, [...fetched]),
  };
  const text = markdown(figures);
  console.log(text);
  if (options.json) fs.writeFileSync(options.json, JSON.stringify(figures, null, 2) + '\n');
  if (options.markdown) fs.writeFileSync(options.markdown, text);
  process.exit(0);
}

await main();
