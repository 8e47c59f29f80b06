// Starts the browser that a run of many replays shares (each one then saves the
// browser's start) and prints its DevTools address for VARNEX_WEB_BROWSER; the
// browser lives until this process is ended.
import {launch} from './browser.mjs';

const browser = await launch({screen: {width: 1024, height: 768}});
console.log(browser.wsEndpoint());
const end = async () => {
  await browser.close();
  process.exit(0);
};
process.on('SIGTERM', end);
process.on('SIGINT', end);
