// An address the game cannot run with says so on the page, in a line a grown-up can read,
// instead of leaving the page blank; the run ends with the program's status for bad arguments
// (2).
//
//   node page-address.mjs --page build-web/site
//
// Exit status 0 when every address is told, 1 when not, 77 (a skip) without Chromium or a page.
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';

// clang-format off
const kCases = [
  {query : '?level=NaN',            says : /level= needs a level of the game, 1 to [0-9]+/},
  {query : '?start=NoSuchScene',    says : /no scene class 'NoSuchScene'/},
  {query : '?seed=-1',              says : /seed= needs a whole number/},
  {query : '?max-seconds=soon',     says : /max-seconds= needs a number of seconds/},
];
// clang-format on

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const browser = await launchForTest('page-address', page, {width : 960, height : 640});
const server = await serve({'/' : page});
let failed = false;
try {
  for (const c of kCases) {
    await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html${c.query}`});
    // The new page's end, not the last one's; the line as it stays.
    const status = await browser.waitFor(
        `location.search === ${JSON.stringify(c.query)} && window.quillmereEnded !== null ? window.quillmereEnded : null`, 60);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    // The line as the player sees it: its words, shown, inside the page.
    const line = await browser.evaluate(`(() => {
      const words = document.getElementById('loading-words');
      const box = words.getBoundingClientRect();
      let shown = true;
      for (let e = words; e; e = e.parentElement) {
        const style = getComputedStyle(e);
        shown = shown && style.display !== 'none' && style.visibility !== 'hidden' && Number(style.opacity) > 0.9;
      }
      return {text : words.textContent, shown, inside : box.width > 0 && box.top >= 0 && box.bottom <= innerHeight};
    })()`);
    const problems = [];
    if (status !== 2)
      problems.push(`the run ended with ${status}, not 2`);
    if (!c.says.test(line.text))
      problems.push(`the page says ${JSON.stringify(line.text)}`);
    if (!line.shown || !line.inside)
      problems.push(`the line is not to be seen (${JSON.stringify(line)})`);
    for (const problem of problems) {
      failed = true;
      console.error(`page-address: ${c.query}: ${problem}`);
    }
  }
  const shot = await browser.send('Page.captureScreenshot', {format : 'png'});
  if (process.env.QUILLMERE_SHOTS)
    (await import('node:fs')).writeFileSync(path.join(process.env.QUILLMERE_SHOTS, 'bad-address.png'),
                                           Buffer.from(shot.data, 'base64'));
} catch (error) {
  failed = true;
  console.error(`page-address: ${error.stack || error}`);
}
await finish(browser, [ server ], failed);
