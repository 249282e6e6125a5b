// Plays the web build in headless Chromium as a player would: the page loads, the home menu comes
// up, a tap on Adventure starts a battle, which runs; the progress survives a reload in the middle
// of a battle and after a victory. Serves build/web/site itself on 127.0.0.1.
//   node tests/web/browser_check.mjs SITE_DIR OUT_DIR       (scripts/test.sh web runs it)
// Needs puppeteer-core and pngjs (NODE_PATH) and Debian's chromium.
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { serve } from '../../web/serve.mjs';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const [site, out] = process.argv.slice(2);
// The game's clock follows the page's; a faster one plays a battle in a fraction of the time
// (still at most a few ticks per drawn frame, as on a slow machine).
const kClockSpeed = 8;

const { server, address: base } = await serve(site);

const profile = await mkdtemp(join(tmpdir(), 'lastwall-chromium-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  // Chromium refuses to start as root inside its sandbox; nobody else needs it turned off.
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader', '--window-size=1280,720'],
});

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : '\n' + detail}`);
  if (!ok) failures++;
}

async function open(args = [], fast = false, network = null) {
  const page = await browser.newPage();
  if (network) await page.emulateNetworkConditions(network);
  // A phone's rule, which headless Chromium does not keep: sound starts suspended until the
  // player touches the page.
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...options) {
        super(...options);
        this.suspend();
      }
    };
  });
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  if (fast) {
    await page.evaluateOnNewDocument((speed) => {
      const now = performance.now.bind(performance), start = now();
      performance.now = () => start + (now() - start) * speed;
    }, kClockSpeed);
  }
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  await page.goto(base + (query ? '?' + query : ''), { waitUntil: network ? 'domcontentloaded' : 'load' });
  return { page, lines };
}

async function waitFor(lines, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const found = lines.find(test);
    if (found) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}; the page said:\n` + lines.join('\n'));
}

async function canvasRect(page) {
  return page.$eval('#canvas', (c) => { const b = c.getBoundingClientRect(); return [b.left, b.top, b.width, b.height, c.width, c.height]; });
}

// A point of the home menu's layout, given for a 16:9 canvas (the menu is centred on a wider
// or narrower one), by a finger or by the mouse.
async function press(page, x, y, by) {
  const r = await canvasRect(page);
  const scale = r[3] / 720;
  const px = r[0] + r[2] / 2 + (x - 640) * scale, py = r[1] + y * scale;
  if (by === 'touch') await page.touchscreen.tap(px, py);
  else await page.mouse.click(px, py);
}

async function reachHome(page, lines) {
  await page.waitForSelector('#loading', { hidden: true, timeout: 60000 });
  // GM_Home logs the stored volumes as it wakes.
  await waitFor(lines, (l) => /^\[info\] [0-9.e+-]+ - [0-9.e+-]+$/.test(l), 30, 'the home menu');
  await new Promise((r) => setTimeout(r, 1000));  // its buttons slide in
}

// Distinct colours and how much of the picture is not the background: a black or one-colour
// canvas (the failure of a web build whose drawing never reaches the screen) has neither.
function content(png) {
  const colours = new Set();
  let lit = 0;
  for (let i = 0; i < png.data.length; i += 4 * 7) {
    const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
    colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (r + g + b > 60) lit++;
  }
  return { colours: colours.size, lit: lit / (png.data.length / (4 * 7)) };
}

async function settingsAfterReload(page, lines) {
  lines.length = 0;
  await page.goto(base + '?arg=--dump-settings', { waitUntil: 'load' });
  await waitFor(lines, (l) => l.includes('The game has ended') || /^map\tint/.test(l) || l.startsWith('pageerror'), 30, 'the settings');
  await new Promise((r) => setTimeout(r, 300));
  return Object.fromEntries(lines.filter((l) => /^\S+\t(int|float)\t/.test(l)).map((l) => { const [k, , v] = l.split('\t'); return [k, v]; }));
}

