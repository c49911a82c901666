// A PNG file written again smaller, with the same pixels: each row's filter chosen anew (the
// one whose bytes stray least from zero) and the rows deflated at zlib's highest level, the
// smaller of two strategies. Other chunks are kept as they are. A file that is not an 8-bit,
// non-interlaced PNG, or that would not get smaller, is given back unchanged; so is one whose
// new rows do not decode to the old pixels (checked before it is given back).
import zlib from 'node:zlib';

const kSignature = Buffer.from([ 137, 80, 78, 71, 13, 10, 26, 10 ]);
const kChannels = {0 : 1, 2 : 3, 3 : 1, 4 : 2, 6 : 4};

const kCrcTable = Array.from({length : 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes)
    c = kCrcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// What a filter predicts for a byte from its left, upper and upper-left neighbours.
function predict(filter, left, up, corner) {
  switch (filter) {
  case 1:
    return left;
  case 2:
    return up;
  case 3:
    return (left + up) >> 1;
  case 4:
    return paeth(left, up, corner);
  default:
    return 0;
  }
}

// The rows' bytes without their filters, or null when a row names no filter.
function unfiltered(raw, stride, height, bpp) {
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    if (filter > 4)
      return null;
    for (let x = 0; x < stride; ++x) {
      const left = x >= bpp ? rows[y * stride + x - bpp] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      rows[y * stride + x] = (raw[y * (stride + 1) + 1 + x] + predict(filter, left, up, corner)) & 255;
    }
  }
  return rows;
}

function filtered(rows, stride, height, bpp) {
  const out = Buffer.alloc((stride + 1) * height);
  const candidate = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    let best = Infinity;
    for (let filter = 0; filter <= 4; ++filter) {
      let stray = 0;
      for (let x = 0; x < stride; ++x) {
        const left = x >= bpp ? rows[y * stride + x - bpp] : 0;
        const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
        const corner = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
        const value = (rows[y * stride + x] - predict(filter, left, up, corner)) & 255;
        candidate[x] = value;
        stray += value < 128 ? value : 256 - value;
      }
      if (stray < best) {
        best = stray;
        out[y * (stride + 1)] = filter;
        candidate.copy(out, y * (stride + 1) + 1);
      }
    }
  }
  return out;
}

export function smallerPng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(kSignature))
    return bytes;
  const chunks = [];
  const data = [];
  let header = null;
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR')
      header = {width : body.readUInt32BE(0), height : body.readUInt32BE(4), depth : body[8], colour : body[9],
                interlace : body[12]};
    if (type === 'IDAT') {
      if (!data.length)
        chunks.push('IDAT');
      data.push(body);
    } else {
      chunks.push(bytes.subarray(at, at + 12 + length));
    }
    at += 12 + length;
    if (type === 'IEND')
      break;
  }
  if (!header || header.depth !== 8 || header.interlace !== 0 || !(header.colour in kChannels) || !data.length)
    return bytes;
  const bpp = kChannels[header.colour];
  const stride = header.width * bpp;
  let raw;
  try {
    raw = zlib.inflateSync(Buffer.concat(data));
  } catch {
    return bytes;
  }
  if (raw.length !== (stride + 1) * header.height)
    return bytes;
  const rows = unfiltered(raw, stride, header.height, bpp);
  if (!rows)
    return bytes;
  const refiltered = filtered(rows, stride, header.height, bpp);
  const deflated = [ zlib.constants.Z_DEFAULT_STRATEGY, zlib.constants.Z_FILTERED ]
                       .map((strategy) => zlib.deflateSync(refiltered, {level : 9, memLevel : 9, strategy}))
                       .reduce((a, b) => (b.length < a.length ? b : a));
  const out = Buffer.concat([ kSignature, ...chunks.map((c) => (c === 'IDAT' ? chunk('IDAT', deflated) : c)) ]);
  if (out.length >= bytes.length)
    return bytes;
  const again = unfiltered(zlib.inflateSync(deflated), stride, header.height, bpp);
  return again && again.equals(rows) ? out : bytes;
}
