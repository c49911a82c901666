// Plays a walkthrough in the web page in headless Chromium and in the native headless program
// with the same seed, and checks that the page's trace equals the native one (host and sound
// lines aside: the page has a host of its own and Web Audio) and that the page's screenshot at
// the end matches the native one within a small tolerance.
//
//   node page-walkthrough.mjs --page build-web/site --program build/quillmere --assets build/assets
//        --script tests/walkthroughs/level1-classroom.script --out DIR [--seed N]
//
// Exit status 0 when both agree, 1 when not, 77 (a skip) when Chromium cannot start here or
// there is no page.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';
import {comparePictures, decodePng} from './png.mjs';

const kWidth = 960;
const kHeight = 640;
// The page's and the native renderer's pictures of one frame: nearly every pixel within a
// shade, a few edges apart.
const kMostMeanDifference = 1;
const kMostFarShare = 0.005;
const kSeconds = 240;
const kLeftOut = new Set([ 'host', 'music', 'effect' ]);

function argument(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at >= 0 && at + 1 < process.argv.length)
    return process.argv[at + 1];
  if (fallback !== undefined)
    return fallback;
  console.error(`page-walkthrough: ${name} is missing`);
  process.exit(2);
}

function header(script, key) {
  const line = script.split('\n').find((l) => l.startsWith(`# ${key}:`));
  return line ? line.slice(key.length + 3).trim() : null;
}

// The trace lines that must agree: each event as JSON, the shot's file by its name alone.
function comparable(lines) {
  return lines.map((line) => JSON.parse(line)).filter((event) => !kLeftOut.has(event.ev)).map((event) => {
    if (event.ev === 'shot')
      event.file = path.basename(event.file);
    return JSON.stringify(event);
  });
}

const page = path.resolve(argument('--page'));
const program = path.resolve(argument('--program'));
const assets = path.resolve(argument('--assets'));
const scriptFile = path.resolve(argument('--script'));
const out = path.resolve(argument('--out'));
const seed = argument('--seed', '1');
fs.rmSync(out, {recursive : true, force : true});
fs.mkdirSync(path.join(out, 'native'), {recursive : true});

// The walkthrough with a screenshot at its end.
const script = fs.readFileSync(scriptFile, 'utf8').replace(/\n?$/, '\n') + 'shot end\n';
const walk = path.join(out, path.basename(scriptFile));
fs.writeFileSync(walk, script);
const start = header(script, 'start');
const level = header(script, 'level');
const options = [ '--seed', seed ];
if (start)
  options.push('--start', start);
if (level)
  options.push('--level', level);

const nativeTrace = path.join(out, 'native.trace');
const native = spawnSync(program,
                         [ '--headless', '--assets', assets, '--script', walk, '--trace', nativeTrace, '--shots',
                           path.join(out, 'native'), ...options ],
                         {encoding : 'utf8'});
if (native.status !== 0) {
  console.error(`page-walkthrough: the native program ended with ${native.status}: ${native.stderr}`);
  process.exit(1);
}

const browser = await launchForTest('page-walkthrough', page, {width : kWidth, height : kHeight});
const server = await serve({'/walk/' : out, '/' : page});

let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-walkthrough: ${text}`);
};
try {
  const pageErrors = [];
  browser.on('Runtime.exceptionThrown', (p) => pageErrors.push(p.exceptionDetails.exception?.description ||
                                                                p.exceptionDetails.text));
  const query = new URLSearchParams({script : `/walk/${path.basename(walk)}`, seed});
  if (start)
    query.set('start', start);
  if (level)
    query.set('level', level);
  const address = `http://127.0.0.1:${server.address().port}/index.html?${query}`;
  await browser.send('Page.navigate', {url : address});
  const status = await browser.waitFor('window.quillmereEnded', kSeconds);
  const pageTrace = await browser.evaluate('window.quillmereTrace');
  fs.writeFileSync(path.join(out, 'page.trace'), pageTrace.join('\n') + '\n');
  const screenshot = await browser.send('Page.captureScreenshot', {format : 'png'});
  fs.writeFileSync(path.join(out, 'page-window.png'), Buffer.from(screenshot.data, 'base64'));
  if (status !== 0)
    fail(`the page's run ended with ${status}`);
  for (const error of pageErrors)
    fail(`the page threw: ${error}`);

  const expected = comparable(fs.readFileSync(nativeTrace, 'utf8').split('\n').filter(Boolean));
  const got = comparable(pageTrace);
  const firstDifference = expected.findIndex((line, i) => line !== got[i]);
  if (firstDifference >= 0 || got.length !== expected.length) {
    const at = firstDifference >= 0 ? firstDifference : Math.min(got.length, expected.length);
    fail(`the traces differ at line ${at + 1} of ${expected.length} (host and sound lines aside):\n  native: ${
        expected[at]}\n  page:   ${got[at]}`);
  }

  fs.writeFileSync(path.join(out, 'page.png'), await browser.readPageFile('/shots/end.png'));
  const difference = comparePictures(decodePng(fs.readFileSync(path.join(out, 'page.png'))),
                                     decodePng(fs.readFileSync(path.join(out, 'native', 'end.png'))));
  console.log(`page-walkthrough: ${got.length} trace lines agree; the screenshots differ by ${
      difference.mean.toFixed(2)} on average, ${(100 * difference.farShare).toFixed(2)}% of pixels far apart`);
  if (!difference.sameSize)
    fail('the page\'s screenshot is not the size of the native one');
  else if (difference.mean > kMostMeanDifference || difference.farShare > kMostFarShare)
    fail(`the screenshots differ more than allowed (${kMostMeanDifference} on average, ${
        100 * kMostFarShare}% far apart): see ${out}`);
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
