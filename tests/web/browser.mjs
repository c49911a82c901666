// Headless Chromium driven over its DevTools pipe (--remote-debugging-pipe), with the page
// served by a small server of our own on 127.0.0.1: no packages beyond Node itself.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const kTypes = {
  '.html' : 'text/html; charset=utf-8',
  '.js' : 'text/javascript',
  '.mjs' : 'text/javascript',
  '.wasm' : 'application/wasm',
  '.json' : 'application/json',
  '.png' : 'image/png',
  '.webmanifest' : 'application/manifest+json',
};

// Serves each folder under its prefix ('/' for the page); nothing outside them. On a free port,
// or on the one given (a server started again where an earlier one was).
export function serve(folders, port = 0) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    for (const [prefix, folder] of Object.entries(folders)) {
      if (!name.startsWith(prefix))
        continue;
      const file = path.resolve(folder, '.' + name.slice(prefix.length - 1).replace(/\/$/, '/index.html'));
      if (!file.startsWith(path.resolve(folder) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile())
        break;
      response.writeHead(200, {'Content-Type' : kTypes[path.extname(file)] || 'application/octet-stream'});
      fs.createReadStream(file).pipe(response);
      return;
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// Chromium on PATH (or $QUILLMERE_CHROMIUM), or nothing.
export function findChromium() {
  const candidates = [ process.env.QUILLMERE_CHROMIUM, 'chromium', 'chromium-browser', 'google-chrome' ];
  for (const candidate of candidates.filter(Boolean)) {
    const found = spawnSync('sh', [ '-c', `command -v "$1"`, 'sh', candidate ], {encoding : 'utf8'});
    if (found.status === 0 && found.stdout.trim())
      return found.stdout.trim();
  }
  return null;
}

export class Browser {
  static async launch(executable, {width, height}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-chromium-'));
    const flags = [
      '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
      '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-extensions', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-pipe', 'about:blank',
    ];
    // Chromium refuses to start as root inside its sandbox; only then is it turned off.
    if (process.getuid?.() === 0)
      flags.unshift('--no-sandbox');
    const child = spawn(executable, flags, {stdio : [ 'ignore', 'ignore', 'pipe', 'pipe', 'pipe' ]});
    const browser = new Browser(child, profile);
    await browser.attach();
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => child.on('exit', (code) => {
      for (const {reject} of this.waiting.values())
        reject(new Error(`Chromium ended (${code}): ${this.stderr.slice(-2000)}`));
      resolve(code);
    }));
    child.stderr.on('data', (data) => { this.stderr = (this.stderr + data).slice(-20000); });
    let buffered = '';
    child.stdio[4].on('data', (data) => {
      buffered += data.toString('utf8');
      for (let end; (end = buffered.indexOf('\0')) >= 0;) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const {resolve, reject} = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error)
        reject(new Error(`${message.error.message} (${message.error.data || ''})`));
      else
        resolve(message.result);
    } else if (message.method) {
      for (const listener of this.listeners)
        listener(message);
    }
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId)
      message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }

  on(method, handler) {
    this.listeners.push((message) => {
      if (message.method === method && message.sessionId === this.session)
        handler(message.params);
    });
  }

  async attach() {
    const {targetInfos} = await this.send('Target.getTargets', {}, null);
    let page = targetInfos.find((t) => t.type === 'page');
    if (!page)
      page = {targetId : (await this.send('Target.createTarget', {url : 'about:blank'}, null)).targetId};
    this.session = (await this.send('Target.attachToTarget', {targetId : page.targetId, flatten : true}, null)).sessionId;
    await this.send('Runtime.enable');
    await this.send('Page.enable');
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {expression, returnByValue : true, awaitPromise : true});
    if (result.exceptionDetails)
      throw new Error(`in the page: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
    return result.result.value;
  }

  // A file of the page's own file system (a screenshot the game wrote), as bytes.
  async readPageFile(file) {
    const base64 = await this.evaluate(`(() => {
      const bytes = Module.FS.readFile(${JSON.stringify(file)});
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return btoa(text);
    })()`);
    return Buffer.from(base64, 'base64');
  }

  // Polls the expression until it is neither null nor undefined, or the time is up.
  async waitFor(expression, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value !== null && value !== undefined)
        return value;
      if (Date.now() > until)
        throw new Error(`waited ${seconds} s in vain for ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  async close() {
    try {
      await Promise.race([ this.send('Browser.close', {}, null), new Promise((r) => setTimeout(r, 3000)) ]);
    } catch {
      // Gone already.
    }
    const exited = await Promise.race([ this.exited, new Promise((r) => setTimeout(() => r('running'), 5000)) ]);
    if (exited === 'running')
      this.child.kill('SIGKILL');
    fs.rmSync(this.profile, {recursive : true, force : true});
  }
}

// The exit status ctest counts as a skip.
export const kSkip = 77;

// Chromium started for a test named `test`, or the test skipped, saying why, where there is no
// page built or no Chromium that starts here.
export async function launchForTest(test, page, size) {
  const skip = (why) => {
    console.log(`${test}: SKIPPED: ${why}`);
    process.exit(kSkip);
  };
  if (!fs.existsSync(path.join(page, 'index.html')) || !fs.existsSync(path.join(page, 'quillmere.wasm')))
    skip(`no page in ${page} (scripts/web builds it)`);
  const chromium = findChromium();
  if (!chromium)
    skip('no Chromium here (install Debian\'s chromium, or set QUILLMERE_CHROMIUM)');
  try {
    const browser = await Browser.launch(chromium, size);
    await browser.send('Emulation.setDeviceMetricsOverride',
                       {width : size.width, height : size.height, deviceScaleFactor : 1, mobile : false});
    return browser;
  } catch (error) {
    skip(`Chromium cannot start here (${error.message.split('\n')[0]})`);
  }
}

// The end of a web test: Chromium and the servers closed, the closing line, the exit status.
export async function finish(browser, servers, failed) {
  await browser.close();
  for (const server of servers) {
    server.closeAllConnections?.();
    server.close();
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}
