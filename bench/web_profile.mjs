// Where the page's start goes: CPU profiles of cold loads in headless Chromium, from navigation
// to the first drawn frame, summed over the loads. For a build linked with function names
// (emcc --profiling-funcs, a build folder of its own), else the wasm's functions are numbers.
//
// Usage: node bench/web_profile.mjs DIST_DIR [--rounds N] [--top K] [--under REGEX]...
//                                     [--inside REGEX]
//
// Prints per load the milliseconds of the main thread's samples, then the functions with the
// most time of their own and, for each --under, the time of every sample with such a function
// on its stack (a sample counts once however often it appears). Times are per load (the sum
// divided by N); a profile slows what it samples, so they are shares, not the page's own times.
// With --inside, only the samples with such a function on their stack count.

import {launchChromium, serve, stopServer} from '../tests/web/browser.mjs';

const usage = 'usage: node bench/web_profile.mjs DIST_DIR [--rounds N] [--top K] [--under REGEX]... ' +
    '[--inside REGEX]';
const [dist, ...rest] = process.argv.slice(2);
const options = {rounds: 5, top: 40, under: [], inside: null};
let wrong = !dist;
for (let i = 0; i < rest.length; i += 2) {
  const name = rest[i].replace(/^--/, '');
  if (!(name in options) || rest[i + 1] === undefined) wrong = true;
  else if (name === 'under') options.under.push(new RegExp(rest[i + 1]));
  else if (name === 'inside') options.inside = new RegExp(rest[i + 1]);
  else options[name] = Number(rest[i + 1]);
}
if (wrong || !(options.rounds > 0) || !(options.top > 0)) {
  console.error(usage);
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One cold load into a fresh profile, sampled every 50 microseconds until the first frame.
async function profiledLoad(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setCacheEnabled(false);
    await page.setViewport({width: 540, height: 960});
    const session = await page.createCDPSession();
    await session.send('Profiler.enable');
    await session.send('Performance.enable');
    await session.send('Profiler.setSamplingInterval', {interval: 50});
    await session.send('Profiler.start');
    await page.goto(url);
    let drawnAt;
    for (;;) {
      drawnAt = await page.evaluate(
          () => performance.getEntriesByName('homeward-first-frame')[0]?.startTime);
      if (drawnAt !== undefined) break;
      await sleep(2);
    }
    const {profile} = await session.send('Profiler.stop');
    // The profile's clock is the browser's monotonic one, on which the navigation began here.
    const {metrics} = await session.send('Performance.getMetrics').catch(() => ({metrics: []}));
    const started = metrics.find((metric) => metric.name === 'NavigationStart');
    profile.cutAt = started ? started.value * 1e6 + drawnAt * 1000 : Infinity;
    profile.drawnAt = drawnAt;
    return profile;
  } finally {
    await context.close();
  }
}

const IDLE = new Set(['(idle)', '(program)', '(garbage collector)', '(root)']);

function add(map, key, value) {
  map.set(key, (map.get(key) || 0) + value);
}

// Adds the profile's sampled milliseconds to `self` (by the sampled function), `under` (by
// each pattern found on the sample's stack) and `total` (by each function on the stack); returns
// the busy milliseconds.
function tally(profile, self, under, total) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) {
    for (const child of node.children || []) parent.set(child, node.id);
  }
  let busy = 0;
  let at = profile.startTime;
  for (let i = 0; i < profile.samples.length; ++i) {
    at += profile.timeDeltas[i];
    if (at > profile.cutAt) break;
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const node = byId.get(profile.samples[i]);
    const name = node.callFrame.functionName || `(anonymous ${node.callFrame.url})`;
    const stack = [];
    for (let id = node.id; id !== undefined; id = parent.get(id)) {
      stack.push(byId.get(id).callFrame.functionName);
    }
    if (options.inside && !stack.some((frame) => options.inside.test(frame))) continue;
    add(self, name, ms);
    if (IDLE.has(name)) continue;
    busy += ms;
    for (const pattern of options.under) {
      if (stack.some((frame) => pattern.test(frame))) add(under, pattern.source, ms);
    }
    for (const frame of new Set(stack)) add(total, frame, ms);
  }
  return busy;
}

async function main() {
  const chromium = await launchChromium();
  const game = serve(dist);
  const self = new Map();
  const under = new Map();
  const total = new Map();
  const busy = [];
  const drawn = [];
  try {
    const url = await game.address;
    // Chromium itself warms up on the first load.
    await profiledLoad(chromium.browser, url);
    for (let round = 0; round < options.rounds; ++round) {
      const profile = await profiledLoad(chromium.browser, url);
      busy.push(tally(profile, self, under, total));
      drawn.push(profile.drawnAt);
    }
  } finally {
    await stopServer(game.server);
    await chromium.close();
  }
  const perLoad = (ms) => (ms / options.rounds).toFixed(1).padStart(7);
  console.log(`first frame after navigation, ms: ${drawn.map((ms) => ms.toFixed(0)).join(' ')}`);
  console.log(`busy main thread until then, ms: ${busy.map((ms) => ms.toFixed(0)).join(' ')}`);
  console.log('\nms of their own per load:');
  for (const [name, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, options.top)) {
    console.log(`${perLoad(ms)}  ${name}`);
  }
  console.log('\nms with it on the stack per load:');
  for (const [name, ms] of [...total].sort((a, b) => b[1] - a[1]).slice(0, options.top)) {
    console.log(`${perLoad(ms)}  ${name}`);
  }
  if (options.under.length) console.log('\nms with such a function on the stack per load:');
  for (const pattern of options.under) {
    console.log(`${perLoad(under.get(pattern.source) || 0)}  ${pattern.source}`);
  }
}

await main();
