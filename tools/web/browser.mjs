// What the browser drivers share: a static file server on 127.0.0.1 only, and
// Debian's headless Chromium with WebGL 2 on the CPU (SwiftShader), through
// puppeteer-core (which downloads no browser).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain',
};

// Serves `folders` (one or a list: a name is looked up in each in turn) on a free
// port of 127.0.0.1; answers the server and its address.
export async function serve(folders) {
  folders = [].concat(folders).map((f) => path.resolve(f));
  const find = (name) => {
    for (const folder of folders) {
      const file = path.join(folder, name === '/' ? 'index.html' : name);
      if (file.startsWith(folder + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) return file;
    }
    return null;
  };
  const server = http.createServer((request, response) => {
    const file = find(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

// `screen`: the size of the screen the page sees (headless, the window's size);
// `options` adds to or replaces puppeteer's launch options.
export async function launch({screen = {width: 1024, height: 900}, ...options} = {}) {
  return puppeteer.launch({
    executablePath: process.env.VARNEX_CHROME || '/usr/lib/chromium/chromium-headless-shell',
    headless: 'shell', dumpio: !!process.env.VARNEX_WEB_DUMPIO,
    // A long replay is one task of the page: no call to it may time out meanwhile,
    // and on a loaded machine the GPU process's watchdog must not end the page.
    protocolTimeout: 0,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-watchdog',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${screen.width},${screen.height}`],
    ...options,
  });
}

// The browser replays share (VARNEX_WEB_BROWSER: its DevTools address, from
// keep-browser.mjs), else one of their own. Answers it and how to let it go.
export async function browserForReplay() {
  const screen = {width: 1024, height: 768};  // the size of Linux's offscreen display
  const shared = process.env.VARNEX_WEB_BROWSER;
  if (!shared) {
    const browser = await launch({screen});
    return {browser, release: () => browser.close()};
  }
  const browser = await puppeteer.connect({browserWSEndpoint: shared, protocolTimeout: 0});
  return {browser, release: () => browser.disconnect()};
}
