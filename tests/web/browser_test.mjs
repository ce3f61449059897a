// The web build in a real browser: Debian's Chromium, headless, with its default autoplay rule,
// a phone emulated (390x844 CSS pixels, device scale 3, touch) and every tap a real touch sent
// through the DevTools protocol (puppeteer-core). The page is served from a local server under
// two folders, /a/ and /b/, as two copies of the game on one site.
//
// It checks: the first frame, the HUD and the canvas in the phone's safe area; sound running
// after the first tap and heard once unmuted; vibration on a jump; the landscape hint; level
// 1's shipped taps replayed to a win, ending where the headless runner ends them; the next
// level, a reload and a hidden tab; progress kept over five tab closes right after a win and
// over a browser killed two seconds after one; a second tab that knows the game is open
// elsewhere and cannot spoil the first's progress; two copies keeping two saves; the page on a
// host that sends no wasm type; the second tab's answer without Web Locks; Quit and a tap to
// play again; a second visit with the server stopped; the page installable; storage disabled; the advert and the pause overlay; no
// console errors. It prints the frame rate of the phone's page.
//
//   node tests/web/browser_test.mjs [BUILD-WEB-FOLDER] [SCREENSHOT-FOLDER]
// Environment: CHROMIUM (default /usr/bin/chromium), TAPJUMP_NPM_DIR (where puppeteer-core is),
// TAPJUMP_BINARY (a desktop tapjump: the replay must end where its headless runner ends it).
import { mkdtempSync, readFileSync, rmSync, symlinkSync, mkdirSync } from 'node:fs';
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
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
let section = '';
let sectionStarted = Date.now();
function startSection(name) {
  if (section) console.log(`(section ${section}: ${((Date.now() - sectionStarted) / 1000).toFixed(1)} s)`);
  section = name;
  sectionStarted = Date.now();
}
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// The whole frames that cover `seconds` at 60 frames a second, as the headless runner counts.
const framesFor = (seconds) => Math.ceil(seconds * 60 - 1e-6);

const hook = {
  frames: (page) => js(page, () => Module._tapjump_frames()),
  print: (page, path, property) =>
    js(page, (p, q) => Module.ccall('tapjump_print', 'string', ['string', 'string'], [p, q]), path, property),
  saved: (page, key) => js(page, (k) => Module.ccall('tapjump_saved', 'string', ['string'], [k]), key),
  point: async (page, path) => (await js(page, (p) => Module.ccall('tapjump_point', 'string', ['string'], [p]),
    path)).split(' ').map(Number),
};

