// The page's figures in headless Chromium with SwiftShader (a benchmark: it prints, it checks
// nothing): its sizes, how soon the first frame is shown and every pack is in, the frame times
// on the title screen and in level 1 (the interval between the browser's animation frames, and
// the game's own work in a frame: in the scene's start, which decodes its pictures, and once it
// runs steadily), and a child's first minute over a network Chromium throttles to 1 MB/s and
// to 0.5 MB/s: the first frame, the first tap on Play the game takes, the level map and level
// 1 open (a fresh browser for each, so nothing is cached).
//
//   node tests/web/page-figures.mjs --page build-web/site
import fs from 'node:fs';
import path from 'node:path';

import {launchForTest, serve} from './browser.mjs';
import {titleToLevel1} from './title-to-level1.mjs';

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const size = (file) => fs.statSync(path.join(page, file)).size;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const index = JSON.parse(fs.readFileSync(path.join(page, 'packs', 'index.json'), 'utf8'));
const firstBytes = index.packs.filter((p) => p.first).reduce((sum, p) => sum + p.bytes, 0);
const program = size('index.html') + size('loader.js') + size('quillmere.js') + size('quillmere.wasm');
const site = (folder) => fs.readdirSync(folder, {withFileTypes : true})
                             .reduce((sum, e) => sum + (e.isDirectory() ? site(path.join(folder, e.name))
                                                                         : fs.statSync(path.join(folder, e.name)).size), 0);
console.log(`site folder: ${mb(site(page))}; page: ${mb(program + index.bytes)} in all; quillmere.wasm ${mb(size('quillmere.wasm'))}, quillmere.js ${
    mb(size('quillmere.js'))}, index.html and loader.js ${mb(size('index.html') + size('loader.js'))}`);
console.log(`packs: ${index.packs.length}, ${mb(index.bytes)}; before the first frame ${
    index.packs.filter((p) => p.first).length} of them, ${mb(firstBytes)}`);

const server = await serve({'/' : page});
const base = `http://127.0.0.1:${server.address().port}/index.html`;
const seconds = (ms) => (ms === null ? 'not yet' : `${(ms / 1000).toFixed(1)} s`);
for (const rate of [ 1e6, 0.5e6 ]) {
  const fresh = await launchForTest('page-figures', page, {width : 960, height : 640});
  try {
    const f = await titleToLevel1(fresh, `${base}?trace`, rate);
    console.log(`at ${rate / 1e6} MB/s: first frame ${seconds(f.firstFrame)}, first accepted tap ${
        seconds(f.accepted)}, level map ${seconds(f.map)}, level 1 open ${seconds(f.level1)}, every pack in ${
        seconds(f.allPacks)}`);
  } finally {
    await fresh.close();
  }
}
const browser = await launchForTest('page-figures', page, {width : 960, height : 640});

// Animation-frame intervals over a few seconds, and the game's work per frame in them (the
// frames of the scene's start, which decode its pictures, left out).
const frameFigures = `new Promise((resolve) => {
  const intervals = [];
  Module._quillmere_frame_work_restart();
  let last = performance.now();
  const until = last + 5000;
  const tick = (now) => {
    intervals.push(now - last);
    last = now;
    if (now < until)
      requestAnimationFrame(tick);
    else {
      intervals.sort((a, b) => a - b);
      const q = (s) => intervals[Math.floor(s * (intervals.length - 1))];
      resolve({frames : intervals.length, median : q(0.5), p95 : q(0.95),
               work50 : Module._quillmere_frame_work(0.5), work95 : Module._quillmere_frame_work(0.95),
               workMost : Module._quillmere_frame_work(1)});
    }
  };
  requestAnimationFrame(tick);
})`;

try {
  for (const [name, query] of [ [ 'title screen', '' ], [ 'level 1', '?start=ClassroomScene' ] ]) {
    await browser.send('Page.navigate', {url : base + query});
    const first = await browser.waitFor('window.quillmereFirstFrameMs', 60);
    const all = await browser.waitFor('window.quillmereAllPacksMs', 60);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const start = await browser.evaluate('[0.95, 1].map((share) => Module._quillmere_frame_work(share))');
    const f = await browser.evaluate(frameFigures);
    console.log(`${name}: first frame ${Math.round(first)} ms after the page was asked for, every pack in at ${
        Math.round(all)} ms; the game's work in a frame until 2 s after that: 95% ${
        start[0].toFixed(2)} ms, most ${start[1].toFixed(2)} ms; then ${f.frames} frames in 5 s, ${
        f.median.toFixed(1)} ms apart (95%: ${f.p95.toFixed(1)} ms); the game's work in a frame ${
        f.work50.toFixed(2)} ms (95%: ${f.work95.toFixed(2)} ms, most ${f.workMost.toFixed(2)} ms)`);
  }
} finally {
  await browser.close();
  server.close();
}
