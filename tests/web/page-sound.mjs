// The page's sounds: light enough (every pack together under 6 MB, no sound served as WAV) and
// their loops seamless. The test plays level 5's walkthrough in the page (the tractor wash, its
// drive and the level map: the three tunes and the five tool loops start there), catches every
// source the page's Web Audio starts (its buffer as the browser decoded it, named by the file's
// bytes, its loop points, offset and rate), and for every file the game loops renders the
// second before and after the loop point offline with those settings and looks at the seam: no
// 5 ms stretch near it silent, and no step between two samples there larger than the sound
// makes anywhere else. Then again as a browser plays them that keeps the encoder's delay and
// padding (Chromium's decoder given each file with its info frame's tag renamed), where the
// page's own trimming has to find the loop.
//
//   node page-sound.mjs --page build-web/site [--script tests/walkthroughs/level5-tractor.script] [--report]
//
// With --report the figures of each seam are printed. Exit status 0 when all holds, 1 when
// not, 77 (a skip) without Chromium or a page.
import fs from 'node:fs';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';

const kMostPackBytes = 6e6;
// Quieter than this is silence (16-bit sound has its noise floor at -96 dBFS).
const kSilenceDb = -60;
// The seam's largest step between two samples may be this much larger than the largest step
// anywhere else in the two seconds rendered.
const kMostStepRatio = 1.5;
// The loops the walkthrough must start: the title's, the tractor wash's and the level map's
// tunes, and the tools' sounds (the brush, the shower, the vacuum, the spray bottle, the
// polisher).
const kLoops = [
  'Sounds/mainmusic.wav', 'Sounds/mainmenu.mp3', 'Sounds/TruckCleaningSceneMusic.wav', 'Sounds/Rub.mp3',
  'Sounds/shower.wav', 'Sounds/air-leak.mp3', 'Sounds/spray.wav', 'Sounds/machine.mp3'
];
const kSeconds = 240;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

function header(script, key) {
  const line = script.split('\n').find((l) => l.startsWith(`# ${key}:`));
  return line ? line.slice(key.length + 3).trim() : null;
}

// A sound's bytes known by their count and a hash (FNV-1a) of all but the first 512, where the
// info frame's tag may be renamed. The same function runs in the page.
function bytesKey(bytes) {
  let hash = 0x811c9dc5;
  for (let i = 512; i < bytes.length; ++i)
    hash = Math.imul(hash ^ bytes[i], 0x01000193) >>> 0;
  return `${bytes.length}:${hash}`;
}

const page = path.resolve(option('--page', 'build-web/site'));
const scriptFile = path.resolve(option('--script', path.join(path.dirname(new URL(import.meta.url).pathname), '..',
                                                             'walkthroughs', 'level5-tractor.script')));
