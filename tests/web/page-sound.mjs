// The page's sounds: light enough (every pack together under 6 MB, no sound served as WAV) and
// their loops seamless. For each of the game's three music loops the test plays the scene that
// starts it, catches the source the page's Web Audio plays it with (its buffer as the browser
// decoded it, its loop points and offset), renders the second before and after the loop point
// offline with those settings and looks at the seam: no 5 ms stretch near it silent, and no
// step between two samples there larger than the music makes anywhere else. Then again as a
// browser plays them that keeps the encoder's delay and padding (Chromium's decoder given each
// file with its info frame's tag renamed), where the page's own trimming has to find the loop.
//
//   node page-sound.mjs --page build-web/site [--report]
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
// clang-format off
const kLoops = [
  {scene : 'MainScene',             file : 'Sounds/mainmusic.wav'},
  {scene : 'SelectionScene',        file : 'Sounds/mainmenu.mp3'},
  {scene : 'TrackterCleaningScene', file : 'Sounds/TruckCleaningSceneMusic.wav'},
];
// clang-format on

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const report = process.argv.includes('--report');
const browser = await launchForTest('page-sound', page, {width : 960, height : 640});
const server = await serve({'/' : page});
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-sound: ${text}`);
};

// Every source the page starts, with the settings it starts it with.
const kCatchSources = `
  window.quillmereSources = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(when, offset, duration) {
    window.quillmereSources.push({node : this, offset : offset || 0, duration});
    return start.apply(this, arguments);
  };`;

// A decoder that knows nothing of LAME's info frame: it decodes the frame as silence and keeps
// the encoder's delay and padding.
const kIgnoreInfoFrame = `
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function(data, ...rest) {
    const bytes = new Uint8Array(data);
    for (let i = 0; i + 4 <= Math.min(bytes.length, 512); ++i) {
      const tag = String.fromCharCode(...bytes.subarray(i, i + 4));
      if (tag === 'Xing' || tag === 'Info')
        bytes.set([78, 111, 112, 101], i);
    }
    return decode.call(this, bytes.buffer, ...rest);
  };`;

// The seam of the music source caught last: the second before the loop point and the second
// after it, rendered offline as the page plays them.
const kSeam = `(async () => {
  const caught = window.quillmereSources.filter((s) => s.node.loop).pop();
  if (!caught)
    return null;
  const node = caught.node;
  const buffer = node.buffer;
  const rate = buffer.sampleRate;
  const end = node.loopEnd > 0 ? node.loopEnd : buffer.duration;
  const context = new OfflineAudioContext(1, 2 * rate, rate);
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.loop = true;
  source.loopStart = node.loopStart;
  source.loopEnd = node.loopEnd;
  source.connect(context.destination);
  source.start(0, end - 1);
  const out = (await context.startRendering()).getChannelData(0);
  const seam = rate;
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
  for (const pack of index.packs) {
    const bytes = fs.readFileSync(path.join(page, 'packs', pack.file));
    for (const [name, offset] of pack.files)
      if (/\.(wav|mp3)$/i.test(name) && bytes.toString('latin1', offset, offset + 4) === 'RIFF')
        fail(`${name} is served as WAV`);
  }
  if (report)
    console.log(`page-sound: the packs hold ${(packBytes / 1e6).toFixed(2)} MB`);

  await browser.send('Page.addScriptToEvaluateOnNewDocument', {source : kCatchSources});
  const decoders = [ 'as Chromium decodes them', 'by a decoder that keeps the delay and padding' ];
  for (const decoder of decoders) {
  if (decoder !== decoders[0])
    await browser.send('Page.addScriptToEvaluateOnNewDocument', {source : kIgnoreInfoFrame});
  for (const loop of kLoops) {
    await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html?start=${loop.scene}`});
    await browser.waitFor('window.quillmereAllPacksMs', 60);
    // The first touch lets the page sound; a corner of the screen that starts nothing.
    await browser.send('Input.dispatchKeyEvent', {type : 'keyDown', key : 'Shift', code : 'ShiftLeft'});
    await browser.send('Input.dispatchKeyEvent', {type : 'keyUp', key : 'Shift', code : 'ShiftLeft'});
    const seam = await browser.waitFor(kSeam, 30);
    if (report)
      console.log(`page-sound: ${loop.file} ${decoder}: ${seam.seconds.toFixed(3)} s, looped from ${seam.loopStart} to ${
          seam.loopEnd || 'its end'}; the quietest 5 ms by the seam ${seam.quietest.toFixed(1)} dBFS; the largest step ${
          seam.seamStep.toFixed(4)} there, ${seam.elsewhere.toFixed(4)} elsewhere`);
    if (seam.quietest < kSilenceDb)
      fail(`${loop.file} ${decoder}: silence at the loop point (${seam.quietest.toFixed(1)} dBFS over 5 ms)`);
    if (seam.seamStep > kMostStepRatio * seam.elsewhere)
      fail(`${loop.file} ${decoder}: a click at the loop point (a step of ${seam.seamStep.toFixed(4)} against ${
          seam.elsewhere.toFixed(4)} elsewhere)`);
  }
  }
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
