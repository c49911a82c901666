// The page's loader: fetches the packs of pictures and sounds into the page's file system with
// a loading bar, turns the page's address into the program's arguments and starts the game once
// the title screen's packs are in. The title takes touches at once; a scene opened before its
// packs are in holds the game still behind the bar until they are (those packs come next).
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

async function fetchPack(pack, counted, signal) {
  let lastError;
  for (let attempt = 1; attempt <= kTries; ++attempt) {
    let got = 0;
    try {
      const response = await fetch('packs/' + pack.file, {signal});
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
      if (signal.aborted)
        throw error;
      lastError = error;
    }
  }
  throw lastError;
}

function dirname(name) { return name.slice(0, name.lastIndexOf('/')); }

function isSound(name) { return /\.(mp3|wav|ogg)$/i.test(name); }

// Runs the loads of the packs in the queue a few at a time, in its order (which may change
// while they run); while a pack that must come first is on the line, it has the line alone.
async function inTurn(queue, lanes, load, alone) {
  await Promise.all(Array.from({length : lanes}, async () => {
    while (queue.length) {
      if (alone(queue[0])) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        continue;
      }
      await load(queue.shift());
    }
  }));
}

async function start() {
  const index = await (await fetch('packs/index.json')).json();
  const first = index.packs.filter((pack) => pack.first);
  const queue = index.packs.filter((pack) => !pack.first);
  // The bar shows the packs of its stage: the title's until the game starts, then the rest
  // behind it, and those the game waits for while it holds still.
  const got = new Map(index.packs.map((pack) => [ pack, 0 ]));
  let stage = first;
  const showStage = () => {
    const bytes = stage.reduce((sum, pack) => sum + pack.bytes, 0);
    const arrived = stage.reduce((sum, pack) => sum + got.get(pack), 0);
    fill.style.width = `${Math.round(100 * arrived / Math.max(1, bytes))}%`;
  };
  const counted = (pack) => (n) => {
    got.set(pack, got.get(pack) + n);
    showStage();
  };
  const runtime = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  const script = document.createElement('script');
  script.src = 'quillmere.js';
  document.body.appendChild(script);

  // The files of the packs still on their way, by their name in the file system; the packs the
  // game waits for.
  const onItsWay = new Map();
  const awaited = new Set();
  const soundArrivals = {};
  const failures = [];
  const arrived = (pack) => {
    for (const [name] of pack.files) {
      onItsWay.delete(kAssets + name);
      if (soundArrivals[kAssets + name])
        soundArrivals[kAssets + name].arrived();
    }
  };
  // Packs on the line, each with the means to put it back in the queue for one the game waits
  // for.
  const inFlight = new Map();
  const load = (pack) => {
    const controller = new AbortController();
    inFlight.set(pack, controller);
    return fetchPack(pack, counted(pack), controller.signal).then(
      async (bytes) => {
        inFlight.delete(pack);
        await runtime;
        for (const [name, offset, size] of pack.files) {
          Module.FS.mkdirTree(kAssets + dirname(name));
          Module.FS.writeFile(kAssets + name, bytes.subarray(offset, offset + size));
        }
        arrived(pack);
      },
      async (error) => {
        inFlight.delete(pack);
        if (controller.signal.aborted) {
          // Behind the ones the game waits for.
          const at = queue.findIndex((queued) => !awaited.has(queued));
          queue.splice(at < 0 ? queue.length : at, 0, pack);
          return;
        }
        await runtime;
        failures.push(pack.name);
        console.error(`quillmere: the pictures and sounds of ${pack.name} could not be loaded: ${error.message}`);
        arrived(pack);
      });
  };
  // The title's packs side by side with the program, alone on the line.
  const firstLoaded = Promise.all(first.map(load));
  await runtime;
  const FS = Module.FS;
  // Every file of the rest is there from the start in part: a picture as its header (the game
  // gets its size and holds still until it is whole), a sound as its name (Web Audio waits for
  // its bytes: Module.quillmereArrival).
  for (const pack of queue)
    for (const [name, , , head] of pack.files) {
      const file = kAssets + name;
      FS.mkdirTree(kAssets + dirname(name));
      if (isSound(name)) {
        FS.writeFile(file, new Uint8Array(0));
        let resolve;
        soundArrivals[file] = {promise : new Promise((r) => { resolve = r; }), arrived : () => resolve()};
      } else if (head) {
        FS.writeFile(file, Uint8Array.from(atob(head), (c) => c.charCodeAt(0)));
      }
      onItsWay.set(file, pack);
    }
  Module.quillmereArrival = (file) => (soundArrivals[file] ? soundArrivals[file].promise : null);
  // The game asks about a file it opens: one on its way comes next, and the packs on the line
  // that it does not wait for give way (they come again after it).
  Module.quillmereOnItsWay = (file) => {
    const pack = onItsWay.get(file);
    if (!pack)
      return false;
    if (!awaited.has(pack)) {
      awaited.add(pack);
      const at = queue.indexOf(pack);
      if (at >= 0) {
        queue.splice(at, 1);
        queue.unshift(pack);
      }
      for (const [other, controller] of inFlight)
        if (!awaited.has(other) && !first.includes(other))
          controller.abort();
    }
    return true;
  };
  // The game holds still until they are in: the bar shows them, over the game.
  let waiting = false;
  let allIn = false;
  Module.quillmereWaiting = (now) => {
    waiting = now;
    loading.classList.toggle('waiting', now);
    loading.classList.toggle('behind', !now && !allIn);
    loading.classList.toggle('done', !now && allIn && !failures.length);
    if (now) {
      stage = [...awaited ];
      say('Loading…');
    } else {
      stage = index.packs.filter((pack) => !pack.first);
      awaited.clear();
    }
    showStage();
  };
  await firstLoaded;

  // Then the rest, a few at a time in the index's order (the title's sounds first), those the
  // game waits for before the others.
  const startRest = () => {
    stage = [...queue ];
    showStage();
    // A pack the game does not wait for waits while one it waits for is on the line.
    const alone = (next) => !awaited.has(next) && [...inFlight.keys() ].some((pack) => awaited.has(pack));
    return inTurn(queue, 3, load, alone);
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
  // An address the program refused: its line stays, and nothing more is fetched.
  if (loading.classList.contains('address'))
    return;
  if (!restLoaded)
    restLoaded = startRest();
  await restLoaded;
  allIn = true;
  if (failures.length) {
    loading.classList.add('failed');
    say('Some pictures could not be loaded. Reload the page to try again.');
  } else if (!waiting) {
    loading.classList.add('done');
  }
  window.quillmereAllPacksMs = performance.now();
  // A run the address drives (a script, a trace, another first scene) is no child's page.
  if (!params.toString())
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
