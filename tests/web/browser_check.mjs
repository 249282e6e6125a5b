// Plays the web build in headless Chromium as a player would: the page loads, the home menu comes
// up, a tap on Adventure starts a battle, which runs; the progress survives a reload in the middle
// of a battle and after a victory; an upright phone is told to turn; refused arguments, blocked or
// full storage and a second tab are said on the page. Serves build/web/site itself on 127.0.0.1
// through web/serve.mjs.
//   node tests/web/browser_check.mjs SITE_DIR OUT_DIR       (scripts/test.sh web runs it)
// Needs puppeteer-core and pngjs (NODE_PATH) and a chromium (tests/web/chromium.mjs).
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { serve } from '../../web/serve.mjs';
import { launch } from './chromium.mjs';

const require = createRequire(import.meta.url);
const { PNG } = require('pngjs');

const [site, out] = process.argv.slice(2);
// The game's clock follows the page's; a faster one plays a battle in a fraction of the time
// (still at most a few ticks per drawn frame, as on a slow machine).
const kClockSpeed = 8;

const { server, address: base } = await serve(site);

const profile = await mkdtemp(join(tmpdir(), 'lastwall-chromium-'));
const browser = await launch(profile, ['--window-size=1280,720']);

let failures = 0;
const t0 = Date.now();
function check(ok, what, detail = '') {
  if (process.env.LASTWALL_CHECK_TIMES) what = `[${((Date.now() - t0) / 1000).toFixed(1)} s] ${what}`;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : '\n' + detail}`);
  if (!ok) failures++;
}

// The browser's own word that SDL's sound output uses an old (still working) interface: not the
// game's, and nothing a player sees.
const kBrowserNotes = [/ScriptProcessorNode is deprecated/];

// Opens the page with the game's arguments. lines: what it logged (and its uncaught errors);
// problems: console errors and warnings, failed or refused requests; responses: url -> response.
async function open(args = [], { fast = false, network = null, viewport = { width: 1280, height: 720 }, prepare = null,
                                  cache = true } = {}) {
  const page = await browser.newPage();
  if (!cache) await page.setCacheEnabled(false);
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
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.setViewport({ hasTouch: true, ...viewport });
  const lines = [], problems = [], responses = new Map();
  page.on('console', (m) => {
    lines.push(m.text());
    if ((m.type() === 'error' || m.type() === 'warn') && !kBrowserNotes.some((n) => n.test(m.text())))
      problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => { lines.push('pageerror: ' + e.message); problems.push('pageerror: ' + e.message); });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    responses.set(new URL(r.url()).pathname, r);
    if (r.status() >= 400) problems.push(`${r.status()} for ${r.url()}`);
  });
  if (fast) {
    await page.evaluateOnNewDocument((speed) => {
      const now = performance.now.bind(performance), start = now();
      performance.now = () => start + (now() - start) * speed;
    }, kClockSpeed);
  }
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  await page.goto(base + (query ? '?' + query : ''), { waitUntil: network ? 'domcontentloaded' : 'load' });
  return { page, lines, problems, responses };
}

// The text of the page's note of that kind (storage, tab), or null while it shows none.
const noteOf = (page, kind) => page.$eval('#notes', (n, k) => n.querySelector('#note-' + k)?.textContent ?? null, kind);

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
  // Home, by touch, into a running battle that the built-in player plays, on a screen of two
  // pixels to the unit: the page loads with nothing wrong to say, gzipped, the drawing buffer
  // within the budget of a browser drawing in software (as this one does).
  {
    const { page, lines, problems, responses } = await open(['--autoplay'], { viewport: { width: 1280, height: 720, deviceScaleFactor: 2 } });
    await reachHome(page, lines);
    check(true, 'the page loaded its data and reached the home menu');
    check(problems.length === 0, 'the page loads without an error, a warning or a failed request', problems.join('\n'));
    const sent = ['/', '/index.js', '/index.wasm', '/index.data', '/favicon.svg'].map((p) => [p, responses.get(p)?.headers() || {}]);
    check(sent.every(([, h]) => h['content-encoding'] === 'gzip') && sent[2][1]['content-type'] === 'application/wasm' &&
          sent[4][1]['content-type'] === 'image/svg+xml',
          'the page, its code, its data and its icon come gzipped, the wasm as application/wasm',
          sent.map(([p, h]) => `${p}: ${h['content-type']} ${h['content-encoding']}`).join('\n'));
    const [, , cssWide, cssHigh, pixelsWide, pixelsHigh] = await canvasRect(page);
    check(pixelsWide * pixelsHigh <= 1280 * 720 && pixelsWide >= cssWide && Math.abs(pixelsWide / pixelsHigh - cssWide / cssHigh) < 0.01,
          `drawing in software at two pixels to the unit, the buffer keeps within its budget (${pixelsWide}x${pixelsHigh} for ${cssWide}x${cssHigh})`);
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
    const again = ['/index.js', '/index.wasm', '/index.data'].map((p) => [p, responses.get(p)]);
    check(again.every(([, r]) => r && (r.status() === 304 || r.fromCache())), 'the reload downloads none of the game\'s files again',
          again.map(([p, r]) => `${p}: ${r?.status()} ${r?.fromCache() ? 'cached' : ''}`).join('\n'));
    await page.close();
  }
  // A phone held upright (412x915, two pixels to the unit): the canvas keeps a landscape shape
  // between bars, draws with every pixel, a hint to turn the phone sits in the bar above it, and
  // a touch reaches the same button there. Turned, the hint is gone.
  {
    const { page, lines } = await open(['--autoplay'], { viewport: { width: 412, height: 915, deviceScaleFactor: 2 }, fast: true });
    await reachHome(page, lines);
    const [left, top, width, height, pixelsWide, pixelsHigh] = await canvasRect(page);
    check(Math.abs(width / height - 4 / 3) < 0.01 && left === 0 && Math.abs(top - (915 - height) / 2) <= 1 &&
          pixelsWide === 2 * width && pixelsHigh === 2 * height,
          `an upright page shows a 4:3 canvas between bars (${width}x${height} at ${left},${top}, drawn at ${pixelsWide}x${pixelsHigh})`);
    const hint = () => page.$eval('#turn', (t) => { const b = t.getBoundingClientRect(); return { shown: getComputedStyle(t).display !== 'none', text: t.innerText, bottom: b.bottom, height: b.height }; });
    const upright = await hint();
    check(upright.shown && /Turn your device/.test(upright.text) && upright.bottom <= top + 1 && upright.height > 40,
          `the upright page says to turn the device, in the bar above the game (${JSON.stringify(upright)})`);
    await page.screenshot({ path: join(out, 'web_upright.png') });
    await press(page, 640, 400, 'touch');
    const wave = await waitFor(lines, (l) => l.includes('WAVE'), 30, 'a wave after a tap on Adventure').catch(() => '');
    check(Boolean(wave), `a tap on Adventure on the upright page starts a battle (${wave || 'none'})`);
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2, hasTouch: true, isLandscape: true });
    await new Promise((r) => setTimeout(r, 300));
    const turned = await hint();
    const [, , turnedWidth, turnedHeight] = await canvasRect(page);
    check(!turned.shown && turnedWidth === 915 && turnedHeight === 412,
          `turned, the hint is gone and the game fills the page (${turnedWidth}x${turnedHeight})`);
    await page.close();
  }
  // Arguments the game refuses: the page shows its own words, not an empty canvas. A mouse
  // reaches the buttons too (on the page after it).
  {
    const { page } = await open(['--autoplay', '--no-such-thing']);
    const said = await page.waitForFunction(() => {
      const s = document.getElementById('said');
      return s.style.display === 'block' && s.textContent;
    }, { timeout: 30000 }).then((h) => h.jsonValue(), () => '');
    const shown = await page.$eval('#loading', (l) => getComputedStyle(l).display !== 'none');
    check(shown && said.includes('unknown argument "--no-such-thing"') &&
          (await page.$eval('#status', (s) => s.textContent)).includes('exit code 2'),
          `an unknown argument is refused on the page (${said.split('\n')[0]})`);
    await page.close();
  }
  // Storage the browser will not give: blocked outright (private browsing), or a write refused
  // (full). The page says the progress will not be kept, and the game plays all the same.
  {
    const blocked = () => {
      Object.defineProperty(window, 'indexedDB', { configurable: true,
        get: () => ({ open() { throw new DOMException('The user denied permission to access the database.', 'InvalidStateError'); } }) });
    };
    const { page, lines } = await open(['--autoplay'], { prepare: blocked, fast: true });
    await reachHome(page, lines);
    const said = await noteOf(page, 'storage');
    check(/will not be kept/.test(said || ''), `with storage blocked the page says the progress will not be kept (${said})`);
    await press(page, 640, 400, 'mouse');  // Adventure
    const wave = await waitFor(lines, (l) => l.includes('WAVE'), 30, 'a wave with storage blocked').catch(() => '');
    check(Boolean(wave), `and a mouse click on Adventure still starts a battle (${wave || 'none'})`);
    await page.close();
  }
  {
    const full = () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    };
    const { page, lines } = await open(['--scene', 'Game', '--world', '0', '--level', '0', '--autoplay'], { prepare: full, fast: true });
    const wave = await waitFor(lines, (l) => l.includes('WAVE'), 30, 'a wave with the storage full').catch(() => '');
    const said = await noteOf(page, 'storage');
    check(/will not be\s+kept/.test(said || '') && Boolean(wave),
          `with the storage full the page says the progress will not be kept, and the battle runs (${said}; ${wave})`);
    await page.close();
  }
  // Two tabs: the second says the game is open in the other and neither reads nor writes the
  // save; once the first is closed it starts, with the first tab's progress.
  {
    const first = await open(['--scene', 'Game', '--world', '2', '--level', '3']);
    await waitFor(first.lines, (l) => l.includes('Video driver'), 30, 'the first tab');
    await new Promise((r) => setTimeout(r, 500));  // its choice of world stored
    const second = await open(['--dump-settings']);
    await new Promise((r) => setTimeout(r, 1500));
    const said = await noteOf(second.page, 'tab');
    const waiting = await second.page.$eval('#loading', (l) => getComputedStyle(l).display !== 'none');
    check(/open in another tab/.test(said || '') && waiting && !second.lines.some((l) => /^\S+\t(int|float)\t/.test(l)),
          `a second tab says the game is open in another and waits (${said})`);
    await first.page.close({ runBeforeUnload: false });
    await waitFor(second.lines, (l) => /^map\tint/.test(l), 30, 'the second tab after the first closed').catch(() => '');
    const map = second.lines.find((l) => /^map\tint/.test(l));
    check(map === 'map\tint\t2' && await noteOf(second.page, 'tab') === null,
          `once the first tab is closed the second starts with its progress (${map})`);
    await second.page.close();
  }
  // Over a slow line the loading bar fills while the data arrives. Quitting from the home menu
  // ends the program the way the desktop's does, and the page says so.
  {
    // A first visit: nothing of the page in the browser's cache yet.
    const { page, lines } = await open([], { network: { download: 1_000_000, upload: 1_000_000, latency: 20 }, cache: false });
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
    const { page, lines } = await open(['--scene', 'Game', '--world', '0', '--level', '0', '--autoplay', '--until', 'end'], { fast: true });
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
