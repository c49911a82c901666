// Writes the page's service worker (sw.js, with Workbox's runtime beside it) over everything
// the site folder holds: the first visit precaches the program and every pack, later visits
// are served from that cache, offline too. Each file is listed with a hash of its content, so
// a new build installs a new worker that fetches only what changed and drops the rest; the
// caches of older Workbox versions are removed.
//
//   node service-worker.mjs --site build-web/site --modules build-web/npm/node_modules
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`service-worker: ${name} is missing`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

const site = path.resolve(argument('--site'));
const modules = path.resolve(argument('--modules'));
const {generateSW} = createRequire(path.join(modules, 'workbox-build', 'package.json'))('workbox-build');

// Workbox's runtime files of an earlier build go; the new ones are written.
for (const name of fs.readdirSync(site))
  if (/^workbox-.*\.js(\.map)?$/.test(name) || /^sw\.js(\.map)?$/.test(name))
    fs.rmSync(path.join(site, name));

const {count, size, warnings} = await generateSW({
  globDirectory : site,
  globPatterns : [ '**/*' ],
  swDest : path.join(site, 'sw.js'),
  // The packs are large: every one of them is kept.
  maximumFileSizeToCacheInBytes : 64 * 1024 * 1024,
  // The page's address carries the automation (?script=, ?level=): the same page for all.
  ignoreURLParametersMatching : [ /.*/ ],
  directoryIndex : 'index.html',
  cleanupOutdatedCaches : true,
  // A new build takes over the open page's next load at once.
  skipWaiting : true,
  clientsClaim : true,
  sourcemap : false,
  inlineWorkboxRuntime : false,
  mode : 'production',
});
for (const warning of warnings)
  console.error(`service-worker: ${warning}`);
if (warnings.length)
  process.exit(1);
console.log(`service-worker: sw.js precaches ${count} files, ${(size / 1e6).toFixed(2)} MB`);