// Runs `fn(...args)` in the page and gives back its value. Through the DevTools protocol with
// no user gesture: puppeteer's own evaluate counts as one, and would let the page's sound start
// before any tap.
const sessions = new WeakMap();
async function js(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn.toString()})(...${JSON.stringify(args)})`,
    awaitPromise: true, returnByValue: true, userGesture: false,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

async function until(page, fn, timeout, ...args) {
  const end = Date.now() + timeout;
  for (;;) {
    if (page.isClosed()) throw new Error('the page was closed');
    try {
      if (await js(page, fn, ...args)) return true;
    } catch (e) {
      // a page between two documents answers nothing for a moment
    }
    if (Date.now() > end) return false;
    await sleep(20);
  }
}

async function waitFor(page, fn, what, timeout = 20000, ...args) {
  if (await until(page, fn, timeout, ...args).catch(() => false)) return check(true, what);
  check(false, what, 'timed out');
  return false;
}

const firstFrame = (page, what, timeout = 30000) =>
  waitFor(page, () => typeof Module === 'object' && Module.firstFrameMs > 0, what, timeout);

// Runs exactly `n` more 1/60 s frames and waits until they have run.
async function runFrames(page, n) {
  const target = (await hook.frames(page)) + n;
  await js(page, (k) => Module._tapjump_run_exact_frames(k), n);
  if (!(await until(page, (t) => Module._tapjump_frames() >= t, 60000, target))) {
    throw new Error(`${n} frames did not run in 60 s`);
  }
}

// A real touch (touchstart, touchend through the DevTools protocol) at CSS pixels from the
// canvas's top-left.
async function tapCanvas(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + x, box.y + y);
}

async function tapCentre(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  await tapCanvas(page, box.width / 2, box.height / 2);
}

function position(text) {
  const m = /\(([-\d.]+), ([-\d.]+), ([-\d.]+)\)/.exec(text);
  return m ? { x: Number(m[1]), y: Number(m[2]) } : null;
}

// Every console line and script error of every page, to look through at the end.
const consoleLog = [];
// Expected: the storage-disabled notice; SDL's sound output, which is a ScriptProcessorNode
// (see the README); and SwiftShader's note that a software-composited WebGL canvas is read
// back, which a machine with a GPU never prints.
const expectedWarnings = [/storage is unavailable/, /ScriptProcessorNode is deprecated/,
  /GL Driver Message \(OpenGL, Performance, GL_CLOSE_PATH_NV, High\): GPU stall due to ReadPixels/];

// A tab on the phone. `test` goes to the page as window.tapjumpTest: startHeld (frames wait
// for the test), scaleCap, noServiceWorker. The page's sound blocks and vibrations are
// counted as the browser renders and takes them.
async function openPage(target, url, { test = {}, noStorage = false, viewport = phone } = {}) {
  const page = await target.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on('console', (m) => {
    const line = `${m.type()}: ${m.text()}`;
    lines.push(line);
    consoleLog.push(`${line} [${section}]`);
    if (process.env.TAPJUMP_WEB_VERBOSE && m.type() !== 'log') console.log('  console ' + line);
  });
  page.on('pageerror', (e) => {
    lines.push('pageerror: ' + e.message);
    consoleLog.push(`pageerror: ${e.message} [${section}]`);
  });
  await page.evaluateOnNewDocument(
    (t, blocked) => {
      window.tapjumpTest = t;
      window.tapjumpTestSeen = { blocks: 0, loud: 0, vibrations: [] };
      const seen = window.tapjumpTestSeen;
      const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
      Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
        configurable: true,
        get() { return handler.get.call(this); },
        set(fn) {
          handler.set.call(this, function (e) {
            fn.call(this, e);
            seen.blocks++;
            const data = e.outputBuffer.getChannelData(0);
            for (let i = 0; i < data.length; i++) {
              if (data[i] !== 0) {
                seen.loud++;
                break;
              }
            }
          });
        },
      });
      Navigator.prototype.vibrate = function (pattern) {
        seen.vibrations.push(pattern);
        return true;
      };
      // As a page that is not a secure context has it: no Web Locks.
      if (t.noLocks) Object.defineProperty(Navigator.prototype, 'locks', { configurable: true, get: () => undefined });
      // As a browser with site storage blocked behaves: reaching it throws.
      if (blocked) {
        for (const name of ['indexedDB', 'localStorage']) {
          Object.defineProperty(window, name, {
            get() {
              throw new DOMException('The user denied permission to access the database.', 'SecurityError');
            },
          });
        }
      }
    },
    test,
    noStorage,
  );
  await page.goto(url, { waitUntil: 'load' });
  return { page, lines };
}

function launch(profile) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader', '--mute-audio', `--window-size=${phone.width},${phone.height}`,
    // Chromium's own rule, as a phone's browser has it: sound only after a gesture on the page.
    // Headless Chromium would otherwise let any page play.
    '--autoplay-policy=document-user-activation-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
}

// Plays a shipped replay in exact frames with real touches; `onWin` is called the moment the
// game logs the win, while the replay's frames may still run.
async function playReplay(page, lines, name, { onWin = null, jumpCheck = false } = {}) {
  const replay = readFileSync(join(repo, 'assets/replays', name), 'utf8');
  let taps = 0;
  let won = false;
  const winSeen = new Promise((done) => {
    const poll = setInterval(() => {
      if (lines.some((l) => l.includes('Hit Finish Line'))) {
        clearInterval(poll);
        done();
      }
    }, 5);
    page.once('close', () => clearInterval(poll));
  });
  let closed = false;
  const winner = winSeen.then(async () => {
    won = true;
    if (onWin) {
      closed = true;
      await onWin();
    }
  });
  try {
    for (const raw of replay.split('\n')) {
      const line = raw.replace(/#.*/, '').trim();
      if (!line) continue;
      const [op, arg] = line.split(/\s+/);
      if (op === 'frames') await runFrames(page, Number(arg));
      else if (op === 'wait') {
        const n = framesFor(Number(arg));
        if (taps === 1 && jumpCheck) {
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
        await tapCentre(page);
        await runFrames(page, 1);
        taps++;
      } else throw new Error(`the replay ${name} has a command this test does not know: ${line}`);
    }
  } catch (e) {
    if (!closed) throw e;  // the page went on purpose, at the win
  }
  if (onWin) await winner;
  return { taps, won };
}

// Hides or shows a tab as the browser does when it goes to the background.
async function setHidden(page, hidden) {
  await js(page, (h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function pageShot(page, name) {
  await page.screenshot({ path: join(shotDir, name) });
}

async function canvasShot(page, name) {
  await (await page.$('#canvas')).screenshot({ path: join(shotDir, name) });
}

// The frames the page runs in `ms` of real time, a second frame count to compare.
async function frameRate(page, ms = 3000) {
  const a = await js(page, () => [Module._tapjump_frames(), performance.now()]);
  await sleep(ms);
  const b = await js(page, () => [Module._tapjump_frames(), performance.now()]);
  return ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
}

// Two copies of the game on one site: /a/ and /b/ both are the build.
const site = mkdtempSync(join(tmpdir(), 'tapjump-site-'));
for (const copy of ['a', 'b']) symlinkSync(webDir, join(site, copy));
const { server, url } = await serve(site, 0);
const pageA = url + 'a/tapjump.html';
const pageB = url + 'b/tapjump.html';
let profile = mkdtempSync(join(tmpdir(), 'tapjump-chromium-'));
let browser = await launch(profile);
mkdirSync(shotDir, { recursive: true });

try {
  startSection('1');
  // 1. A first visit on the phone: the first frame, level 1 with its HUD, sound after the
  // first tap, vibration, the safe area, the landscape hint and the frame rate.
  {
    const { page } = await openPage(browser, pageA, { test: { noServiceWorker: true } });
    if (await firstFrame(page, 'the first frame is drawn')) {
      const ms = await js(page, () => Module.firstFrameMs);
      console.log(`first frame ${ms.toFixed(0)} ms after page load`);
      await waitFor(page, () => Module._tapjump_frames() >= 30, 'the game keeps running frames');
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 1', 'the HUD shows level 1');
      const box = await (await page.$('#canvas')).boundingBox();
      check(Math.abs(box.width / box.height - 9 / 16) < 0.01 && box.width === phone.width,
        'the canvas fills the phone\'s width at 9:16', `${box.width}x${box.height}`);
      const pixels = await js(page, () => [Module.canvas.width, window.devicePixelRatio]);
      check(Math.abs(pixels[0] - box.width * pixels[1]) < 1 && pixels[1] < phone.deviceScaleFactor,
        'the canvas is drawn at the capped device scale', `${pixels[0]} pixels wide at scale ${pixels[1]}`);
      await pageShot(page, 'web-phone-portrait.png');
      await canvasShot(page, 'web-level1.png');

      // The browser makes the sound wait for a gesture; the first tap (on the speaker, which
      // also unmutes the game's first-launch silence) starts it.
      const before = await js(page, () => Module.SDL2?.audioContext?.state);
      check(before === 'suspended', 'the sound waits for a gesture before the first tap', before);
      const speaker = await hook.point(page, 'Canvas/SoundButton');
      await tapCanvas(page, speaker[0], speaker[1]);
      await waitFor(page, () => Module.SDL2.audioContext.state === 'running', 'the sound runs after the first tap', 5000);
      await waitFor(page, () => Module.ccall('tapjump_saved', 'string', ['string'], ['SoundIconOn']) === '1',
        'the speaker tap unmutes the game', 3000);
      await tapCentre(page);  // a jump, with its sound
      await waitFor(page, () => window.tapjumpTestSeen.loud > 0, 'the jump\'s sound is rendered', 5000);
      const seen = await js(page, () => window.tapjumpTestSeen);
      console.log(`sound: ${seen.blocks} blocks rendered, ${seen.loud} with sound in them`);
      check(seen.vibrations.length > 0, 'the jump vibrates the phone', JSON.stringify(seen.vibrations));

      // The safe area of a phone with a notch and a home bar: the canvas, and the HUD in it,
      // stay inside it.
      const cdp = await page.createCDPSession();
      const insets = { top: 47, topMax: 47, bottom: 34, bottomMax: 34, left: 0, leftMax: 0, right: 0, rightMax: 0 };
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await waitFor(page, (t, b) => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        return c.top >= t && c.bottom <= window.innerHeight - b && c.width > 0;
      }, 'the canvas keeps to the safe area', 5000, insets.top, insets.bottom);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });

      // Landscape: a hint over the bars, the canvas still 9:16 at the full height.
      await page.setViewport({ ...phone, width: phone.height, height: phone.width });
      await waitFor(page, () => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        return c.height === window.innerHeight && getComputedStyle(document.getElementById('turn')).display !== 'none';
      }, 'landscape shows the turn-your-phone hint');
      await pageShot(page, 'web-phone-landscape.png');
      await page.setViewport(phone);
      await waitFor(page, () => getComputedStyle(document.getElementById('turn')).display === 'none',
        'portrait again hides the hint');

      const fps = await frameRate(page);
      const scale = await js(page, () => window.devicePixelRatio);
      console.log(`frame rate at ${phone.width}x${phone.height} device scale ${phone.deviceScaleFactor}, ` +
        `drawn at scale ${scale}: ${fps.toFixed(1)} fps`);
    }
    await page.close();
  }
  {
    // The same page drawn at the full device scale, for comparison.
    const { page } = await openPage(browser, pageA, { test: { scaleCap: 3, noServiceWorker: true } });
    if (await firstFrame(page, 'the first frame at the full device scale')) {
      const fps = await frameRate(page);
      console.log(`frame rate at ${phone.width}x${phone.height} drawn at the full device scale ` +
        `${phone.deviceScaleFactor}: ${fps.toFixed(1)} fps`);
    }
    await page.close();
  }

  startSection('2');
  // 2. Level 1 replayed from the shipped taps, in exact 1/60 s frames from the first frame.
  {
    const { page, lines } = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the game is ready');
    const replay = readFileSync(join(repo, 'assets/replays/level01.txt'), 'utf8');
    const { taps } = await playReplay(page, lines, 'level01.txt', { jumpCheck: true });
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
    check(lines.some((l) => l === 'log: tapjump: Hit Finish Line'), 'the game\'s log is at the console\'s plain level');
    // The continue button shows three seconds after the win; press it like a player.
    await runFrames(page, framesFor(3.5));
    check((await hook.print(page, 'Canvas/ContinueButton', 'activeInHierarchy')) === 'true',
      'the continue button shows after the win');
    await canvasShot(page, 'web-level1-won.png');
    const at = await hook.point(page, 'Canvas/ContinueButton');
    await tapCanvas(page, at[0], at[1]);
    await runFrames(page, 4);
    check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 2', 'the next level is level 2');
    check((await hook.saved(page, 'CurrentLevel')) === '1', 'the level to resume is saved', await hook.saved(page, 'CurrentLevel'));
    await waitFor(page, () => Module.tapjumpStorage.localWrites > 0 && Module.tapjumpStorage.dbWrites > 0 &&
      !Module.tapjumpStorage.dbPending, 'the save reaches localStorage and IndexedDB');

    // 3. Reload: the saved level survives.
    await page.evaluateOnNewDocument(() => { window.tapjumpTest.startHeld = false; });
    await page.reload({ waitUntil: 'load' });
    if (await firstFrame(page, 'the first frame after a reload')) {
      await waitFor(page, () => Module._tapjump_frames() >= 10, 'frames after the reload');
      check((await js(page, () => Module.tapjumpStorage.owner)) === true, 'the reloaded page owns the save');
      check((await hook.saved(page, 'CurrentLevel')) === '1', '"CurrentLevel" survived the reload',
        await hook.saved(page, 'CurrentLevel'));
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 2', 'the reload resumes at level 2');

      // 4. The tab is hidden: the game pauses and its save is written at once.
      const writesBefore = await js(page, () => Module.tapjumpStorage.localWrites);
      await setHidden(page, true);
      const hiddenAt = await hook.frames(page);
      check((await js(page, () => Module.tapjumpStorage.localWrites)) > writesBefore,
        'hiding the tab writes the save before the event is over');
      await sleep(300);
      check((await hook.frames(page)) === hiddenAt, 'a hidden tab runs no frames');
      await setHidden(page, false);
      await waitFor(page, (n) => Module._tapjump_frames() > n + 5, 'the game runs again when the tab shows', 5000, hiddenAt);
    }
    await page.close();
  }

  startSection('5');
  // 5. Five tab closes, each the moment the game logs a win: every win's coins are kept.
  {
    let coins = null;  // as the last section left them
    let kept = 0;
    for (let i = 0; i < 5; i++) {
      const { page, lines } = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
      await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, `tab ${i + 1} is ready`);
      if ((await hook.saved(page, 'CurrentLevel')) !== '1') {
        check(false, `tab ${i + 1} resumes at level 2`, await hook.saved(page, 'CurrentLevel'));
      }
      const before = Number(await hook.saved(page, 'CoinAmount'));
      if (coins === null || before === coins) kept++;
      else console.log(`tab ${i + 1} found ${before} coins, not ${coins}`);
      const { won } = await playReplay(page, lines, 'level02.txt', { onWin: () => page.close() });
      if (!won) check(false, `the level-2 replay wins in tab ${i + 1}`);
      coins = before + 50;
    }
    const { page } = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the tab after the closes is ready');
    if (Number(await hook.saved(page, 'CoinAmount')) === coins) kept++;
    check(kept === 6, 'every win\'s coins survive a tab closed at the win', `${kept - 1} of 5 closes kept`);
    await page.close();
  }

  startSection('6');
  // 6. The browser is killed two seconds after a win: the coins were written by then.
  {
    const { page, lines } = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the tab before the kill is ready');
    const before = Number(await hook.saved(page, 'CoinAmount'));
    let wonAt = 0;
    await playReplay(page, lines, 'level02.txt', { onWin: async () => { wonAt = Date.now(); } });
    await sleep(Math.max(0, 2000 - (Date.now() - wonAt)));
    browser.process().kill('SIGKILL');
    await sleep(300);
    browser = await launch(profile);
    const again = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(again.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the page after the kill is ready');
    const after = Number(await hook.saved(again.page, 'CoinAmount'));
    const where = await js(again.page, () => {
      const s = Module.tapjumpStorage;
      const local = JSON.parse(localStorage.getItem(s.key) || 'null');
      return { local: local ? local.stamp : 0, kept: s.stamp };
    });
    check(after === before + 50, 'a browser killed 2 s after a win keeps its coins', `${before} -> ${after}; ` +
      (where.local === where.kept ? 'localStorage had the newest copy' : 'the newest copy came from IndexedDB'));
    await again.page.close();
  }

  startSection('7');
  // 7. Two tabs of one copy: the second says the game is open elsewhere and saves nothing,
  // so the first's progress survives the second's hide and close.
  {
    const first = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(first.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the first tab is ready');
    const second = await openPage(browser, pageA, { test: { noServiceWorker: true } });
    if (await firstFrame(second.page, 'the second tab plays')) {
      check(await js(second.page, () => Module.tapjumpStorage.owner === false &&
        getComputedStyle(document.getElementById('elsewhere')).display !== 'none'),
      'the second tab says the game is open elsewhere');
      await pageShot(second.page, 'web-open-elsewhere.png');
    }
    const before = Number(await hook.saved(first.page, 'CoinAmount'));
    await first.page.bringToFront();  // the second tab goes to the background
    await playReplay(first.page, first.lines, 'level02.txt');
    check(Number(await hook.saved(first.page, 'CoinAmount')) === before + 50, 'the first tab wins');
    await setHidden(second.page, true);
    await first.page.close();
    await second.page.close();
    const third = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(third.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'a new tab is ready');
    check(Number(await hook.saved(third.page, 'CoinAmount')) === before + 50,
      'the first tab\'s win survives the second tab\'s hide and close', await hook.saved(third.page, 'CoinAmount'));
    check(await js(third.page, () => Module.tapjumpStorage.owner), 'the new tab owns the save');

    // 8. The copy at /b/ keeps a save of its own.
    const other = await openPage(browser, pageB, { test: { noServiceWorker: true } });
    if (await firstFrame(other.page, 'the copy at another path starts')) {
      check((await hook.saved(other.page, 'CoinAmount')) !== String(before + 50) &&
        (await hook.print(other.page, 'Canvas/LevelText', 'text')) === 'LEVEL 1',
      'the copy at another path starts with its own save', `${await hook.saved(other.page, 'CoinAmount')} coins`);
      await js(other.page, () => Module._tapjump_set_vibration(0));
      await other.page.close();
    }
    await third.page.close();
    const back = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(back.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the first copy again');
    check((await hook.saved(back.page, 'Vibration')) !== '0' &&
      Number(await hook.saved(back.page, 'CoinAmount')) === before + 50,
    'the other copy\'s change leaves this copy\'s save alone');
    await back.page.close();
    const otherAgain = await openPage(browser, pageB, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(otherAgain.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the other copy again');
    check((await hook.saved(otherAgain.page, 'Vibration')) === '0', 'the other copy kept its own change');
    await otherAgain.page.close();
  }

  // 8b. Without Web Locks (plain http) the tabs ask each other over a BroadcastChannel.
  startSection('8b');
  {
    const test = { startHeld: true, noServiceWorker: true, noLocks: true };
    const first = await openPage(browser, pageB, { test });
    await waitFor(first.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'a tab with no Web Locks');
    const second = await openPage(browser, pageB, { test });
    await waitFor(second.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'a second tab with no Web Locks');
    const owners = [await js(first.page, () => Module.tapjumpStorage.owner), await js(second.page, () => Module.tapjumpStorage.owner)];
    check(owners[0] === true && owners[1] === false, 'without Web Locks the second tab knows too', JSON.stringify(owners));
    await second.page.close();
    await first.page.close();
  }

  startSection('9');
  // 9. Quit on the pause overlay: a goodbye screen, and a tap plays again.
  {
    const { page } = await openPage(browser, pageB, { test: { noServiceWorker: true } });
    if (await firstFrame(page, 'the page to quit starts')) {
      await page.keyboard.press('Escape');
      await waitFor(page, () => getComputedStyle(document.getElementById('vibration')).display !== 'none',
        'the pause overlay shows the vibration switch', 3000);
      // The buttons: Resume, the map (the extras are on in the browser), Quit, the language.
      for (let i = 0; i < 2; i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await waitFor(page, () => getComputedStyle(document.getElementById('goodbye')).display !== 'none',
        'Quit leaves the goodbye screen', 5000);
      await js(page, () => { window.stillTheOldPage = true; });
      await page.touchscreen.tap(phone.width / 2, phone.height / 2);
      await waitFor(page, () => !window.stillTheOldPage && typeof Module === 'object' && Module.firstFrameMs > 0,
        'a tap on the goodbye screen plays again', 30000);
    }
    await page.close();
  }

  startSection('10');
  // 10. A static host that sends no wasm type: the page compiles the bytes itself.
  {
    const plain = await serve(webDir, 0, { wasmType: false });
    const { page } = await openPage(browser, plain.url + 'tapjump.html', { test: { noServiceWorker: true } });
    if (await firstFrame(page, 'the page starts with no wasm type')) {
      await waitFor(page, () => Module._tapjump_frames() >= 30, 'and plays');
    }
    await page.close();
    plain.server.close();
  }

  startSection('11');
  // 11. Installable and offline: the service worker keeps the build; a second visit starts with
  // the server stopped.
  {
    const own = await serve(webDir, 0);
    // The browser's own profile: an incognito context is never installable.
    const context = browser;
    const { page } = await openPage(context, own.url + 'tapjump.html');
    if (await firstFrame(page, 'the page with its service worker starts')) {
      await waitFor(page, async () => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active || !navigator.serviceWorker.controller) return false;
        const names = await caches.keys();
        return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 7;
      }, 'the service worker keeps the build', 30000);
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, 'the page is installable',
        installabilityErrors.map((e) => e.errorId).join(', '));
      const manifest = await cdp.send('Page.getAppManifest');
      check(manifest.errors.length === 0, 'the manifest has no errors', JSON.stringify(manifest.errors));
    }
    await page.close();
    own.server.close();
    own.server.closeAllConnections();
    const second = await openPage(context, own.url + 'tapjump.html');
    if (await firstFrame(second.page, 'a second visit starts with the server stopped')) {
      await waitFor(second.page, () => Module._tapjump_frames() >= 30, 'and plays offline');
    }
    await second.page.close();
  }

  startSection('12');
  // 12. Storage disabled: the game plays on, says so once, and keeps nothing. Then the advert
  // and the pause overlay.
  {
    const context = await browser.createBrowserContext();
    const { page, lines } = await openPage(context, pageA, { noStorage: true, test: { noServiceWorker: true } });
    if (await firstFrame(page, 'the first frame with storage disabled')) {
      await waitFor(page, () => Module._tapjump_frames() >= 30, 'frames with storage disabled');
      check((await hook.print(page, 'Canvas/LevelText', 'text')) === 'LEVEL 1', 'and the game plays level 1');

      // The skip button's rewarded advert plays, counts down and, watched to its end, moves
      // on to the next level by itself.
      await sleep(1500);  // the placement becomes ready after a second
      const skip = await hook.point(page, 'Canvas/Skip');
      await tapCanvas(page, skip[0], skip[1]);
      await sleep(1200);
      await canvasShot(page, 'web-advert.png');
      await waitFor(page, () => Module.ccall('tapjump_print', 'string', ['string', 'string'],
        ['Canvas/LevelText', 'text']) === 'LEVEL 2', 'a watched rewarded advert moves on to level 2', 20000);

      // The pause overlay: Escape stops the game, Escape again lets it run on.
      await page.keyboard.press('Escape');
      await sleep(200);
      const pausedAt = await hook.frames(page);
      await sleep(400);
      check((await hook.frames(page)) === pausedAt, 'the pause overlay stops the game');
      await canvasShot(page, 'web-pause.png');
      await page.keyboard.press('Escape');
      await waitFor(page, (n) => Module._tapjump_frames() > n + 5, 'Escape again resumes it', 5000, pausedAt);

      await tapCentre(page);
      const after = await hook.frames(page);
      await waitFor(page, (n) => Module._tapjump_frames() > n + 30, 'frames after a tap with storage disabled', 10000, after);
      const said = lines.filter((l) => l.includes('storage is unavailable'));
      check(said.length === 1, 'storage disabled is said once in the console', `${said.length} times`);
    }
    await context.close();
  }
  // 13. A save of the older build (an IndexedDB database /save, one for the site) is taken
  // over once by the first copy that finds it.
  startSection('13');
  {
    const donor = await openPage(browser, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(donor.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'a save to plant');
    const text = await js(donor.page, () => JSON.parse(localStorage.getItem(Module.tapjumpStorage.key)).save);
    const coins = await hook.saved(donor.page, 'CoinAmount');
    await donor.page.close();
    const context = await browser.createBrowserContext();
    const planter = await context.newPage();
    await planter.goto(url + 'a/manifest.webmanifest');
    await js(planter, (t) => new Promise((done, fail) => {
      const open = indexedDB.open('/save', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16877 }, '/save');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode(t) },
          '/save/progress.sav');
        tx.oncomplete = () => { open.result.close(); done(true); };
        tx.onerror = () => fail(tx.error);
      };
    }), text);
    await planter.close();
    const { page } = await openPage(context, pageA, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the page with an old save');
    check((await hook.saved(page, 'CoinAmount')) === coins && (await js(page, () => Module.tapjumpStorage.migrated)),
      'the old save is taken over', `${await hook.saved(page, 'CoinAmount')} coins, ${coins} planted`);
    await waitFor(page, async () => !(await indexedDB.databases()).some((d) => d.name === '/save') &&
      localStorage.getItem(Module.tapjumpStorage.key) !== null, 'and the old database is removed once kept anew');
    await page.close();
    const other = await openPage(context, pageB, { test: { startHeld: true, noServiceWorker: true } });
    await waitFor(other.page, () => typeof Module === 'object' && Module.tapjumpReady === true, 'the other copy after it');
    check((await hook.saved(other.page, 'CoinAmount')) !== coins, 'the other copy does not take it a second time',
      await hook.saved(other.page, 'CoinAmount'));
    await context.close();
  }

  startSection('end');
} catch (e) {
  check(false, 'the browser test ran to its end', e.stack || String(e));
} finally {
  await browser.close().catch(() => {});
  server.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(site, { recursive: true, force: true });
}

// A quiet console: no errors from load to close on any page; warnings only where storage is off.
const errors = consoleLog.filter((l) => l.startsWith('error') || l.startsWith('pageerror'));
check(errors.length === 0, 'no console errors', errors.slice(0, 5).join(' | '));
const warnings = consoleLog.filter((l) => l.startsWith('warn') && !expectedWarnings.some((w) => w.test(l)));
check(warnings.length === 0, 'no console warnings', warnings.slice(0, 5).join(' | '));

console.log(failures === 0 ? 'browser test passed' : `browser test FAILED (${failures})`);
process.exit(failures === 0 ? 0 : 1);