try {
  // Home, by touch, into a running battle that the built-in player plays.
  {
    const { page, lines } = await open(['--autoplay']);
    await reachHome(page, lines);
    check(true, 'the page loaded its data and reached the home menu');
    await page.screenshot({ path: join(out, 'web_home.png') });
    const home = content(PNG.sync.read(await readFile(join(out, 'web_home.png'))));
    check(home.colours > 50 && home.lit > 0.3, `the home menu is drawn (${home.colours} colours, ${(home.lit * 100).toFixed(0)}% lit)`);
    const sound = () => page.evaluate(() => window.Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    const soundBefore = await sound();
    await press(page, 640, 400, 'touch');  // Adventure
    await new Promise((r) => setTimeout(r, 500));
    const soundAfter = await sound();
    check(soundBefore === 'suspended' && soundAfter === 'running', `sound starts on the first touch (${soundBefore}, then ${soundAfter})`);
    await new Promise((r) => setTimeout(r, 11500));
    await page.screenshot({ path: join(out, 'web_battle.png') });
    const battle = content(PNG.sync.read(await readFile(join(out, 'web_battle.png'))));
    check(battle.colours > 50 && battle.lit > 0.3, `a battle is drawn (${battle.colours} colours, ${(battle.lit * 100).toFixed(0)}% lit)`);
    const wave = lines.find((l) => l.includes('WAVE'));
    check(Boolean(wave), `the battle runs (${wave || 'no wave started'})`);
    // Mid-battle: the choice of world and level made by the tap is kept.
    const kept = await settingsAfterReload(page, lines);
    check(kept.map === '4', `a reload in the middle of a battle keeps its world (map=${kept.map})`);
    await page.close();
  }
  // A phone held upright, with two pixels to the page's unit: the canvas keeps a landscape shape
  // between bars, draws with every pixel, and the mouse reaches the same button there.
  {
    const { page, lines } = await open(['--autoplay']);
    await page.setViewport({ width: 720, height: 1000, deviceScaleFactor: 2 });
    await reachHome(page, lines);
    const [left, top, width, height, pixelsWide, pixelsHigh] = await canvasRect(page);
    check(Math.abs(width / height - 4 / 3) < 0.01 && left === 0 && Math.abs(top - (1000 - height) / 2) <= 1 &&
          pixelsWide === 2 * width && pixelsHigh === 2 * height,
          `an upright page shows a 4:3 canvas between bars (${width}x${height} at ${left},${top}, drawn at ${pixelsWide}x${pixelsHigh})`);
    await page.screenshot({ path: join(out, 'web_upright.png') });
    await press(page, 640, 400, 'mouse');
    const wave = await waitFor(lines, (l) => l.includes('WAVE'), 30, 'a wave after a click on Adventure').catch(() => '');
    check(Boolean(wave), `a mouse click on Adventure starts a battle (${wave || 'none'})`);
    await page.close();
  }
  // Over a slow line the loading bar fills while the data arrives. Quitting from the home menu
  // ends the program the way the desktop's does, and the page says so.
  {
    const { page, lines } = await open([], false, { download: 1_000_000, upload: 1_000_000, latency: 20 });
    const seen = new Set();
    while (await page.$eval('#loading', (l) => l.style.display !== 'none')) {
      seen.add(await page.$eval('#fill', (f) => f.style.width));
      await new Promise((r) => setTimeout(r, 200));
    }
    const partial = [...seen].filter((w) => parseFloat(w) > 0 && parseFloat(w) < 100);
    check(partial.length >= 2, `the loading bar fills as the data arrives (${[...seen].join(' ')})`);
    await page.emulateNetworkConditions(null);
    await reachHome(page, lines);
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 1000));
    await press(page, 815, 450, 'touch');  // the quit popup's Quit
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('has ended'), { timeout: 10000 })
      .then(() => check(true, 'Quit ends the game and the page says so'),
            () => check(false, 'Quit ends the game and the page says so', lines.join('\n')));
    await page.close();
  }
  // A victory, then a reload: the level's result and the next level are kept.
  {
    const { page, lines } = await open(['--scene', 'Game', '--world', '0', '--level', '0', '--autoplay', '--until', 'end'], true);
    const outcome = await waitFor(lines, (l) => l.startsWith('{"world":0') || l.startsWith('pageerror'), 240, 'the battle\'s outcome');
    check(outcome.includes('"result":"victory"'), `the first level is won: ${outcome}`);
    await new Promise((r) => setTimeout(r, 1000));
    const kept = await settingsAfterReload(page, lines);
    check(kept.lv_0 === '1' && kept.lv_0_0 !== undefined, `a reload after the victory keeps it (lv_0=${kept.lv_0}, lv_0_0=${kept.lv_0_0})`);
    await page.close();
  }
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
console.log(`${failures ? 'FAILED' : 'passed'}: the page in Chromium`);
process.exit(failures ? 1 : 0);
