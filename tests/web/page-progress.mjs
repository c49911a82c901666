// The page keeps the highest open level in the browser's local storage as the desktop keeps
// it in a file: a kept level opens the level map that far, a damaged or missing item starts at
// level 1 with one line saying why. Each case stores the item, opens the level map (played by
// hand, traced) and taps level 5's button: the tractor wash opens only where level 5 is open.
// Then level 1 is played by hand (the touches of its walkthrough, in real time): the item says
// level 2 once the level map comes back where level 1 was the highest; where level 5 was, it
// still says level 5 (a replay never locks levels for good) and the next start opens the
// level map that far.
//
//   node page-progress.mjs --page build-web/site
//
// Exit status 0 when every case holds, 1 when not, 77 (a skip) without Chromium or a page.
import fs from 'node:fs';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';

const kItem = 'quillmere.progress';
// Level 5's button on the level map in design points (the page is the design's size).
const kButton5 = {x : 550, y : 338};
const kLevel1 = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'walkthroughs', 'level1-classroom.script');
// clang-format off
const kCases = [
  {stored : '# Quillmere: the highest open level on the level map\nlevel 5\n', opens : true,  line : null},
  {stored : 'level 9\n',                                                   opens : true,  line : null},
  {stored : 'level 4\n',                                                   opens : false, line : null},
  {stored : 'level eleven\n',                                              opens : false, line : /is unusable .*starting at level 1/},
  {stored : 'level 12\n',                                                  opens : false, line : /is unusable .*starting at level 1/},
  {stored : null,                                                          opens : false, line : /no kept progress yet .*starting at level 1/},
];
// clang-format on

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const browser = await launchForTest('page-progress', page, {width : 960, height : 640});
const server = await serve({'/' : page});
const base = `http://127.0.0.1:${server.address().port}/index.html`;
let messages = [];
browser.on('Runtime.consoleAPICalled', (p) => messages.push(p.args.map((a) => a.value).join(' ')));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of the game's origin that runs nothing, to reach its local storage.
const sameOrigin = async () => {
  await browser.send('Page.navigate', {url : base.replace('index.html', 'packs/index.json')});
  await browser.waitFor('document.readyState === "complete" ? true : null', 30);
};
const mouse = (type, x, y) => browser.send('Input.dispatchMouseEvent',
                                            {type, x, y : 640 - y, button : 'left', buttons : type === 'mouseReleased' ? 0 : 1, clickCount : 1});

// The walkthrough's touches as the mouse (its single finger), its waits as real time; its
// other commands (shots, echoes) are nothing a hand does.
async function playByHand(script) {
  for (const line of fs.readFileSync(script, 'utf8').split('\n')) {
    const [command, ...values] = line.trim().split(/\s+/);
    const n = values.map(Number);
    if (command === 'wait') {
      await pause(n[0] * 1000);
    } else if (command === 'tap') {
      await mouse('mousePressed', n[0], n[1]);
      await pause(20);
      await mouse('mouseReleased', n[0], n[1]);
      await pause(20);
    } else if (command === 'down' || command === 'move' || command === 'up') {
      const kind = {down : 'mousePressed', move : 'mouseMoved', up : 'mouseReleased'}[command];
      await mouse(kind, n[0], n[1]);
      await pause(17);
    } else if (command === 'drag') {
      const steps = n[4] || 20;
      await mouse('mousePressed', n[0], n[1]);
      for (let i = 1; i <= steps; ++i) {
        await pause(17);
        await mouse('mouseMoved', n[0] + (n[2] - n[0]) * i / steps, n[1] + (n[3] - n[1]) * i / steps);
      }
      await pause(17);
      await mouse('mouseReleased', n[2], n[3]);
      await pause(17);
    }
  }
}

// The level map started as a child starts it (its kept level read), level 5's button tapped:
// whether the tractor wash opens.
async function level5Opens() {
  await browser.send('Page.navigate', {url : base + '?start=SelectionScene&trace'});
  await browser.waitFor('window.quillmereAllPacksMs', 60);
  await pause(1000);
  await mouse('mousePressed', kButton5.x, kButton5.y);
  await mouse('mouseReleased', kButton5.x, kButton5.y);
  await pause(800);
  const replaced = await browser.evaluate(
      'window.quillmereTrace.map((l) => JSON.parse(l)).filter((e) => e.ev === "replace").map((e) => e.class)');
  return replaced.includes('TrackterCleaningScene');
}

let failed = false;
try {
  for (const c of kCases) {
    const name = c.stored === null ? '(nothing kept)' : JSON.stringify(c.stored);
    await sameOrigin();
    await browser.evaluate(c.stored === null ? `localStorage.removeItem('${kItem}')`
                                             : `localStorage.setItem('${kItem}', ${JSON.stringify(c.stored)})`);
    messages = [];
    const opened = await level5Opens();
    if (opened !== c.opens) {
      failed = true;
      console.error(`page-progress: ${name}: level 5 ${opened ? 'opened' : 'stayed shut'}`);
    }
    const lines = messages.filter((m) => m.includes(kItem));
    if (c.line ? !(lines.length === 1 && c.line.test(lines[0])) : lines.length !== 0) {
      failed = true;
      console.error(`page-progress: ${name}: the lines about the kept progress were ${JSON.stringify(lines)}`);
    }
  }

  for (const [before, after] of [ [ 1, 2 ], [ 5, 5 ] ]) {
    await sameOrigin();
    await browser.evaluate(`localStorage.setItem('${kItem}', 'level ${before}\\n')`);
    await browser.send('Page.navigate', {url : base + '?start=ClassroomScene&trace'});
    await browser.waitFor('window.quillmereAllPacksMs', 60);
    await playByHand(kLevel1);
    // The level map comes back after the last fade; a busy machine's frames may lag real time.
    const wanted = `(^|\\n)level ${after}\\n$`;
    const kept = await browser.waitFor(`(() => {
      const item = localStorage.getItem('${kItem}');
      return /${wanted}/.test(item || '') ? item : null;
    })()`, 20).catch(() => browser.evaluate(`localStorage.getItem('${kItem}')`));
    if (!new RegExp(wanted).test(kept || '')) {
      failed = true;
      console.error(`page-progress: level 1 played by hand with level ${before} kept leaves the item ${JSON.stringify(kept)}`);
    } else if (after === 5 && !(await level5Opens())) {
      failed = true;
      console.error('page-progress: after level 1 was replayed, the next start keeps level 5 shut');
    }
  }
} catch (error) {
  failed = true;
  console.error(`page-progress: ${error.stack || error}`);
}
await finish(browser, [ server ], failed);
