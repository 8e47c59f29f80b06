// Plays the packaged page with some of the game's files taken away and prints the
// message panel's boxes, one line each as the Linux tool prints a message box
// ("MessageBox: TITLE: TEXT"), for comparison with it.
//   node message.mjs FOLDER FILE...   (FILE: a path under the page's /assets)
import {serve, launch} from './browser.mjs';

const [folder, ...missing] = process.argv.slice(2);
const {server, url} = await serve(folder);
const browser = await launch();
let status = 0;
try {
  const page = await browser.newPage();
  // A page that dies fails the run at once, not at the end of a wait.
  const crashed = new Promise((_, reject) => page.on('error', () => reject(new Error('the page crashed'))));
  crashed.catch(() => {});
  const until = (wait) => Promise.race([wait, crashed]);
  await page.goto(url, {waitUntil: 'load'});
  await until(page.waitForFunction(() => Module.vxwebReady, {timeout: 180000}));
  await page.evaluate((files) => files.forEach((f) => FS.unlink('/assets/' + f)), missing);
  await until(page.click('#play'));
  // The game reports while loading, before its first frame; a few frames more
  // leave time for anything reported later.
  await until(page.waitForFunction(() => Module.vxwebFrames > 10 || !document.getElementById('ended').hidden,
                                   {timeout: 180000, polling: 100}));
  const boxes = await page.$$eval('#message .box', (all) => all.map((box) =>
    'MessageBox: ' + box.querySelector('h2').textContent + ': ' + box.querySelector('pre').textContent.replace(/[\r\n]/g, ' ')));
  for (const line of boxes) console.log(line);
  if (await page.$eval('#message', (panel) => panel.hidden)) throw new Error('the message panel is hidden');
} catch (e) {
  console.error('message.mjs: ' + e.message);
  status = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