const report = process.argv.includes('--report');
const browser = await launchForTest('page-sound', page, {width : 960, height : 640});
const server = await serve({'/walk/' : path.dirname(scriptFile), '/' : page});
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-sound: ${text}`);
};

// Every source the page starts, with the settings it starts it with, and the file each decoded
// buffer was decoded from.
const catchSources = (names) => `{
  window.quillmereSources = [];
  window.quillmereBufferFiles = new WeakMap();
  const names = ${JSON.stringify(names)};
  const key = ${bytesKey.toString()};
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function(data, success, failure) {
    const file = names[key(new Uint8Array(data))];
    const named = (buffer) => {
      if (file)
        window.quillmereBufferFiles.set(buffer, file);
      return buffer;
    };
    return decode.call(this, data, success && ((buffer) => success(named(buffer))), failure).then(named);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(when, offset, duration) {
    window.quillmereSources.push({node : this, offset : offset || 0, duration});
    return start.apply(this, arguments);
  };
}`;

// A decoder that knows nothing of LAME's info frame: it decodes the frame as silence and keeps
// the encoder's delay and padding.
const kIgnoreInfoFrame = `{
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function(data, ...rest) {
    const bytes = new Uint8Array(data);
    for (let i = 0; i + 4 <= Math.min(bytes.length, 512); ++i) {
      const tag = String.fromCharCode(...bytes.subarray(i, i + 4));
      if (tag === 'Xing' || tag === 'Info')
        bytes.set([78, 111, 112, 101], i);
    }
    return decode.call(this, bytes.buffer, ...rest);
  };
}`;

// The seam of the file's looping source caught last: the second before the loop point and the
// second after it (less for a loop shorter than two seconds), rendered offline as the page
// plays them.
const seamOf = (file) => `(async () => {
  const caught = window.quillmereSources.filter(
      (s) => s.node.loop && window.quillmereBufferFiles.get(s.node.buffer) === ${JSON.stringify(file)}).pop();
  if (!caught)
    return {missing : true};
  const node = caught.node;
  const buffer = node.buffer;
  const rate = buffer.sampleRate;
  const pitch = node.playbackRate.value;
  const end = node.loopEnd > 0 ? node.loopEnd : buffer.duration;
  const side = Math.min(1, (end - node.loopStart) / 2);
  const seam = Math.round(side / pitch * rate);
  const context = new OfflineAudioContext(1, 2 * seam, rate);
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.loop = true;
  source.loopStart = node.loopStart;
  source.loopEnd = node.loopEnd;
  source.playbackRate.value = pitch;
  source.connect(context.destination);
  source.start(0, end - side);
  const out = (await context.startRendering()).getChannelData(0);
  const stretch = Math.round(0.005 * rate);
  let quietest = Infinity;
  for (let from = seam - Math.round(0.1 * rate); from < seam + Math.round(0.1 * rate); from += stretch) {
    let sum = 0;
    for (let i = from; i < from + stretch; ++i)
      sum += out[i] * out[i];
    quietest = Math.min(quietest, 10 * Math.log10(sum / stretch + 1e-20));
  }
  const near = Math.round(0.002 * rate);
  let seamStep = 0;
  let elsewhere = 0;
  for (let i = 1; i < out.length; ++i) {
    const step = Math.abs(out[i] - out[i - 1]);
    if (Math.abs(i - seam) <= near)
      seamStep = Math.max(seamStep, step);
    else
      elsewhere = Math.max(elsewhere, step);
  }
  return {seconds : buffer.duration, loopStart : node.loopStart, loopEnd : node.loopEnd, quietest, seamStep, elsewhere};
})()`;

try {
  const index = JSON.parse(fs.readFileSync(path.join(page, 'packs', 'index.json'), 'utf8'));
  const packBytes = index.packs.reduce((sum, p) => sum + fs.statSync(path.join(page, 'packs', p.file)).size, 0);
  if (packBytes >= kMostPackBytes)
    fail(`the packs hold ${(packBytes / 1e6).toFixed(2)} MB, not under ${kMostPackBytes / 1e6}`);
  const names = {};
  for (const pack of index.packs) {
    const bytes = fs.readFileSync(path.join(page, 'packs', pack.file));
    for (const [name, offset, size] of pack.files) {
      if (!/\.(wav|mp3)$/i.test(name))
        continue;
      if (bytes.toString('latin1', offset, offset + 4) === 'RIFF')
        fail(`${name} is served as WAV`);
      names[bytesKey(bytes.subarray(offset, offset + size))] = name;
    }
  }
  if (report)
    console.log(`page-sound: the packs hold ${(packBytes / 1e6).toFixed(2)} MB`);

  const script = fs.readFileSync(scriptFile, 'utf8');
  const query = new URLSearchParams({script : `/walk/${path.basename(scriptFile)}`, seed : '1'});
  if (header(script, 'start'))
    query.set('start', header(script, 'start'));
  await browser.send('Page.addScriptToEvaluateOnNewDocument', {source : catchSources(names)});
  const decoders = [ 'as Chromium decodes them', 'by a decoder that keeps the delay and padding' ];
  for (const decoder of decoders) {
    if (decoder !== decoders[0])
      await browser.send('Page.addScriptToEvaluateOnNewDocument', {source : kIgnoreInfoFrame});
    // The page before is marked, so that nothing below is asked of it.
    await browser.evaluate('window.quillmereLeft = true');
    await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html?${query}`});
    // The first touch lets the page sound (a key that plays nothing), once the game runs and
    // listens for it: its loops wait for it, and the walkthrough's first loop comes later.
    await browser.waitFor('!window.quillmereLeft && (window.quillmereTrace || []).length > 0 || null', 60);
    const began = Date.now();
    await browser.send('Input.dispatchKeyEvent', {type : 'keyDown', key : 'Shift', code : 'ShiftLeft'});
    await browser.send('Input.dispatchKeyEvent', {type : 'keyUp', key : 'Shift', code : 'ShiftLeft'});
    const status = await browser.waitFor('window.quillmereEnded', kSeconds);
    if (status !== 0)
      fail(`${decoder}: the walkthrough ended with ${status}`);
    if (report)
      console.log(`page-sound: ${decoder}: the walkthrough played in ${((Date.now() - began) / 1000).toFixed(1)} s`);
    // Every file the game started as a loop, and those it must have.
    const trace = (await browser.evaluate('window.quillmereTrace')).map((line) => JSON.parse(line));
    const started = new Set(
        trace.filter((e) => (e.ev === 'music' || e.ev === 'effect') && e.op === 'play' && e.loop).map((e) => e.file));
    for (const file of new Set([...kLoops, ...started ])) {
      if (!started.has(file)) {
        fail(`${decoder}: the walkthrough starts no ${file} looped`);
        continue;
      }
      const seam = await browser.evaluate(seamOf(file));
      if (seam.missing) {
        fail(`${decoder}: the page played no source of ${file} looped`);
        continue;
      }
      if (report)
        console.log(`page-sound: ${file} ${decoder}: ${seam.seconds.toFixed(3)} s, looped from ${seam.loopStart} to ${
            seam.loopEnd ||
            'its end'}; the quietest 5 ms by the seam ${seam.quietest.toFixed(1)} dBFS; the largest step ${
            seam.seamStep.toFixed(4)} there, ${seam.elsewhere.toFixed(4)} elsewhere`);
      // That decoder's buffer is longer than the sound: the page loops the stretch inside it.
      if (decoder !== decoders[0] && !(seam.loopEnd > 0))
        fail(`${file} ${decoder}: ${seam.seconds.toFixed(3)} s looped whole, not the stretch its info frame counts`);
      if (seam.quietest < kSilenceDb)
        fail(`${file} ${decoder}: silence at the loop point (${seam.quietest.toFixed(1)} dBFS over 5 ms)`);
      if (seam.seamStep > kMostStepRatio * seam.elsewhere)
        fail(`${file} ${decoder}: a click at the loop point (a step of ${seam.seamStep.toFixed(4)} against ${
            seam.elsewhere.toFixed(4)} elsewhere)`);
    }
  }
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
