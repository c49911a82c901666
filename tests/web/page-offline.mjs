// The page after its first visit plays without the network: its service worker precaches the
// program and every pack, and serves them once the server is gone. The title screen is drawn
// as it was online (the page's own screenshot after the same frames) and level 1 is played
// through by its walkthrough (the script travels in the address, as a data: address).
// A new build replaces the cache: a changed file is fetched anew, and the cache holds one
// copy of each file, the new one.
//
//   node page-offline.mjs --page build-web/site --modules build-web/npm/node_modules
//        --script tests/walkthroughs/level1-classroom.script [--out DIR]
//
// Exit status 0 when all holds, 1 when not, 77 (a skip) without Chromium or a page.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';
import {comparePictures, decodePng} from './png.mjs';

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`page-offline: ${name} is missing`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

const built = path.resolve(argument('--page'));
const modules = path.resolve(argument('--modules'));
const walkthrough = fs.readFileSync(path.resolve(argument('--script')), 'utf8');
const outAt = process.argv.indexOf('--out');
const out = outAt >= 0 ? path.resolve(process.argv[outAt + 1]) : null;
const browser = await launchForTest('page-offline', built, {width : 960, height : 640});
// A copy of the site, which a new build may change.
const page = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-offline-'));
fs.cpSync(built, page, {recursive : true});
let server = await serve({'/' : page});
const port = server.address().port;
const base = `http://127.0.0.1:${port}/index.html`;
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-offline: ${text}`);
};

const dataAddress = (text) => `data:text/plain;base64,${Buffer.from(text).toString('base64')}`;
const scripted = (text, start) =>
    `${base}?${new URLSearchParams({script : dataAddress(text), seed : '1', ...(start ? {start} : {})})}`;
const titleScript = 'wait 1.5\nshot title\n';

async function run(address) {
  await browser.send('Page.navigate', {url : address});
  const status = await browser.waitFor('window.quillmereEnded', 240);
  const trace = (await browser.evaluate('window.quillmereTrace')).map((l) => JSON.parse(l));
  return {status, trace};
}

const shot = (name) => browser.readPageFile(`/shots/${name}.png`);

// Whether the page's script may go on: the page is controlled by the service worker.
const controlled = 'navigator.serviceWorker.controller ? true : null';

// The cached copies of a file, with their content's first bytes.
const cachedCopies = (file) => browser.evaluate(`(async () => {
  const copies = [];
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys())
      if (new URL(request.url).pathname === '/${file}')
        copies.push({cache : name, text : await (await cache.match(request)).text()});
  }
  return copies;
})()`);

try {
  // The first visit: the game, played by hand; the worker precaches everything.
  await browser.send('Page.navigate', {url : base});
  await browser.waitFor('window.quillmereOffline', 120);
  const online = await run(scripted(titleScript));
  if (online.status !== 0)
    throw new Error(`the title's script ended with ${online.status} online`);
  const onlineTitle = await shot('title');

  // The server goes away.
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  const offline = await run(scripted(titleScript));
  if (offline.status !== 0)
    fail(`offline, the title's script ended with ${offline.status}`);
  const difference = comparePictures(decodePng(await shot('title')), decodePng(onlineTitle));
  if (!difference.sameSize || difference.mean > 0.5)
    fail(`offline, the title screen is drawn otherwise (a mean difference of ${difference.mean.toFixed(2)})`);
  if (out) {
    fs.mkdirSync(out, {recursive : true});
    const screenshot = await browser.send('Page.captureScreenshot', {format : 'png'});
    fs.writeFileSync(path.join(out, 'offline-title.png'), Buffer.from(screenshot.data, 'base64'));
  }
  const level1 = await run(scripted(walkthrough, 'ClassroomScene'));
  const end = level1.trace.find((e) => e.ev === 'end');
  if (level1.status !== 0 || !end || end.class !== 'SelectionScene' || end.level !== 2)
    fail(`offline, level 1's walkthrough ended with ${level1.status} in ${JSON.stringify(end)}`);

  // A new build: the loader changed. The server is back with it.
  fs.appendFileSync(path.join(page, 'loader.js'), '// a new build\n');
  const written = spawnSync(process.execPath, [ path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..',
                                                          'platform', 'web', 'page', 'service-worker.mjs'),
                                                '--site', page, '--modules', modules ],
                            {encoding : 'utf8'});
  if (written.status !== 0)
    throw new Error(`the new service worker could not be written: ${written.stderr}`);
  server = await serve({'/' : page}, port);
  // The first load finds the new worker, which takes over; the next is served by it.
  await browser.send('Page.navigate', {url : base});
  await browser.waitFor(controlled, 30);
  const until = Date.now() + 60000;
  let copies = [];
  for (;;) {
    copies = await cachedCopies('loader.js');
    if ((copies.length === 1 && copies[0].text.endsWith('// a new build\n')) || Date.now() > until)
      break;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  if (copies.length !== 1 || !copies[0].text.endsWith('// a new build\n'))
    fail(`after a new build the cache holds ${copies.length} copies of loader.js, ${
        copies.filter((c) => c.text.endsWith('// a new build\n')).length} of them new`);
} catch (error) {
  fail(error.stack || String(error));
}
fs.rmSync(page, {recursive : true, force : true});
await finish(browser, [ server ], failed);
