// Packs the generated pictures, particle files and sounds for the page: one pack a top-level
// folder (a scene's pictures arrive together), a large file alone (a long music holds nothing
// else back). The packs the title screen opens come first in the index, so that the game
// starts as soon as they are in while the rest arrive.
//
//   node pack-assets.mjs --assets DIR --title TRACE --out DIR [--first FOLDER]... [--skip FOLDER]...
//        [--assetgen PROGRAM --recipes DIR --sounds DIR] [--pictures DIR]
//
// TRACE is the native program's trace of the title screen's first seconds (a dump of its
// nodes and the sounds it starts); each --first folder comes first as well (the shown host's
// pictures, which the page's host opens at the start and a headless trace does not show);
// each --skip folder stays out (the window's own icon). The index (packs/index.json) lists
// each pack with its files' names, offsets and sizes, and a picture's header.
//
// With --pictures, every PNG file is packed written again smaller with the same pixels (its
// rows filtered and deflated anew), kept in that folder until the picture changes.
//
// With --assetgen, the sounds are packed as the page's MP3 of them under their own names (Web
// Audio decodes a file by its content, and a WAV is ten times its size): the asset generator
// makes each from its recipe under --recipes, a loop as a loop, into --sounds, where it is
// kept until the recipe changes.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {smallerPng} from './png-deflate.mjs';

const kAlone = 256 * 1024;
// The page's sounds: mono MP3, a long one (music, a tool's loop) at the lower rate; a short
// MP3 stays as the game has it, a short WAV is encoded at the higher rate (the encoder's
// lower rate is too coarse for a click of a few frames).
const kLongSoundBytes = 64 * 1024;
const kLongSoundKbitPerSecond = 56;
const kShortSoundKbitPerSecond = 128;
const kSkipped = new Set(['.svg']);

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`pack-assets: ${name} is missing`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

function filesUnder(root) {
  const out = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, {withFileTypes : true})) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory())
        walk(full);
      else if (entry.isFile() && !kSkipped.has(path.extname(entry.name)) && entry.name !== 'manifest.txt')
        out.push(path.relative(root, full).split(path.sep).join('/'));
    }
  };
  walk(root);
  return out.sort();
}

// The folders of files the title screen opens (their whole folder: a rig's other frames
// sit beside the one the title shows) go into a pack of their own, ahead of the rest of the
// top folder (the title's cow comes without the cow wash).
function packOf(name, size, forTitle) {
  if (size > kAlone)
    return name;
  const slash = name.indexOf('/');
  const folder = slash < 0 ? '(top)' : name.slice(0, slash);
  return forTitle ? `${folder} (title)` : folder;
}

// The asset names in the trace: the pictures and particle files of the dumped nodes, the
// music and effects started.
function namesInTrace(file) {
  const names = new Set();
  const visit = (nodes) => {
    for (const node of nodes || []) {
      if (node.asset)
        names.add(node.asset);
      visit(node.children);
    }
  };
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim())
      continue;
    const event = JSON.parse(line);
    if (event.ev === 'dump')
      visit(event.nodes);
    else if ((event.ev === 'music' || event.ev === 'effect') && event.file)
      names.add(event.file);
  }
  return names;
}

function isSound(name) { return /\.(mp3|wav|ogg)$/i.test(name); }

function option(name) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : null;
}

// The file whose bytes the page gets for an asset: the asset itself, a picture written again
// smaller, or the page's encoding of a sound.
function pageFile(assets, name) {
  const file = path.join(assets, name);
  const assetgen = option('--assetgen');
  if (/\.png$/i.test(name) && option('--pictures'))
    return smallerPicture(file, path.join(option('--pictures'), name));
  const long = isSound(name) && fs.statSync(file).size > kLongSoundBytes;
  if (!assetgen || !isSound(name) || (!long && /\.mp3$/i.test(name)))
    return file;
  const rate = long ? kLongSoundKbitPerSecond : kShortSoundKbitPerSecond;
  const recipe = path.join(argument('--recipes'), name + '.sound');
  const encoded = path.join(argument('--sounds'), `${rate}k`, name);
  const newer = (a, b) => fs.existsSync(a) && fs.statSync(a).mtimeMs >= fs.statSync(b).mtimeMs;
  if (!(newer(encoded, recipe) && newer(encoded, assetgen))) {
    const run = spawnSync(assetgen, [ '--page-sound', recipe, encoded, String(rate) ], {encoding : 'utf8'});
    if (run.status !== 0) {
      console.error(`pack-assets: ${name} could not be encoded for the page: ${run.stderr || run.error}`);
      process.exit(1);
    }
  }
  return encoded;
}

