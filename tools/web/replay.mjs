// varnex-replay in headless Chromium, used like the Linux tool:
//   node replay.mjs [varnex-replay's options] SCRIPT
// (tools/web/replay.sh builds what is missing and runs this.) The tool's page runs
// with the same command line, in a file system laid out like the host's: the
// current folder, the script, the settings file and the --root folder sit at their
// host paths (the shipped game's files are the page's /assets, the tool's default
// root). Afterwards every file the command line names for writing (--csv, --wav,
// and the script's shots) is copied to the host where it names it; standard output,
// standard error and the exit status are the tool's own.
// VARNEX_WEB_REPLAY_DIR: the folder of varnex-replay.js, .wasm and .data.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve, browserForReplay} from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const assets = fs.realpathSync(path.join(here, '..', '..', 'assets'));
const args = process.argv.slice(2);

// The host paths the run reads and writes, as the tool will take them.
const cwd = process.cwd();
const resolve = (p) => path.resolve(cwd, p);
const valued = new Set(['--root', '--csv', '--wav', '--settings']);
const option = {};
let script = null;
for (let i = 0; i < args.length; ++i) {
  if (valued.has(args[i]) && i + 1 < args.length) option[args[i]] = args[++i];
  else if (!args[i].startsWith('-') && script === null) script = args[i];
}
const inputs = [];   // host files put in the page before the run
const outputs = [];  // host paths copied back after it
if (script && fs.existsSync(resolve(script))) {
  inputs.push(resolve(script));
  for (const line of fs.readFileSync(resolve(script), 'latin1').split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    if (words[1] === 'shot' && words.length === 3) outputs.push(resolve(words[2]));
  }
}
if (option['--settings'] && fs.existsSync(resolve(option['--settings']))) inputs.push(resolve(option['--settings']));
for (const name of ['--csv', '--wav']) if (option[name] && option[name] !== '-') outputs.push(resolve(option[name]));
// A root other than the shipped files is copied in whole (links followed).
const root = option['--root'] && resolve(option['--root']);
const rootIsAssets = root && fs.existsSync(root) && fs.realpathSync(root) === assets;
if (root && !rootIsAssets && fs.existsSync(root)) {
  const walk = (dir) => {
    for (const name of fs.readdirSync(dir)) {
      const file = path.join(dir, name);
      if (fs.statSync(file).isDirectory()) walk(file);
      else inputs.push(file);
    }
  };
  if (fs.statSync(root).isDirectory()) walk(root);
}
const command = rootIsAssets ? args.map((a, i) => (i > 0 && args[i - 1] === '--root' ? '/assets' : a)) : args;

const folder = process.env.VARNEX_WEB_REPLAY_DIR;
const {server, url} = await serve([here, folder]);
const {browser, release} = await browserForReplay();
let page = null;
let status = 1;
try {
  page = await browser.newPage();
  page.on('pageerror', (e) => process.stderr.write(`varnex-replay (browser): ${e.message}\n`));
  let ready, ended;
  const started = new Promise((r) => (ready = r));
  const finished = new Promise((r) => (ended = r));
  await page.exposeFunction('vxReady', () => ready());
  await page.exposeFunction('vxExit', (code) => ended(code));
  await page.exposeFunction('vxOutput', (stream, text) => (stream === 1 ? process.stdout : process.stderr).write(text + '\n'));
  page.on('crash', () => ended(139));
  await page.goto(url + 'replay.html');
  await started;

  const files = inputs.map((file) => [file, fs.readFileSync(file).toString('base64')]);
  // Folders the outputs go to exist in the page when they exist on the host.
  const folders = [cwd, ...outputs.map((f) => path.dirname(f)).filter((d) => fs.existsSync(d))];
  await page.evaluate((files, folders, cwd, command) => {
    for (const folder of folders) FS.mkdirTree(folder);
    for (const [file, base64] of files) {
      FS.mkdirTree(file.substring(0, file.lastIndexOf('/')) || '/');
      FS.writeFile(file, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    }
    FS.chdir(cwd);
    setTimeout(() => Module.callMain(command));  // the run's end comes through vxExit
  }, files, folders, cwd, command);
  status = await finished;

  for (const file of outputs) {
    const base64 = await page.evaluate((file) => {
      try {
        const data = FS.readFile(file);
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(text);
      } catch (e) {
        return null;  // not written
      }
    }, file);
    if (base64 !== null) fs.writeFileSync(file, Buffer.from(base64, 'base64'));
  }
} catch (e) {
  process.stderr.write(`varnex-replay (browser): ${e.message}\n`);
  status = 1;
} finally {
  if (page) await page.close().catch(() => {});
  await release();
  server.close();
}
process.exit(status);
