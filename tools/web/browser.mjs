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

// Serves `folder` on a free port of 127.0.0.1; answers the server and its address.
export async function serve(folder) {
  folder = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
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

// `options` adds to or replaces puppeteer's launch options (e.g. a longer protocolTimeout).
export async function launch(options = {}) {
  return puppeteer.launch({
    executablePath: process.env.VARNEX_CHROME || '/usr/lib/chromium/chromium-headless-shell',
    headless: 'shell', dumpio: !!process.env.VARNEX_WEB_DUMPIO,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--window-size=1024,900'],
    ...options,
  });
}