const kPngDeflate = new URL('./png-deflate.mjs', import.meta.url).pathname;

function smallerPicture(file, smaller) {
  const newer = (a, b) => fs.existsSync(a) && fs.statSync(a).mtimeMs >= fs.statSync(b).mtimeMs;
  if (!(newer(smaller, file) && newer(smaller, kPngDeflate))) {
    fs.mkdirSync(path.dirname(smaller), {recursive : true});
    fs.writeFileSync(smaller, smallerPng(fs.readFileSync(file)));
  }
  return smaller;
}

const assets = argument('--assets');
const out = argument('--out');
const titleNames = namesInTrace(argument('--title'));
const firstFolders = new Set(process.argv.flatMap((a, i) => (a === '--first' ? [ process.argv[i + 1] ] : [])));

const skipped = new Set(process.argv.flatMap((a, i) => (a === '--skip' ? [ process.argv[i + 1] ] : [])));
const titleFolders = new Set([...titleNames ].map((n) => path.posix.dirname(n)));
const packs = new Map();
const sources = new Map();
for (const name of filesUnder(assets).filter((n) => !skipped.has(n.split('/')[0]))) {
  sources.set(name, pageFile(assets, name));
  const size = fs.statSync(sources.get(name)).size;
  const key = packOf(name, size, titleFolders.has(path.posix.dirname(name)));
  if (!packs.has(key))
    packs.set(key, {name : key, files : [], bytes : 0});
  const pack = packs.get(key);
  pack.files.push({name, size});
  pack.bytes += size;
}

// The title's pictures first (the first frame waits for them), with every file the game reads
// whole at once (a particle file: only a picture's header and a sound's name can stand in for
// the file while it arrives), then the title's sounds (they start at the first touch), then
// the rest, smallest first.
const isPicture = (name) => /\.png$/i.test(name);
const rank = (pack) => {
  const names = pack.files.map((f) => f.name).filter((n) => titleNames.has(n));
  if (firstFolders.has(pack.name) || names.some((n) => !isSound(n)) ||
      pack.files.some((f) => !isSound(f.name) && !isPicture(f.name)))
    return 0;
  return names.length ? 1 : 2;
};
// A PNG file's signature and header chunk: the picture's size, there while the rest arrives.
const kPngHeadBytes = 33;
const ordered = [...packs.values()].sort((a, b) => rank(a) - rank(b) || a.bytes - b.bytes || (a.name < b.name ? -1 : 1));

fs.rmSync(out, {recursive : true, force : true});
fs.mkdirSync(out, {recursive : true});
const index = {packs : [], bytes : 0};
ordered.forEach((pack, i) => {
  const file = `${String(i).padStart(2, '0')}-${pack.name.replace(/[^A-Za-z0-9._-]+/g, '_')}.pack`;
  const parts = [];
  let offset = 0;
  const files = pack.files.map(({name, size}) => {
    const bytes = fs.readFileSync(sources.get(name));
    parts.push(bytes);
    const entry = [ name, offset, size ];
    if (isPicture(name) && size >= kPngHeadBytes)
      entry.push(bytes.subarray(0, kPngHeadBytes).toString('base64'));
    offset += size;
    return entry;
  });
  fs.writeFileSync(path.join(out, file), Buffer.concat(parts));
  index.packs.push({name : pack.name, file, bytes : pack.bytes, first : rank(pack) === 0, files});
  index.bytes += pack.bytes;
});
const missing = [...titleNames].filter((n) => !ordered.some((p) => p.files.some((f) => f.name === n)));
if (missing.length) {
  console.error(`pack-assets: the title screen opens files the assets lack: ${missing.join(', ')}`);
  process.exit(1);
}
fs.writeFileSync(path.join(out, 'index.json'), JSON.stringify(index));
const first = index.packs.filter((p) => p.first);
console.log(`pack-assets: ${index.packs.length} packs, ${(index.bytes / 1e6).toFixed(1)} MB; the title's first ${
    first.length} (${(first.reduce((s, p) => s + p.bytes, 0) / 1e6).toFixed(2)} MB): ${first.map((p) => p.name).join(', ')}`);
