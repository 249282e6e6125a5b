// The web build is the same game: its node program, run headless with the native build's
// arguments, prints the same outcome line for seeded autoplayed levels, the same
// --dump-settings, and draws the same picture within a small tolerance per pixel.
//   node tests/web/same_game.mjs NATIVE_BINARY NODE_PROGRAM.js ASSETS OUT_DIR
// (scripts/test.sh web runs it; pngjs through NODE_PATH.)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, cpSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const { PNG } = createRequire(import.meta.url)('pngjs');
const [nativeGame, nodeGame, assets, out] = process.argv.slice(2);
// The test's own input script (heroes bought and placed on three lanes), so that a change to the
// screenshot scripts never changes what this compares.
const kBattleScript = fileURLToPath(new URL('battle_field.json', import.meta.url));

const builds = {
  native: (args) => execFileSync(nativeGame, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }),
  web: (args) => execFileSync(process.execPath, [nodeGame, ...args],
                              { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }),
};
const work = mkdtempSync(join(tmpdir(), 'lastwall-same-'));
let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : '\n' + detail}`);
  if (!ok) failures++;
}
function both(args) {
  return Object.fromEntries(Object.entries(builds).map(([name, run]) => [name, run(['--headless', '--assets', assets, ...args])]));
}
const lastLine = (text) => text.trim().split('\n').pop();

try {
  // The levels of the native determinism record (victories and defeats over the five worlds),
  // each played by the built-in player from a fresh save.
  const levels = readFileSync(join(assets, '..', 'tests', 'app', 'outcome_record.txt'), 'utf8').split('\n')
    .filter((l) => /^\d/.test(l)).map((l) => { const [world, level, seed] = l.split(' '); return { world, level, seed }; });
  if (!levels.length) throw new Error('tests/app/outcome_record.txt holds no levels');
  for (const { world, level, seed } of levels) {
    const args = ['--scene', 'Game', '--world', String(world), '--level', String(level), '--seed', String(seed),
                  '--autoplay', '--until', 'end'];
    const runs = both(args);
    const native = lastLine(runs.native), web = lastLine(runs.web);
    check(native.startsWith('{') && native === web, `world ${world} level ${level} seed ${seed}: ${native}`,
          `native: ${native}\nweb:    ${web}`);
  }

  // The saves each build leaves after a victory read the same in both.
  const saves = {};
  for (const name of Object.keys(builds)) {
    saves[name] = join(work, name);
    builds[name](['--headless', '--assets', assets, '--save-dir', saves[name], '--scene', 'Game', '--world', '1',
                  '--level', '2', '--seed', '4', '--autoplay', '--until', 'end']);
  }
  const dumps = Object.fromEntries(Object.keys(builds).map((name) =>
    [name, builds[name](['--headless', '--save-dir', saves[name], '--dump-settings'])]));
  check(dumps.native.includes('lv_1_2\t') && dumps.native === dumps.web, '--dump-settings after a victory',
        `native:\n${dumps.native}\nweb:\n${dumps.web}`);
  // A save made by the desktop opens in the web build (a player who moves keeps the progress).
  cpSync(saves.native, join(work, 'moved'), { recursive: true });
  const moved = builds.web(['--headless', '--save-dir', join(work, 'moved'), '--dump-settings']);
  check(moved === dumps.native, 'the web build reads a save the native build wrote', moved);

  // A battle in its last wave, drawn offscreen by both.
  const pictures = {};
  for (const name of Object.keys(builds)) {
    const file = join(out, `same_game_${name}.png`);
    builds[name](['--headless', '--assets', assets, '--save-dir', join(work, 'pic-' + name), '--seed', '1',
                  '--scene', 'Game', '--world', '0', '--level', '8', '--frames', '7002',
                  '--script', kBattleScript, '--screenshot', file]);
    pictures[name] = PNG.sync.read(readFileSync(file));
  }
  const a = pictures.native, b = pictures.web;
  // Rasterising the same SVG and text through the same library versions may still differ by
  // rounding in the last bits of a channel; a wrong sprite, position or colour differs by far more.
  const kTolerance = 8;
  let worst = 0, off = 0;
  const sameSize = a.width === b.width && a.height === b.height;
  if (sameSize) {
    for (let i = 0; i < a.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
      worst = Math.max(worst, d);
      if (d > kTolerance) off++;
    }
  }
  check(sameSize && off === 0, `the battle picture matches the native one within ${kTolerance} per channel`,
        `${a.width}x${a.height} against ${b.width}x${b.height}; ${off} pixels off, the worst by ${worst}`);
} catch (e) {
  check(false, 'a run failed', `${e.message}\n${e.stderr || ''}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(`${failures ? 'FAILED' : 'passed'}: the web build plays as the native one`);
process.exit(failures ? 1 : 0);
