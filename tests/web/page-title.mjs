// The title screen answers at once on a slow network: Play is taken as soon as the title shows,
// long before every pack is in; a scene whose pictures have not arrived holds the game still
// behind the page's loading bar until they are in, then opens whole (no picture drawn as a
// placeholder); Play reaches the level map through the two fades alone (the page's host counts
// the advert closed), and level 1 opens from the map. In headless Chromium with its network
// throttled.
//
//   node page-title.mjs --page build-web/site [--rate BYTES_PER_SECOND] [--out DIR] [--figures]
//
// With --figures, the moments of the first frame, the first accepted tap and level 1 open are
// printed. Exit status 0 when all holds, 1 when not, 77 (a skip) without Chromium or a page.
import fs from 'node:fs';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';

// Play on the title screen, level 1's button on the level map (design points).
const kPlay = {x : 791, y : 177};
const kLevel1 = {x : 117, y : 114};
// The title's fade (2 s) and the loading screen's (1 s), in game time.
const kMostPlayToMapSeconds = 3.1;

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
};
const page = path.resolve(option('--page', 'build-web/site'));
const rate = Number(option('--rate', 500000));
const out = option('--out', null);
const figures = process.argv.includes('--figures');
const browser = await launchForTest('page-title', page, {width : 960, height : 640});
const server = await serve({'/' : page});
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-title: ${text}`);
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mouse = (type, {x, y}) => browser.send('Input.dispatchMouseEvent',
                                             {type, x, y : 640 - y, button : 'left', buttons : type === 'mouseReleased' ? 0 : 1, clickCount : 1});
const tap = async (at) => {
  await mouse('mousePressed', at);
  await pause(30);
  await mouse('mouseReleased', at);
};
const events = async () => (await browser.evaluate('window.quillmereTrace')).map((l) => JSON.parse(l));
const running = (trace, scene) => trace.find((e) => e.ev === 'running' && e.class === scene);

// Waits for the scene to run, looking at the page meanwhile: whether the bar showed over the
// game (and a screenshot of it).
async function waitFor(scene, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const trace = await events();
    if (running(trace, scene))
      return {trace, at : await browser.evaluate('performance.now()')};
    if (!sawBar && await browser.evaluate('document.getElementById("loading").classList.contains("waiting")')) {
      sawBar = true;
      if (out) {
        const shot = await browser.send('Page.captureScreenshot', {format : 'png'});
        fs.mkdirSync(out, {recursive : true});
        fs.writeFileSync(path.join(out, 'waiting.png'), Buffer.from(shot.data, 'base64'));
      }
    }
    if (Date.now() > until)
      throw new Error(`${scene} did not run within ${seconds} s`);
    await pause(50);
  }
}
let sawBar = false;

try {
  await browser.send('Network.enable');
  await browser.send('Network.setCacheDisabled', {cacheDisabled : true});
  await browser.send('Network.emulateNetworkConditions',
                     {offline : false, latency : 40, downloadThroughput : rate, uploadThroughput : rate});
  await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html?trace`});
  const firstFrame = await browser.waitFor('window.quillmereFirstFrameMs', 120);
  // Play, again and again until the game takes it.
  let accepted = null;
  for (let tries = 0; tries < 100 && !accepted; ++tries) {
    await tap(kPlay);
    await pause(100);
    if ((await events()).some((e) => e.ev === 'input' && e.type === 'up'))
      accepted = await browser.evaluate('performance.now()');
  }
  const allPacksAtTap = await browser.evaluate('window.quillmereAllPacksMs');
  if (!accepted)
    throw new Error('the title never took Play');
  if (allPacksAtTap !== null)
    fail(`Play was taken only once every pack was in (${Math.round(allPacksAtTap)} ms)`);
  const map = await waitFor('SelectionScene', 120);
  const up = map.trace.find((e) => e.ev === 'input' && e.type === 'up');
  const playToMap = running(map.trace, 'SelectionScene').t - up.t;
  if (playToMap > kMostPlayToMapSeconds)
    fail(`from Play to the level map took ${playToMap.toFixed(2)} s of game time`);
  await pause(1500);
  await tap(kLevel1);
  const level1 = await waitFor('ClassroomScene', 120);
  const allPacks = await browser.evaluate('window.quillmereAllPacksMs');
  for (const line of level1.trace.filter((e) => e.ev === 'log' && /^cannot /.test(e.text)))
    fail(`a picture was missing: ${line.text}`);
  if (!sawBar && (allPacks === null || allPacks > accepted))
    fail('the game went on before its pictures were in, or the bar never showed while it waited');
  if (figures)
    console.log(`page-title: at ${rate / 1e6} MB/s: first frame ${(firstFrame / 1000).toFixed(1)} s, first accepted tap ${
        (accepted / 1000).toFixed(1)} s, level map ${(map.at / 1000).toFixed(1)} s, level 1 open ${
        (level1.at / 1000).toFixed(1)} s, every pack in ${allPacks ? (allPacks / 1000).toFixed(1) + ' s' : 'not yet'}; ` +
                `Play to the level map ${playToMap.toFixed(2)} s of game time; the bar ${sawBar ? 'showed' : 'never showed'}`);
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
