// Reads the 8-bit PNG files the game and Chromium write (grey, RGB, RGBA, with or without
// palette, not interlaced) into RGBA pixels, for comparing screenshots.
import zlib from 'node:zlib';

export function decodePng(bytes) {
  const signature = [ 137, 80, 78, 71, 13, 10, 26, 10 ];
  if (!signature.every((b, i) => bytes[i] === b))
    throw new Error('not a PNG file');
  let offset = 8;
  let header = null;
  let palette = null;
  let transparency = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR')
      header = {width : body.readUInt32BE(0), height : body.readUInt32BE(4), depth : body[8], colour : body[9],
                interlace : body[12]};
    else if (type === 'PLTE')
      palette = body;
    else if (type === 'tRNS')
      transparency = body;
    else if (type === 'IDAT')
      data.push(body);
    else if (type === 'IEND')
      break;
    offset += 12 + length;
  }
  if (!header || header.depth !== 8 || header.interlace !== 0)
    throw new Error('only 8-bit, non-interlaced PNG files are read here');
  const channels = {0 : 1, 2 : 3, 3 : 1, 4 : 2, 6 : 4}[header.colour];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const {width, height} = header;
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const corner = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1)
        add = left;
      else if (filter === 2)
        add = up;
      else if (filter === 3)
        add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const out = (y * width + x) * 4;
      const at = x * channels;
      if (header.colour === 3) {
        const entry = line[at];
        pixels[out] = palette[entry * 3];
        pixels[out + 1] = palette[entry * 3 + 1];
        pixels[out + 2] = palette[entry * 3 + 2];
        pixels[out + 3] = transparency && entry < transparency.length ? transparency[entry] : 255;
      } else if (channels <= 2) {
        pixels[out] = pixels[out + 1] = pixels[out + 2] = line[at];
        pixels[out + 3] = channels === 2 ? line[at + 1] : 255;
      } else {
        pixels[out] = line[at];
        pixels[out + 1] = line[at + 1];
        pixels[out + 2] = line[at + 2];
        pixels[out + 3] = channels === 4 ? line[at + 3] : 255;
      }
    }
    previous = line;
  }
  return {width, height, pixels};
}

// How far two pictures of one size are apart: the mean difference of a channel (0..255) and
// the share of pixels where some channel differs by more than `far`.
export function comparePictures(a, b, far = 48) {
  if (a.width !== b.width || a.height !== b.height)
    return {sameSize : false, mean : Infinity, farShare : 1};
  let total = 0;
  let farPixels = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    let most = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.pixels[i + c] - b.pixels[i + c]);
      total += d;
      most = Math.max(most, d);
    }
    if (most > far)
      ++farPixels;
  }
  const count = a.width * a.height;
  return {sameSize : true, mean : total / (count * 3), farShare : farPixels / count};
}
