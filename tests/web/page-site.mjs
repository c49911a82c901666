// The folder the page is served from, as uploaded to a static web host: it holds only what the
// page serves (no build files, libraries or sources), and what it holds makes the page an app
// a tablet installs: the web app manifest (names, fullscreen, landscape, colours, start
// address, icons of 192 and 512 pixels and a maskable one), a favicon and an apple-touch-icon,
// each of the size it declares; Chromium's own installability check finds nothing missing.
//
//   node page-site.mjs --page build-web/site
//
// Exit status 0 when all holds, 1 when not, 77 (a skip) without Chromium or a page.
import fs from 'node:fs';
import path from 'node:path';

import {finish, launchForTest, serve} from './browser.mjs';
import {decodePng} from './png.mjs';

// What a static host serves for the page: the kinds of file the page asks for.
const kServed = /^(index\.html|[\w.-]+\.(js|wasm|webmanifest|png)|packs\/[\w.-]+\.(pack|json))$/;

const at = process.argv.indexOf('--page');
const page = path.resolve(at >= 0 ? process.argv[at + 1] : 'build-web/site');
const browser = await launchForTest('page-site', page, {width : 960, height : 640});
const server = await serve({'/' : page});
let failed = false;
const fail = (text) => {
  failed = true;
  console.error(`page-site: ${text}`);
};

function filesUnder(folder, prefix = '') {
  return fs.readdirSync(folder, {withFileTypes : true}).flatMap((entry) => {
    const name = prefix + entry.name;
    return entry.isDirectory() ? filesUnder(path.join(folder, entry.name), name + '/') : [ name ];
  });
}

function pngSide(file) {
  try {
    const {width, height} = decodePng(fs.readFileSync(path.join(page, file)));
    return width === height ? width : `${width} x ${height}`;
  } catch (error) {
    return `unreadable (${error.message})`;
  }
}

try {
  for (const file of filesUnder(page))
    if (!kServed.test(file))
      fail(`${file} is no file the page serves`);

  const manifest = JSON.parse(fs.readFileSync(path.join(page, 'quillmere.webmanifest'), 'utf8'));
  // clang-format off
  const fields = [
    ['name', 'Quillmere'], ['short_name', 'Quillmere'], ['display', 'fullscreen'], ['orientation', 'landscape'],
    ['start_url', './index.html'],
  ];
  // clang-format on
  for (const [field, value] of fields)
    if (manifest[field] !== value)
      fail(`the manifest's ${field} is ${JSON.stringify(manifest[field])}, not ${JSON.stringify(value)}`);
  for (const field of [ 'theme_color', 'background_color' ])
    if (!/^#[0-9a-f]{6}$/i.test(manifest[field] || ''))
      fail(`the manifest's ${field} is no colour: ${JSON.stringify(manifest[field])}`);
  const icons = [...(manifest.icons || []) ];
  for (const [side, purpose] of [ [ 192, 'any' ], [ 512, 'any' ], [ 512, 'maskable' ] ]) {
    const icon = icons.find((i) => i.sizes === `${side}x${side}` && (i.purpose || 'any').split(' ').includes(purpose));
    if (!icon)
      fail(`the manifest has no ${purpose} icon of ${side} pixels`);
    else if (pngSide(icon.src) !== side)
      fail(`${icon.src} is ${pngSide(icon.src)} pixels, not ${side}`);
  }

  const html = fs.readFileSync(path.join(page, 'index.html'), 'utf8');
  for (const [rel, side] of [ [ 'icon', 32 ], [ 'apple-touch-icon', 180 ] ]) {
    const link = html.match(new RegExp(`<link rel="${rel}"[^>]*href="([^"]+)"`));
    if (!link)
      fail(`index.html links no ${rel}`);
    else if (pngSide(link[1]) !== side)
      fail(`the ${rel} ${link[1]} is ${pngSide(link[1])} pixels, not ${side}`);
  }
  if (!/<link rel="manifest" href="quillmere.webmanifest">/.test(html))
    fail('index.html links no manifest');

  await browser.send('Page.navigate', {url : `http://127.0.0.1:${server.address().port}/index.html`});
  await browser.waitFor('window.quillmereFirstFrameMs', 60);
  const {errors} = await browser.send('Page.getAppManifest');
  for (const error of errors || [])
    fail(`Chromium finds in the manifest: ${error.message}`);
  const {installabilityErrors} = await browser.send('Page.getInstallabilityErrors');
  for (const error of installabilityErrors)
    fail(`Chromium cannot install the page: ${error.errorId} ${JSON.stringify(error.errorArguments)}`);
} catch (error) {
  fail(error.stack || String(error));
}
await finish(browser, [ server ], failed);
