// The page's input in headless Chromium: fingers, the mouse and keys sent as the browser's own
// events reach the game as its input events (seen in the page's trace) in design points, on a
// page half the design size: each finger with an id of its own, the mouse as touch 0, Escape
// as the back key. The title screen, started before the packs of the levels arrive, found
// every file it opened (its packs came first).
//
//   node page-input.mjs --page build-web/site
//
// Exit status 0 when the input arrives as it should, 1 when not, 77 (a skip) without Chromium.
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const browser = await launchForTest('page-input', page, {width : 480, height : 320});
const server = await serve({'/' : page});

// What the browser is sent, and the game's input events it must become (in design points:
// the page is half the design's size, y upward). Chromium's DevTools take a touch end's points
// as the fingers that lift.
const touch = (type, points) => ['Input.dispatchTouchEvent', {type, touchPoints : points}];
const mouse = (type, x, y) => ['Input.dispatchMouseEvent', {type, x, y, button : 'left', buttons : type === 'mouseReleased' ? 0 : 1, clickCount : 1}];
const key = (type) => ['Input.dispatchKeyEvent', {type, key : 'Escape', code : 'Escape', windowsVirtualKeyCode : 27}];
// clang-format off
const steps = [
  [touch('touchStart', [{x : 10, y : 10, id : 41}]),                          [{type : 'down', id : 1, x : 20, y : 620}]],
  [touch('touchStart', [{x : 10, y : 10, id : 41}, {x : 240, y : 160, id : 42}]), [{type : 'down', id : 2, x : 480, y : 320}]],
  [touch('touchMove', [{x : 20, y : 10, id : 41}, {x : 240, y : 160, id : 42}]),  [{type : 'move', id : 1, x : 40, y : 620}]],
  [touch('touchEnd', [{x : 20, y : 10, id : 41}]),                            [{type : 'up', id : 1, x : 40, y : 620}]],
  [touch('touchStart', [{x : 30, y : 20, id : 43}, {x : 240, y : 160, id : 42}]), [{type : 'down', id : 1, x : 60, y : 600}]],
  [touch('touchEnd', [{x : 240, y : 160, id : 42}, {x : 30, y : 20, id : 43}]), [{type : 'up', id : 2, x : 480, y : 320}, {type : 'up', id : 1, x : 60, y : 600}]],
  [mouse('mousePressed', 100, 300),                                           [{type : 'down', id : 0, x : 200, y : 40}]],
  [mouse('mouseMoved', 110, 300),                                             [{type : 'move', id : 0, x : 220, y : 40}]],
  [mouse('mouseReleased', 110, 300),                                          [{type : 'up', id : 0, x : 220, y : 40}]],
  [key('keyDown'),                                                            []],
  [key('keyUp'),                                                              [{type : 'key', code : 6}]],
];
// clang-format on

let failed = false;
try {
  await browser.send('Emulation.setTouchEmulationEnabled', {enabled : true, maxTouchPoints : 5});
  // The title screen, traced but played by hand.
  await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html?trace&start=MainScene`});
  await browser.waitFor('window.quillmereFirstFrameMs', 60);
  await browser.waitFor('window.quillmereAllPacksMs', 60);
  await browser.waitFor('window.quillmereTrace.length > 0 ? true : null', 10);
  const frame = () => browser.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  await frame();
  const inputs = () => browser.evaluate(
      'window.quillmereTrace.map((l) => JSON.parse(l)).filter((e) => e.ev === "input")');
  if ((await inputs()).length)
    throw new Error('the game had input before any was sent');
  const expected = [];
  for (const [[method, params], events] of steps) {
    await browser.send(method, params);
    await frame();
    expected.push(...events);
  }
  await frame();
  const missing = await browser.evaluate(
      'window.quillmereTrace.map((l) => JSON.parse(l)).filter((e) => e.ev === "log" && /^cannot /.test(e.text))');
  for (const line of missing) {
    failed = true;
    console.error(`page-input: the title screen missed a file: ${line.text}`);
  }
  const got = (await inputs()).map(({type, id, code, x, y}) => (type === 'key' ? {type, code} : {type, id, x, y}));
  for (let i = 0; i < Math.max(got.length, expected.length); ++i) {
    const want = JSON.stringify(expected[i]);
    const have = JSON.stringify(got[i]);
    if (want !== have) {
      failed = true;
      console.error(`page-input: input event ${i + 1}: expected ${want}, the game had ${have}`);
    }
  }
} catch (error) {
  failed = true;
  console.error(`page-input: ${error.stack || error}`);
}
await finish(browser, [ server ], failed);
