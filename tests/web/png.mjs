// Reads the PNG screenshots that Chromium takes (8-bit RGB or RGBA, not interlaced) into
// pixels, and measures what the browser tests look at: how many colours a region has, how
// bright it is, and how much of it changed between two pictures.

import zlib from 'node:zlib';

export function decodePng(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = {2: 3, 6: 4}[colour];
      if (depth !== 8 || !channels || interlace !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const guess = left + up - corner;
        const dl = Math.abs(guess - left);
        const du = Math.abs(guess - up);
        const dc = Math.abs(guess - corner);
        value += dl <= du && dl <= dc ? left : du <= dc ? up : corner;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return {width, height, channels, pixels};
}

// The pixels of `image` in `rect` ({x0, y0, x1, y1}, whole picture when left out), every
// `step`-th in each direction, as [r, g, b] triples.
function* sample(image, rect, step) {
  const {x0 = 0, y0 = 0, x1 = image.width, y1 = image.height} = rect || {};
  for (let y = Math.max(0, Math.round(y0)); y < Math.min(image.height, Math.round(y1)); y += step) {
    for (let x = Math.max(0, Math.round(x0)); x < Math.min(image.width, Math.round(x1)); x += step) {
      const at = (y * image.width + x) * image.channels;
      yield [image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]];
    }
  }
}

export function distinctColours(image, rect, step = 1) {
  const seen = new Set();
  for (const [r, g, b] of sample(image, rect, step)) seen.add((r << 16) | (g << 8) | b);
  return seen.size;
}

export function brightness(image, rect, step = 2) {
  let sum = 0;
  let count = 0;
  for (const [r, g, b] of sample(image, rect, step)) {
    sum += (r + g + b) / 765;
    ++count;
  }
  return count ? sum / count : 0;
}

// The share of sampled pixels whose colour moved by more than `tolerance` on some channel.
export function changedShare(before, after, rect, step = 2, tolerance = 24) {
  if (before.width !== after.width || before.height !== after.height) return 1;
  const first = [...sample(before, rect, step)];
  const second = [...sample(after, rect, step)];
  let changed = 0;
  first.forEach(([r, g, b], i) => {
    const [r2, g2, b2] = second[i];
    if (Math.max(Math.abs(r - r2), Math.abs(g - g2), Math.abs(b - b2)) > tolerance) ++changed;
  });
  return first.length ? changed / first.length : 0;
}

// The share of sampled pixels that are exactly black.
export function blackShare(image, rect, step = 3) {
  let black = 0;
  let count = 0;
  for (const [r, g, b] of sample(image, rect, step)) {
    if (r === 0 && g === 0 && b === 0) ++black;
    ++count;
  }
  return count ? black / count : 0;
}

// The share of sampled pixels darker than `darkest` on every channel: the ink of a typed name,
// which a field's greyed hint does not reach.
export function inkShare(image, rect, step = 1, darkest = 90) {
  let ink = 0;
  let count = 0;
  for (const [r, g, b] of sample(image, rect, step)) {
    if (r < darkest && g < darkest && b < darkest) ++ink;
    ++count;
  }
  return count ? ink / count : 0;
}

// The bounding box ({x0, y0, width, height}) of the pixels in `rect` whose colour stands out from
// white and grey: those with channels more than `spread` apart. Null when there are none.
export function colouredBox(image, rect, spread = 60) {
  let box = null;
  const x0 = Math.max(0, Math.round(rect.x0));
  const y0 = Math.max(0, Math.round(rect.y0));
  const x1 = Math.min(image.width, Math.round(rect.x1));
  const y1 = Math.min(image.height, Math.round(rect.y1));
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const at = (y * image.width + x) * image.channels;
      const channels = [image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]];
      if (Math.max(...channels) - Math.min(...channels) <= spread) continue;
      if (!box) box = {left: x, top: y, right: x, bottom: y};
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  return box && {x0: box.left, y0: box.top, width: box.right - box.left + 1,
                 height: box.bottom - box.top + 1};
}
