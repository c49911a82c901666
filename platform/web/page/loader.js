// The page's loader: fetches the packs of pictures and sounds into the page's file system with
// a loading bar, turns the page's address into the program's arguments, starts the game once
// the title screen's packs are in, and lets it take touches once every pack is.
//
// The address takes the program's automation: ?script=URL&seed=N (also start=CLASS, level=N,
// max-seconds=S, autoplay, monkey=N, new-player). With a script, autoplay or monkey, every pack
// arrives before the game starts, the trace goes to the console, one line a message (also kept
// in window.quillmereTrace), and window.quillmereEnded is the exit status at the end.
'use strict';

(function() {
const kAssets = '/assets/';
const kTries = 3;
const params = new URLSearchParams(location.search);
const loading = document.getElementById('loading');
const fill = document.getElementById('loading-fill');
const words = document.getElementById('loading-words');

window.quillmereTrace = [];
window.quillmereEnded = null;
window.quillmereFirstFrameMs = null;
window.quillmereAllPacksMs = null;

const checked = params.has('script') || params.has('autoplay') || params.has('monkey');

function say(text) { words.textContent = text; }

// The program's arguments from the address; the script's text is fetched into the file system.
async function programArguments(FS) {
  const args = [];
  const value = (param, flag) => {
    if (params.has(param))
      args.push(flag, params.get(param));
  };
  const flag = (param, option) => {
    if (params.has(param))
      args.push(option);
  };
  if (params.has('script')) {
    const address = params.get('script');
    const response = await fetch(address);
    if (!response.ok)
      throw new Error(`the script ${address} could not be fetched (${response.status})`);
    const name = '/scripts/' + (address.split('/').pop().split('?')[0] || 'script');
    FS.mkdirTree('/scripts');
    FS.writeFile(name, await response.text());
    args.push('--script', name);
  }
  value('seed', '--seed');
  value('start', '--start');
  value('level', '--level');
  value('max-seconds', '--max-seconds');
  value('monkey', '--monkey');
  flag('autoplay', '--autoplay');
  flag('new-player', '--new-player');
  if (checked || params.has('trace'))
    args.push('--trace', '-');
  args.push('--shots', '/shots');
  return args;
}

async function fetchPack(pack, counted) {
  let lastError;
  for (let attempt = 1; attempt <= kTries; ++attempt) {
    let got = 0;
    try {
      const response = await fetch('packs/' + pack.file);
      if (!response.ok)
        throw new Error(`${pack.file}: ${response.status} ${response.statusText}`);
      const bytes = new Uint8Array(pack.bytes);
      const reader = response.body.getReader();
      for (;;) {
        const {done, value} = await reader.read();
        if (done)
          break;
        if (got + value.length > bytes.length)
          throw new Error(`${pack.file} is longer than its index says`);
        bytes.set(value, got);
        got += value.length;
        counted(value.length);
      }
      if (got !== bytes.length)
        throw new Error(`${pack.file} is shorter than its index says`);
      return bytes;
    } catch (error) {
      counted(-got);
      lastError = error;
    }
  }
  throw lastError;
}

function dirname(name) { return name.slice(0, name.lastIndexOf('/')); }

function writePack(FS, pack, bytes) {
  for (const [name, offset, size] of pack.files) {
    FS.mkdirTree(kAssets + dirname(name));
    FS.writeFile(kAssets + name, bytes.subarray(offset, offset + size));
  }
}

function isSound(name) { return /\.(mp3|wav|ogg)$/i.test(name); }

async function start() {
  const index = await (await fetch('packs/index.json')).json();
  let arrivedBytes = 0;
  const showProgress = () => { fill.style.width = `${Math.round(100 * arrivedBytes / Math.max(1, index.bytes))}%`; };
  const counted = (n) => {
    arrivedBytes += n;
    showProgress();
  };
  const runtime = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  const script = document.createElement('script');
  script.src = 'quillmere.js';
  document.body.appendChild(script);

  // Every pack on its way at once; each is written into the file system as it arrives.
  const fetches = index.packs.map((pack) => fetchPack(pack, counted));
  await runtime;
  const FS = Module.FS;
  // A sound's name is there from the start: the game may start a music before its pack is
  // in, and Web Audio waits for the bytes (Module.quillmereArrival).
  const soundArrivals = {};
  for (const pack of index.packs)
    for (const [name] of pack.files)
      if (isSound(name)) {
        FS.mkdirTree(kAssets + dirname(name));
        FS.writeFile(kAssets + name, new Uint8Array(0));
        let arrived;
        soundArrivals[kAssets + name] = {promise : new Promise((resolve) => { arrived = resolve; }), arrived};
      }
  Module.quillmereArrival = (file) => (soundArrivals[file] ? soundArrivals[file].promise : null);

  const failures = [];
  const written = index.packs.map((pack, i) => fetches[i].then(
      (bytes) => {
        writePack(FS, pack, bytes);
        for (const [name] of pack.files)
          if (soundArrivals[kAssets + name])
            soundArrivals[kAssets + name].arrived();
      },
      (error) => {
        failures.push(pack.name);
        console.error(`quillmere: the pictures and sounds of ${pack.name} could not be loaded: ${error.message}`);
        for (const [name] of pack.files)
          if (soundArrivals[kAssets + name])
            soundArrivals[kAssets + name].arrived();
      }));
  const first = index.packs.map((pack, i) => (pack.first ? written[i] : null)).filter(Boolean);
  await Promise.all(checked ? written : first);

  const args = await programArguments(FS);
  loading.classList.add('behind');
  say('Loading the levels…');
  Module.callMain(args);

  await Promise.all(written);
  if (failures.length) {
    loading.classList.add('failed');
    say('Some pictures could not be loaded. Reload the page to try again.');
  } else {
    loading.classList.add('done');
  }
  window.quillmereAllPacksMs = performance.now();
  // Touches wait until every level can be opened (with whatever could be loaded).
  Module._quillmere_assets_complete();
}

window.Module = {
  canvas : document.getElementById('canvas'),
  print : (line) => {
    if (line.startsWith('{'))
      window.quillmereTrace.push(line);
    console.log(line);
  },
  printErr : (line) => console.warn(line),
  quillmereEnded : (status) => {
    window.quillmereEnded = status;
    document.body.dataset.ended = String(status);
  },
  quillmereFirstFrame : () => {
    window.quillmereFirstFrameMs = performance.now();
    console.info(`quillmere: first frame ${Math.round(window.quillmereFirstFrameMs)} ms after the page was asked for`);
  },
};

start().catch((error) => {
  loading.classList.add('failed');
  say('The game could not be started. Reload the page to try again.');
  console.error(`quillmere: ${error && error.message ? error.message : error}`);
  window.quillmereEnded = window.quillmereEnded === null ? 1 : window.quillmereEnded;
});
})();
