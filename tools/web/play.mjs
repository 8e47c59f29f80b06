// Plays the packaged page like a player: opens it, clicks to play, drives and
// changes the view with the keyboard, quits with Escape, and checks that the
// picture follows. Prints the time from opening the page to the first frame.
//   node play.mjs FOLDER SHOTS_DIR
import fs from 'node:fs';
import path from 'node:path';
import {serve, launch} from './browser.mjs';

const [folder, shots] = process.argv.slice(2);
fs.mkdirSync(shots, {recursive: true});
const {server, url} = await serve(folder);
const browser = await launch();
let failed = false;
const fail = (message) => { console.log('FAIL: ' + message); failed = true; };
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 900});
  const errors = [];
  page.on('console', (m) => {
    if (process.env.VARNEX_WEB_LOG) console.log('console: ' + m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));

  const opened = Date.now();
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => Module.vxwebReady, {timeout: 180000});
  const canvas = await page.$('#canvas');
  const box = await canvas.boundingBox();
  await page.click('#play');
  // The first frame: the game's first Present has drawn on the canvas.
  await page.waitForFunction(() => Module.vxwebFrames > 0, {timeout: 180000, polling: 100});
  console.log(`first frame ${((Date.now() - opened) / 1000).toFixed(2)} s after opening the page`);

  const picture = async (name) => {
    await page.waitForFunction((n) => Module.vxwebFrames >= n, {timeout: 120000}, 
                               (await page.evaluate(() => Module.vxwebFrames)) + 3);
    const file = path.join(shots, name + '.png');
    await canvas.screenshot({path: file});
    return fs.readFileSync(file);
  };
  const start = await picture('start');
  await page.keyboard.down('ArrowUp');
  await new Promise((r) => setTimeout(r, 1500));
  await page.keyboard.up('ArrowUp');
  const driven = await picture('driven');
  if (driven.equals(start)) fail('the picture did not change while driving');
  await page.keyboard.press('F3');
  const chase = await picture('view-f3');
  if (chase.equals(driven)) fail('F3 did not change the view');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 120000});
  console.log('Escape ended the game');
  for (const e of errors) console.log('page: ' + e);
  if (box.width !== 800 || box.height !== 600) fail(`canvas shown at ${box.width} x ${box.height}`);
} catch (e) {
  fail(e.message);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
