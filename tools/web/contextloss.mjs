// Takes the game's WebGL context away and gives it back, as a browser does when the
// GPU is reset or memory runs short (WEBGL_lose_context): while it is away the game
// draws nothing and stays alive; once it is back the game resets its device and the
// picture is the one from before, the car standing where it stood. Then the game
// drives and quits as usual. Saves the pictures it compares in SHOTS_DIR.
//   node contextloss.mjs FOLDER SHOTS_DIR
import fs from 'node:fs';
import path from 'node:path';
import {serve, launch} from './browser.mjs';

const [folder, shots] = process.argv.slice(2);
fs.mkdirSync(shots, {recursive: true});
const {server, url} = await serve(folder);
// The page's main thread is busy while programs compile (at the start, and again
// after the restore): on a loaded machine a call into it may wait minutes.
const browser = await launch({protocolTimeout: 900000});
let failed = false;
const fail = (message) => { console.log('FAIL: ' + message); failed = true; };
const check = (ok, message) => { if (!ok) throw new Error(message); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const errors = [], exceptions = [];
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 900});
  page.on('console', (m) => {
    if (process.env.VARNEX_WEB_LOG) console.log('console: ' + m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => exceptions.push(e.message));

  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => Module.vxwebReady, {timeout: 600000});
  await page.click('#play');
  await page.waitForFunction(() => Module.vxwebFrames > 0, {timeout: 600000, polling: 250});
  const opened = Date.now();
  const log = (line) => console.log(`${((Date.now() - opened) / 1000).toFixed(1).padStart(6)} s  ${line}`);
  log('first frame');
  const canvas = await page.$('#canvas');
  const frames = () => page.evaluate(() => Module.vxwebFrames);
  const ended = () => page.evaluate(() => !document.getElementById('ended').hidden);
  const picture = async (name) => {
    await page.waitForFunction((n) => Module.vxwebFrames >= n, {timeout: 300000}, (await frames()) + 3);
    const file = path.join(shots, name + '.png');
    await canvas.screenshot({path: file});
    return file;
  };
  // Pixels of two pictures further apart than 8 levels in any channel, decoded by the
  // page; the top line, where the frame rate is shown, is left out.
  const top = 22;
  const differing = (a, b) => page.evaluate(async (pngs, top) => {
    const pixels = await Promise.all(pngs.map(async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }));
    const [p, q] = pixels.map((image) => image.data);
    if (p.length !== q.length) return -1;
    let n = 0;
    for (let i = top * pixels[0].width * 4; i < p.length; i += 4)
      for (let c = 0; c < 3; ++c)
        if (Math.abs(p[i + c] - q[i + c]) > 8) { ++n; break; }
    return n;
  }, [a, b].map((f) => fs.readFileSync(f).toString('base64')), top);

  // The car stands still at the start: two pictures a moment apart are the same.
  const before = await picture('before');
  const still = await picture('still');
  const noise = await differing(before, still);
  log('two pictures of the car standing');
  check(noise === 0, `the picture changes by itself (${noise} pixels): nothing to compare with`);

  await page.evaluate(() => {
    window.vxLose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.vxLose.loseContext();
  });
  const lostAt = await frames();
  await sleep(2000);
  const lostFor = (await frames()) - lostAt;
  check(lostFor <= 1, `${lostFor} frames were shown while the context was lost`);
  check(!(await ended()), 'the game ended when the context was lost');
  log(`context lost: ${lostFor} frames shown in 2 s, the game still running`);

  // Asked back, the context returns empty: everything is made again, the programs
  // compiled again at the first frame, which takes a while on the CPU.
  const restoredAt = Date.now();
  const shown = await page.evaluate(() => {
    window.vxLose.restoreContext();
    return Module.vxwebFrames;
  });
  await page.waitForFunction((n) => Module.vxwebFrames > n + 2, {timeout: 600000, polling: 250}, shown);
  log(`context restored: frames again after ${((Date.now() - restoredAt) / 1000).toFixed(2)} s`);
  const after = await picture('after');
  const changed = await differing(before, after);
  log(`after the restore: ${changed} of ${800 * (600 - top)} pixels differ from before by more than 8 levels`);
  check(changed === 0, 'the picture after the restore is not the one from before');
  // The game's stderr is the console's errors: nothing said up to here.
  check(errors.length === 0, 'said while the context was away or after: ' + errors.join(' / '));

  // The game goes on as before: it drives, and Escape ends it.
  await page.keyboard.down('ArrowUp');
  await sleep(1500);
  await page.keyboard.up('ArrowUp');
  const driven = await picture('driven');
  check((await differing(after, driven)) > 0, 'the picture did not change while driving after the restore');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 300000});
  log('Escape ended the game');
} catch (e) {
  fail(e.message);
} finally {
  for (const e of exceptions) fail('page: ' + e);
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
