// The web build in a real browser: Debian's Chromium, headless, driven over the DevTools
// protocol by puppeteer-core. It loads build-web/ from a local server, waits for the first
// frame, takes screenshots, taps, replays level 1's shipped taps to a win, goes on to level 2,
// reloads and finds the saved level, hides the tab; then, with storage disabled, the game
// still plays, an advert plays to its end and the pause overlay stops the game.
//
//   node tests/web/browser_test.mjs [BUILD-WEB-FOLDER] [SCREENSHOT-FOLDER]
// Environment: CHROMIUM (default /usr/bin/chromium), TAPJUMP_NPM_DIR (where puppeteer-core is),
// TAPJUMP_BINARY (a desktop tapjump: the replay must end where its headless runner ends it).
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/serve-web.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
// puppeteer-core as tests/web/run.sh installed it from npm, beside the web build.
const npmDir = resolve(process.env.TAPJUMP_NPM_DIR || join(repo, 'build-web/deps/npm'));
const puppeteer = createRequire(join(npmDir, 'package.json'))('puppeteer-core');
const webDir = resolve(process.argv[2] || join(repo, 'build-web'));
const shotDir = resolve(process.argv[3] || join(repo, 'docs/screenshots'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const width = 540;
const height = 960;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// The whole frames that cover `seconds` at 60 frames a second, as the headless runner counts.
const framesFor = (seconds) => Math.ceil(seconds * 60 - 1e-6);

const hook = {
  frames: (page) => page.evaluate(() => Module._tapjump_frames()),
  print: (page, path, property) =>
    page.evaluate((p, q) => Module.ccall('tapjump_print', 'string', ['string', 'string'], [p, q]), path, property),
  saved: (page, key) => page.evaluate((k) => Module.ccall('tapjump_saved', 'string', ['string'], [k]), key),
  point: (page, path) => page.evaluate((p) => Module.ccall('tapjump_point', 'string', ['string'], [p]), path),
};

async function waitFor(page, fn, what, timeout = 20000, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 20 }, ...args);
    return check(true, what);
  } catch (e) {
    check(false, what, 'timed out');
    return false;
  }
}

// Runs exactly `n` more 1/60 s frames and waits until they have run.
async function runFrames(page, n) {
  const target = (await hook.frames(page)) + n;
  await page.evaluate((k) => Module._tapjump_run_exact_frames(k), n);
  await page.waitForFunction((t) => Module._tapjump_frames() >= t, { timeout: 60000, polling: 10 }, target);
}

// A real click, through the page's own events, at CSS pixels from the canvas's top-left.
async function clickCanvas(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + x, box.y + y);
}

async function clickCentre(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  await clickCanvas(page, box.width / 2, box.height / 2);
}

function position(text) {
  const m = /\(([-\d.]+), ([-\d.]+), ([-\d.]+)\)/.exec(text);
  return m ? { x: Number(m[1]), y: Number(m[2]) } : null;
}

async function openPage(browser, url, { startHeld = false, noStorage = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
  await page.evaluateOnNewDocument(
    (held, blocked) => {
      window.tapjumpTest = { startHeld: held };
      // As a browser with site storage blocked behaves: reaching IndexedDB throws.
      if (blocked) {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            throw new DOMException('The user denied permission to access the database.', 'SecurityError');
          },
        });
      }
    },
    startHeld,
    noStorage,
  );
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  return { page, consoleLines, started };
}

const { server, url } = await serve(webDir, 0);
const profile = mkdtempSync(join(tmpdir(), 'tapjump-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`],
});

