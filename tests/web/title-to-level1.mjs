// A child's first minute on a fresh page over a throttled network, in headless Chromium: the
// page asked for, Play tapped again and again from the first frame until the game takes it,
// the level map awaited, level 1's button tapped until the game takes it, the classroom
// awaited (running, after its fade of 2 s). The moments (ms after
// the page was asked for) and what the page showed meanwhile; used by the title's test and the
// page's figures.
import fs from 'node:fs';
import path from 'node:path';

// Play on the title screen, level 1's button on the level map (design points, the page at the
// design's size).
const kPlay = {x : 791, y : 177};
const kLevel1 = {x : 117, y : 114};

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function titleToLevel1(browser, address, bytesPerSecond, shots = null) {
  const mouse = (type, {x, y}) => browser.send('Input.dispatchMouseEvent',
                                               {type, x, y : 640 - y, button : 'left', buttons : type === 'mouseReleased' ? 0 : 1, clickCount : 1});
  const tap = async (at) => {
    await mouse('mousePressed', at);
    await pause(30);
    await mouse('mouseReleased', at);
  };
  const events = async () => (await browser.evaluate('window.quillmereTrace || []')).map((l) => JSON.parse(l));
  const running = (trace, scene) => trace.find((e) => e.ev === 'running' && e.class === scene);
  let sawBar = false;
  // Waits for the scene to run, watching for the bar over the game (a screenshot of it, and a
  // tap on it, which the game must never see).
  const waitFor = async (scene, seconds) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const trace = await events();
      if (running(trace, scene))
        return {trace, at : await browser.evaluate('performance.now()')};
      if (!sawBar && await browser.evaluate('document.getElementById("loading").classList.contains("waiting")')) {
        sawBar = true;
        if (shots) {
          const shot = await browser.send('Page.captureScreenshot', {format : 'png'});
          fs.mkdirSync(shots, {recursive : true});
          fs.writeFileSync(path.join(shots, 'waiting.png'), Buffer.from(shot.data, 'base64'));
        }
        await tap({x : 480, y : 320});
      }
      if (Date.now() > until)
        throw new Error(`${scene} did not run within ${seconds} s`);
      await pause(50);
    }
  };

  await browser.send('Network.enable');
  await browser.send('Network.setCacheDisabled', {cacheDisabled : true});
  await browser.send('Network.emulateNetworkConditions', {offline : false, latency : 40, downloadThroughput : bytesPerSecond,
                                                          uploadThroughput : bytesPerSecond});
  await browser.send('Page.navigate', {url : address});
  const firstFrame = await browser.waitFor('window.quillmereFirstFrameMs', 120);
  let accepted = null;
  for (let tries = 0; tries < 300 && !accepted; ++tries) {
    await tap(kPlay);
    await pause(100);
    if ((await events()).some((e) => e.ev === 'input' && e.type === 'up'))
      accepted = await browser.evaluate('performance.now()');
  }
  if (!accepted)
    throw new Error('the title never took Play');
  const allPacksAtTap = await browser.evaluate('window.quillmereAllPacksMs');
  const map = await waitFor('SelectionScene', 120);
  const up = map.trace.find((e) => e.ev === 'input' && e.type === 'up');
  // Level 1's button, again and again until the classroom is made.
  for (let tries = 0; tries < 100 && !(await events()).some((e) => e.ev === 'create' && e.class === 'ClassroomScene');
       ++tries) {
    await tap(kLevel1);
    await pause(200);
  }
  const level1 = await waitFor('ClassroomScene', 120);
  await browser.send('Network.emulateNetworkConditions', {offline : false, latency : 0, downloadThroughput : -1, uploadThroughput : -1});
  return {
    firstFrame,
    accepted,
    allPacksAtTap,
    map : map.at,
    level1 : level1.at,
    allPacks : await browser.evaluate('window.quillmereAllPacksMs'),
    playToMapSeconds : running(map.trace, 'SelectionScene').t - up.t,
    // Touches the game had between Play and the level map: the tap on the bar, if it got it.
    touchedOnTheWay : map.trace.filter((e) => e.ev === 'input' && e.type === 'down' && e.f > up.f &&
                                             e.f <= running(map.trace, 'SelectionScene').f).length,
    missing : level1.trace.filter((e) => e.ev === 'log' && /^cannot /.test(e.text)).map((e) => e.text),
    sawBar,
  };
}
