// Headless Chromium for the web checks and tools/web_*.sh: the browser named by $CHROMIUM, or the
// first chromium on PATH, drawing WebGL in software (SwiftShader) as a machine without a GPU does.
//   import { launch } from './chromium.mjs';   const browser = await launch(profileDir, [extra args]);
// Needs puppeteer-core (NODE_PATH; tests/web/run.sh installs it into build/web-check/).
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { createRequire } from 'node:module';

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or set CHROMIUM to a Chromium binary');
}

export async function launch(profile, extra = []) {
  const puppeteer = createRequire(import.meta.url)('puppeteer-core');
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    // Chromium refuses to start as root inside its sandbox; nobody else needs it turned off.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--disable-quic', ...extra],
  });
}
