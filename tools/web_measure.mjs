// Measures the built page in headless Chromium (SwiftShader: software GL, as on a machine without
// a GPU), for docs/performance.md. Serves SITE_DIR itself on 127.0.0.1 through web/serve.mjs.
//   node tools/web_measure.mjs wire SITE_DIR
//       the bytes that cross the wire for a first load and for a reload, file by file
//   node tools/web_measure.mjs frames SITE_DIR [DENSITY...] [--seconds N] [--rounds R] [--crop DIR]
//       frame times (requestAnimationFrame) over N s (10) of the mid-battle run of
//       tools/screenshot_midbattle.sh, at each pixel density (1 2 3), drawn within the page's cap
//       and at full density; R rounds of the densities in turn (1); --crop writes a crop of the
//       battle at each
// tools/web_sizes.sh and tools/web_frames.sh run these with puppeteer-core on NODE_PATH.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { serve } from '../web/serve.mjs';
import { launch } from '../tests/web/chromium.mjs';

const [mode, site, ...rest] = process.argv.slice(2);
if (!['wire', 'frames'].includes(mode) || !site) {
  console.error('usage: node tools/web_measure.mjs wire|frames SITE_DIR [...]');
  process.exit(2);
}

// The run of tools/screenshot_midbattle.sh: the novice on world 0's level 37, seed 2.
const kMidBattle = ['--seed', '2', '--scene', 'Game', '--world', '0', '--level', '36', '--autoplay', 'novice'];
const query = (args) => args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const { server, address: base } = await serve(site);
const profile = await mkdtemp(join(tmpdir(), 'lastwall-measure-'));
const browser = await launch(profile);

async function wire() {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const urls = new Map();
  let files = [];
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, { url: e.response.url, status: e.response.status,
                                                                        encoding: Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === 'content-encoding')?.[1] || '' }));
  cdp.on('Network.loadingFinished', (e) => { if (urls.has(e.requestId)) files.push({ ...urls.get(e.requestId), bytes: e.encodedDataLength }); });
  const load = async (what) => {
    files = [];
    const lines = [];
    const listen = (m) => lines.push(m.text());
    page.on('console', listen);
    if (what === 'first load') await page.goto(base, { waitUntil: 'load' });
    else await page.reload({ waitUntil: 'load' });
    // Until the game has started: every request of the page has been made by then.
    for (let i = 0; i < 600 && !lines.some((l) => /^\[info\] [0-9.e+-]+ - [0-9.e+-]+$/.test(l)); i++) await sleep(100);
    await sleep(500);
    page.off('console', listen);
    const total = files.reduce((sum, f) => sum + f.bytes, 0);
    console.log(`${what}: ${total} bytes over the wire`);
    for (const f of files) console.log(`  ${String(f.bytes).padStart(9)}  ${f.status} ${f.encoding.padEnd(4)} ${new URL(f.url).pathname}`);
    return total;
  };
  await load('first load');
  await load('reload');
  await page.close();
}

// Frame times over `ms` of requestAnimationFrame, by the frames' own time stamps (the page's
// clock may have been sped up).
const frameTimes = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  const t = [];
  let last = null, end = null;
  const step = (now) => {
    if (last !== null) t.push(now - last);
    else end = now + ms;
    last = now;
    if (now < end) requestAnimationFrame(step);
    else done(t);
  };
  requestAnimationFrame(step);
}), ms);

async function frames() {
  let seconds = 10, crop = null, rounds = 1;
  const densities = [];
  for (let i = 0; i < rest.length; i++) {
    if (rest[i] === '--seconds') seconds = Number(rest[++i]);
    else if (rest[i] === '--crop') crop = rest[++i];
    else if (rest[i] === '--rounds') rounds = Number(rest[++i]);
    else densities.push(Number(rest[i]));
  }
  if (!densities.length) densities.push(1, 2, 3);
  console.log(`frame times over ${seconds} s of the mid-battle run, 1280x720 page, software GL; ` +
              `${rounds} round(s), the densities in turn on one battle; the middle round shown`);
  console.log('density  drawn         backing store   frames  median ms  p95 ms   fps (median)');
  for (const full of [false, true]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    // The game's clock runs fast until the second wave is under way, then at its own pace.
    await page.evaluateOnNewDocument(() => {
      const now = performance.now.bind(performance);
      let from = now(), at = from;
      window.lastwallClockSpeed = 8;
      performance.now = () => {
        const t = now();
        at += (t - from) * window.lastwallClockSpeed;
        from = t;
        return at;
      };
    });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(base + '?' + query(kMidBattle) + (full ? '&density=full' : ''), { waitUntil: 'load' });
    for (let i = 0; i < 3000 && !lines.some((l) => l.includes('WAVE 1')); i++) await sleep(100);
    if (!lines.some((l) => l.includes('WAVE 1'))) throw new Error('the second wave never started:\n' + lines.join('\n'));
    await page.evaluate(() => { window.lastwallClockSpeed = 1; });
    const runs = new Map(densities.map((d) => [d, []]));
    for (let round = 0; round < rounds; round++) {
      for (const density of densities) {
        // A change of size makes the game take the new density (a change of density alone fires
        // no resize).
        await page.setViewport({ width: 1279, height: 720, deviceScaleFactor: density });
        await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: density });
        await sleep(1000);
        const times = (await frameTimes(page, seconds * 1000)).sort((a, b) => a - b);
        const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
        const store = await page.$eval('#canvas', (c) => `${c.width}x${c.height}`);
        runs.get(density).push({ store, count: times.length, median: at(0.5), p95: at(0.95) });
        if (crop && round === 0) {
          const png = await page.screenshot({ clip: { x: 440, y: 120, width: 200, height: 150 } });
          await writeFile(join(crop, `density${density}${full ? '_full' : ''}.png`), png);
        }
      }
    }
    for (const [density, list] of runs) {
      const byMedian = [...list].sort((a, b) => a.median - b.median || a.p95 - b.p95);
      const r = byMedian[Math.floor((byMedian.length - 1) / 2)];
      console.log(`${String(density).padStart(7)}  ${(full ? 'full' : 'capped').padEnd(12)}  ${r.store.padStart(13)}  ` +
                  `${String(r.count).padStart(7)}  ${r.median.toFixed(1).padStart(9)}  ${r.p95.toFixed(1).padStart(6)}   ` +
                  `${(1000 / r.median).toFixed(0)}` +
                  (list.length > 1 ? `   (all rounds: ${list.map((x) => `${x.median.toFixed(1)}/${x.p95.toFixed(1)}`).join(' ')})` : ''));
    }
    await page.close();
  }
}

try {
  if (mode === 'wire') await wire();
  else await frames();
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