try {
  const pageUrl = url + 'tapjump.html';

  // 1. A first visit: the first frame, level 1 with its HUD, a screenshot.
  {
    const { page, consoleLines } = await openPage(browser, pageUrl);
    if (await waitFor(page, () => typeof Module === 'object' && Module.firstFrameMs > 0, 'the first frame is drawn')) {
      const ms = await page.evaluate(() => Module.firstFrameMs);
      console.log(`first frame ${ms.toFixed(0)} ms after page load`);
      check(true, 'the first frame is drawn', `${ms.toFixed(0)} ms after page load`);
      await waitFor(page, () => Module._tapjump_frames() >= 30, 'the game keeps running frames');
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 1', 'the HUD shows level 1');
      const canvas = await page.$('#canvas');
      const box = await canvas.boundingBox();
      check(Math.abs(box.width / box.height - 9 / 16) < 0.01 && box.height === height,
        'the canvas fills the page at 9:16', `${box.width}x${box.height}`);
      await canvas.screenshot({ path: join(shotDir, 'web-level1.png') });

      // The canvas follows the page: a landscape page gets a 9:16 canvas of its full height.
      await page.setViewport({ width: 1000, height: 600 });
      await waitFor(page, () => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        return c.height === 600 && Math.abs(c.width - 337) <= 1;
      }, 'the canvas follows a resize of the page');
      await page.setViewport({ width, height });
    }
    const warnings = consoleLines.filter((l) => l.includes('storage is unavailable'));
    check(warnings.length === 0, 'storage works on a normal page', warnings.join(' | '));
    await page.close();
  }

  // 2. Level 1 replayed from the shipped taps, in exact 1/60 s frames from the first frame.
  {
    const { page, consoleLines } = await openPage(browser, pageUrl, { startHeld: true });
    await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the game is ready');
    const replay = readFileSync(join(repo, 'assets/replays/level01.txt'), 'utf8');
    let taps = 0;
    for (const raw of replay.split('\n')) {
      const line = raw.replace(/#.*/, '').trim();
      if (!line) continue;
      const [op, arg] = line.split(/\s+/);
      if (op === 'frames') await runFrames(page, Number(arg));
      else if (op === 'wait') {
        const n = framesFor(Number(arg));
        if (taps === 1) {
          // The first tap is the jump check: a few frames on, the character is in the air.
          const before = position(await hook.print(page, 'Player', 'position'));
          await runFrames(page, 12);
          const after = position(await hook.print(page, 'Player', 'position'));
          check(before && after && after.y > before.y + 0.2, 'a tap makes the character jump',
            `y ${before?.y} -> ${after?.y}`);
          await runFrames(page, n - 12);
        } else {
          await runFrames(page, n);
        }
      } else if (op === 'tap') {
        await clickCentre(page);
        await runFrames(page, 1);
        taps++;
      } else throw new Error(`the level-1 replay has a command this test does not know: ${line}`);
    }
    check(taps > 0, 'the replay tapped', `${taps} taps`);
    // Exact fixed steps: the browser ends the replay where the headless runner does.
    const where = await hook.print(page, 'Player', 'position');
    if (process.env.TAPJUMP_BINARY) {
      const saves = mkdtempSync(join(tmpdir(), 'tapjump-headless-'));
      const run = spawnSync(process.env.TAPJUMP_BINARY,
        ['--headless', '--boot', '--save-dir', saves, '--script', '-'],
        { input: replay + '\nprint Player position\n', encoding: 'utf8' });
      rmSync(saves, { recursive: true, force: true });
      const line = (run.stdout || '').split('\n').find((l) => l.startsWith('Player position = '));
      check(line === `Player position = ${where}`, 'the replay ends where the headless runner ends it',
        `browser ${where}, headless ${line}`);
    } else {
      console.log(`the replay ends with the player at ${where} (set TAPJUMP_BINARY to compare)`);
    }
    // A first start's daily reward (20 coins, paid in the first second) and the win's 50.
    check((await hook.saved(page, 'CoinAmount')) === '70', 'the daily reward and the win paid 70 coins', await hook.saved(page, 'CoinAmount'));
    // The continue button shows three seconds after the win; press it like a player.
    await runFrames(page, framesFor(3.5));
    check((await hook.print(page, 'Canvas/ContinueButton', 'activeInHierarchy')) === 'true',
      'the continue button shows after the win');
    await canvasShot(page, 'web-level1-won.png');
    const at = (await hook.point(page, 'Canvas/ContinueButton')).split(' ').map(Number);
    await clickCanvas(page, at[0], at[1]);
    await runFrames(page, 4);
    check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 2', 'the next level is level 2');
    check((await hook.saved(page, 'CurrentLevel')) === '1', 'the level to resume is saved', await hook.saved(page, 'CurrentLevel'));
    await waitFor(page, () => Module.tapjumpStorage.synced > 0 && !Module.tapjumpStorage.syncing &&
      !Module.tapjumpStorage.again, 'the save reaches IndexedDB');

    // 3. Reload: the saved level survives in IndexedDB.
    await page.evaluate(() => { window.tapjumpTest.startHeld = false; });
    await page.evaluateOnNewDocument(() => { window.tapjumpTest = { startHeld: false }; });
    await page.reload({ waitUntil: 'load' });
    if (await waitFor(page, () => typeof Module === 'object' && Module.firstFrameMs > 0, 'the first frame after a reload')) {
      await waitFor(page, () => Module._tapjump_frames() >= 10, 'frames after the reload');
      check((await hook.saved(page, 'CurrentLevel')) === '1', '"CurrentLevel" survived the reload',
        await hook.saved(page, 'CurrentLevel'));
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 2', 'the reload resumes at level 2');

      // 4. The tab is hidden: the game pauses and flushes at once, as an app sent to the background.
      const syncedBefore = await page.evaluate(() => Module.tapjumpStorage.synced);
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const hiddenAt = await hook.frames(page);
      await new Promise((r) => setTimeout(r, 300));
      check((await hook.frames(page)) === hiddenAt, 'a hidden tab runs no frames');
      await waitFor(page, (n) => Module.tapjumpStorage.synced > n && !Module.tapjumpStorage.syncing,
        'hiding the tab flushes the save to IndexedDB', 5000, syncedBefore);
      await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await waitFor(page, (n) => Module._tapjump_frames() > n + 5, 'the game runs again when the tab shows', 5000, hiddenAt);
    }
    const errors = consoleLines.filter((l) => l.startsWith('pageerror'));
    check(errors.length === 0, 'no script errors', errors.join(' | '));
    await page.close();
  }

  // 5. Storage disabled: the game plays on, says so once, and keeps nothing.
  {
    const context = await browser.createBrowserContext();
    const { page, consoleLines } = await openPage(context, pageUrl, { noStorage: true });
    if (await waitFor(page, () => typeof Module === 'object' && Module.firstFrameMs > 0, 'the first frame with storage disabled')) {
      await waitFor(page, () => Module._tapjump_frames() >= 30, 'frames with storage disabled');
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 1', 'and the game plays level 1');

      // 6. The advert overlay: the skip button's rewarded advert plays, counts down and, watched
      // to its end, moves on to the next level by itself.
      await new Promise((r) => setTimeout(r, 1500));  // the placement becomes ready after a second
      const skip = (await hook.point(page, 'Canvas/Skip')).split(' ').map(Number);
      await clickCanvas(page, skip[0], skip[1]);
      await new Promise((r) => setTimeout(r, 1200));
      await canvasShot(page, 'web-advert.png');
      await waitFor(page, () => Module.ccall('tapjump_print', 'string', ['string', 'string'],
        ['Canvas/LevelText', 'text']) === 'LEVEL 2', 'a watched rewarded advert moves on to level 2', 20000);

      // 7. The pause overlay: Escape stops the game, Escape again lets it run on.
      await page.keyboard.press('Escape');
      await new Promise((r) => setTimeout(r, 200));
      const pausedAt = await hook.frames(page);
      await new Promise((r) => setTimeout(r, 400));
      check((await hook.frames(page)) === pausedAt, 'the pause overlay stops the game');
      await canvasShot(page, 'web-pause.png');
      await page.keyboard.press('Escape');
      await waitFor(page, (n) => Module._tapjump_frames() > n + 5, 'Escape again resumes it', 5000, pausedAt);

      await clickCentre(page);
      const after = await hook.frames(page);
      await waitFor(page, (n) => Module._tapjump_frames() > n + 30, 'frames after a tap with storage disabled', 10000, after);
      const said = consoleLines.filter((l) => l.includes('storage is unavailable'));
      check(said.length === 1, 'storage disabled is said once in the console', `${said.length} times`);
    }
    await context.close();
  }
} catch (e) {
  check(false, 'the browser test ran to its end', e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

async function canvasShot(page, name) {
  await (await page.$('#canvas')).screenshot({ path: join(shotDir, name) });
}

console.log(failures === 0 ? 'browser test passed' : `browser test FAILED (${failures})`);
process.exit(failures === 0 ? 0 : 1);
