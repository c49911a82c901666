// The title screen answers at once on a slow network: Play is taken as soon as the title shows,
// long before every pack is in; a scene whose pictures have not arrived holds the game still
// behind the page's loading bar until they are in, then opens whole (no picture drawn as a
// placeholder), and a tap on the bar meanwhile reaches nobody; Play reaches the level map through the two fades alone (the page's host counts
// the advert closed), and level 1 opens from the map. In headless Chromium with its network
// throttled to 0.5 MB/s.
//
//   node page-title.mjs --page build-web/site [--out DIR]
//
// Exit status 0 when all holds, 1 when not, 77 (a skip) without Chromium or a page.
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';
import {titleToLevel1} from './title-to-level1.mjs';

const kBytesPerSecond = 500000;
// The title's fade (2 s) and the loading screen's (1 s), in game time.
const kMostPlayToMapSeconds = 3.1;

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
};
const page = path.resolve(option('--page', 'build-web/site'));
const browser = await launchForTest('page-title', page, {width : 960, height : 640});
const server = await serve({'/' : page});
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-title: ${text}`);
};

try {
  const run = await titleToLevel1(browser, `http://127.0.0.1:${server.address().port}/index.html?trace`, kBytesPerSecond,
                                  option('--out', null));
  if (run.allPacksAtTap !== null)
    fail(`Play was taken only once every pack was in (${Math.round(run.allPacksAtTap)} ms)`);
  if (run.playToMapSeconds > kMostPlayToMapSeconds)
    fail(`from Play to the level map took ${run.playToMapSeconds.toFixed(2)} s of game time`);
  for (const line of run.missing)
    fail(`a picture was missing: ${line}`);
  if (!run.sawBar)
    fail('the bar never showed while the game waited for the level map\'s pictures');
  else if (run.touchedOnTheWay)
    fail('the game took a tap on the loading bar while it waited');
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
