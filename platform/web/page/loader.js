// The page's loader: fetches the packs of pictures and sounds into the page's file system with
// a loading bar, turns the page's address into the program's arguments, starts the game once
// the title screen's packs are in, and lets it take touches once every pack is.
//
// The address takes the program's automation: ?script=URL&seed=N (also start=CLASS, level=N,
// max-seconds=S, autoplay, monkey=N, new-player). With a script, autoplay or monkey, every pack
// arrives before the game starts, the trace goes to the console, one line a message (also kept
// in window.quillmereTrace), and window.quillmereEnded is the exit status at the end. A game
// started in another scene than the title screen also waits for every pack.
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
window.quillmereOffline = null;

const checked = params.has('script') || params.has('autoplay') || params.has('monkey');
// Only the title screen's packs come before the first frame: a game started in another scene
// waits for every pack, as a checked run does.
const everythingFirst = checked || (params.has('start') && params.get('start') !== 'MainScene');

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
    // A data: address carries the script itself (it plays offline too).
    const base = address.startsWith('data:') ? '' : address.split('/').pop().split('?')[0];
    const name = '/scripts/' + (base || 'script');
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

// Runs the loads of the packs a few at a time, in their order.
async function inTurn(packs, lanes, load) {
  const queue = [...packs];
  await Promise.all(Array.from({length : lanes}, async () => {
    while (queue.length)
      await load(queue.shift());
  }));
}

async function start() {
  const index = await (await fetch('packs/index.json')).json();
  const first = index.packs.filter((pack) => pack.first);
  const rest = index.packs.filter((pack) => !pack.first);
  // The bar shows the title's packs until the game starts, then the rest behind it.
  let stage = {bytes : first.reduce((sum, pack) => sum + pack.bytes, 0), arrived : 0};
  const counted = (n) => {
    stage.arrived += n;
    fill.style.width = `${Math.round(100 * stage.arrived / Math.max(1, stage.bytes))}%`;
  };
  const runtime = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  const script = document.createElement('script');
  script.src = 'quillmere.js';
  document.body.appendChild(script);

  const failures = [];
  const soundArrivals = {};
  const arrived = (pack) => {
    for (const [name] of pack.files)
      if (soundArrivals[kAssets + name])
        soundArrivals[kAssets + name].arrived();
  };
  const load = (pack) => fetchPack(pack, counted).then(
      async (bytes) => {
        await runtime;
        writePack(Module.FS, pack, bytes);
        arrived(pack);
      },
      async (error) => {
        await runtime;
        failures.push(pack.name);
        console.error(`quillmere: the pictures and sounds of ${pack.name} could not be loaded: ${error.message}`);
        arrived(pack);
      });
  // The title's packs side by side with the program, alone on the line.
  const firstLoaded = Promise.all(first.map(load));
  await runtime;
  const FS = Module.FS;
  // A sound's name is there from the start: the game may start a music before its pack is
  // in, and Web Audio waits for the bytes (Module.quillmereArrival).
  for (const pack of index.packs)
    for (const [name] of pack.files)
      if (isSound(name) && !first.includes(pack)) {
        FS.mkdirTree(kAssets + dirname(name));
        FS.writeFile(kAssets + name, new Uint8Array(0));
        let resolve;
        soundArrivals[kAssets + name] = {promise : new Promise((r) => { resolve = r; }), arrived : () => resolve()};
      }
  Module.quillmereArrival = (file) => (soundArrivals[file] ? soundArrivals[file].promise : null);
  await firstLoaded;

  // Then the rest, a few at a time in the index's order (the title's sounds first).
  const startRest = () => {
    stage = {bytes : rest.reduce((sum, pack) => sum + pack.bytes, 0), arrived : 0};
    counted(0);
    return inTurn(rest, 3, load);
  };
  let restLoaded;
  if (everythingFirst) {
    // A checked run starts with everything in, as the native program does.
    await startRest();
    restLoaded = Promise.resolve();
  }
  const args = await programArguments(FS);
  loading.classList.add('behind');
  say('Loading the levels…');
  Module.callMain(args);
  if (!restLoaded)
    restLoaded = startRest();
  await restLoaded;
  if (failures.length) {
    loading.classList.add('failed');
    say('Some pictures could not be loaded. Reload the page to try again.');
  } else {
    loading.classList.add('done');
  }
  window.quillmereAllPacksMs = performance.now();
  // Touches wait until every level can be opened (with whatever could be loaded).
  Module._quillmere_assets_complete();
  keepOffline();
}

// The service worker keeps the page for offline play. It is registered once every pack is in,
// so that its own first download of them does not compete with the game's.
function keepOffline() {
  if (!('serviceWorker' in navigator))
    return;
  navigator.serviceWorker.register('sw.js').catch(
      (error) => console.warn(`quillmere: the page cannot be kept for offline play: ${error.message}`));
  navigator.serviceWorker.ready.then(() => { window.quillmereOffline = true; });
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
  // The address asks for something the program cannot do (?level=NaN, ?start=NoSuchScene): the
  // program's own reason, in the address's words.
  quillmereBadAddress : (reason) => {
    loading.classList.remove('behind');
    loading.classList.add('failed', 'address');
    const words = reason.replace(/--([a-z-]+)/g, '$1=');
    say(`This address cannot be played: ${words}. Open the page without the part after "?" to play.`);
  },
  quillmereNoDrawing : () => {
    loading.classList.add('failed');
    say('This browser cannot show the game: its WebGL is missing or switched off.');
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
