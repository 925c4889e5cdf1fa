// The browser build played as on a phone: headless Chromium at a landscape
// phone's viewport (800 x 400 CSS pixels at device-pixel ratio 2) with touch,
// on the page served from 127.0.0.1. Every press is a real touch event at the
// widget's place on the canvas; the game's report is read through the page.
//
// Usage: node tests/web/browser_test.mjs BUILD_DIR [ARTIFACT_DIR]
//   BUILD_DIR holds index.html, runedeep.js/.wasm/.data (tools/web.sh build);
//   ARTIFACT_DIR receives the screenshots (kept by CI).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, sleep } from './cdp.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '../../build-web/game'));
const artifacts = resolve(process.argv[3] || join(buildDir, '../artifacts'));
const viewport = { width: 800, height: 400, deviceScaleFactor: 2 };

let server, browser, page, origin;
let played = null;  // the report at the end of the first game
const transferred = new Map();  // URL -> compressed bytes over the wire
const problems = [];            // errors the page printed

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn(process.execPath, [join(here, '../../web/serve.mjs'), buildDir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) ok({ child, origin: `http://127.0.0.1:${m[1]}` });
    });
    child.on('exit', (code) => fail(new Error(`the server stopped (${code})`)));
  });
}

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  ({ child: server, origin } = await startServer());
  // WebGL on the CPU (SwiftShader): there is no GPU here.
  browser = await launch({ args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  page = await browser.page();
  await page.send('Runtime.enable');
  await page.send('Network.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {
    ...viewport, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const urls = new Map();
  page.on('Network.responseReceived', (p) => urls.set(p.requestId, p.response.url));
  page.on('Network.loadingFinished', (p) => {
    if (urls.has(p.requestId)) transferred.set(urls.get(p.requestId), p.encodedDataLength);
  });
  page.on('Runtime.consoleAPICalled', (p) => {
    const text = p.args.map((a) => a.value ?? a.description ?? '').join(' ');
    if (p.type === 'error' || /^(ERROR|error)\b/.test(text)) problems.push(text);
    if (process.env.RUNEDEEP_WEB_VERBOSE) console.log(`page: ${text}`);
  });
  page.on('Runtime.exceptionThrown', (p) => problems.push(p.exceptionDetails.exception?.description || p.exceptionDetails.text));
});

after(async () => {
  await browser?.close();
  server?.kill();
});

const report = () => page.evaluate('runedeep.report()');
const scene = async () => (await report())?.scene;

async function screenshot(name) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  const path = join(artifacts, name);
  writeFileSync(path, Buffer.from(data, 'base64'));
  return path;
}

// Where a widget is, in the page's CSS pixels; null while it is not on screen.
function locate(path) {
  return page.evaluate(`(() => {
    const at = runedeep.locate(${JSON.stringify(path)});
    if (!at) return null;
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + at.x * r.width / at.width, y: r.top + at.y * r.height / at.height };
  })()`);
}

const touch = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });

// A widget still moving (a page unfolding) is not where the touch lands: tap once it has
// stood still for half a second of the game's own time, however slow its frames are.
async function tap(path) {
  await page.waitFor(`runedeep.locate(${JSON.stringify(path)})`, { what: `${path} on screen` });
  let at = await locate(path);
  let since = (await report()).time;
  for (let tries = 0; tries < 400; ++tries) {
    await sleep(50);
    const now = await locate(path);
    const time = (await report()).time;
    if (now && now.x === at.x && now.y === at.y) {
      if (time - since >= 0.5) break;
    } else {
      at = now || at;
      since = time;
    }
  }
  await touch('touchStart', [{ x: at.x, y: at.y, id: 1 }]);
  await sleep(120);
  await touch('touchEnd', []);
  await sleep(120);
}

async function waitForScene(name, timeout = 30000) {
  try {
    await page.waitFor(`runedeep.report().scene === ${JSON.stringify(name)}`, { timeout, what: `the scene "${name}"` });
  } catch (e) {
    const shot = await screenshot(`web-waiting-for-${name}.png`).catch(() => 'none');
    throw new Error(`${e.message}; still in "${await scene().catch(() => '?')}", screenshot ${shot}`);
  }
}

// A message box closes when it is touched.
async function closeNote() {
  await tap('messagebox(Clone)/box');
  await page.waitFor('!runedeep.locate("messagebox(Clone)/box")', { what: 'the message box to close' });
}

async function openPage() {
  const started = Date.now();
  const previous = await page.evaluate('performance.timeOrigin');
  await page.send('Page.navigate', { url: `${origin}/index.html` });
  // Only the new document counts, once its script has run.
  const menuAt = await page.waitFor(`performance.timeOrigin !== ${previous} && window.runedeep &&
    (runedeep.error ? Promise.reject(new Error(runedeep.error)) : runedeep.mainMenuAt)`,
  { timeout: 120000, what: 'the main menu' });
  return { menuAt, wall: Date.now() - started };
}

test('a new game started by touch reaches the village, and the left stick walks the hero', async () => {
  const { menuAt } = await openPage();
  assert.equal(await scene(), 'mainmenu');
  // The canvas fills the screen and draws at the device's pixels.
  assert.deepEqual(await page.evaluate('(c => [c.clientWidth, c.clientHeight, c.width, c.height])(document.getElementById("canvas"))'),
    [viewport.width, viewport.height, viewport.width * viewport.deviceScaleFactor, viewport.height * viewport.deviceScaleFactor]);
  await screenshot('web-mainmenu.png');
  const bytes = [...transferred.values()].reduce((a, b) => a + b, 0);
  console.log(`web: main menu after ${Math.round(menuAt)} ms; page downloaded ${bytes} bytes compressed`);
  for (const [url, n] of transferred) console.log(`web:   ${url.replace(origin, '')} ${n} bytes`);

  await tap('MainMenu/buttons/newgame');
  assert.equal(await page.evaluate('!!document.fullscreenElement'), true, 'the first touch asks for fullscreen');
  await waitForScene('prologue');
  // The tutorial book: its pages, then the note it leaves, which closes on a touch.
  for (const name of ['walkingtutorial', 'attacktutorial', 'usetutorial', 'backpacktutorial']) {
    await tap(`${name}(Clone)/content/book2/next`);
  }
  await closeNote();
  await screenshot('web-prologue.png');
  await tap('PrologueUI/exit');
  await waitForScene('village');
  await sleep(1000);

  const before = (await report()).heroPosition;
  assert.ok(before, 'the report names the hero\'s position');
  const stick = await locate('MobileSingleStickControl/leftStick');
  assert.ok(stick, 'the left stick is on screen');
  // Push the stick up and hold it there for two seconds, moving a little as a thumb does.
  await touch('touchStart', [{ x: stick.x, y: stick.y, id: 7 }]);
  const until = Date.now() + 2000;
  for (let i = 0; Date.now() < until; ++i) {
    const reach = Math.min(1, i / 5) * 45;
    await touch('touchMove', [{ x: stick.x + (i % 2), y: stick.y - reach, id: 7 }]);
    await sleep(50);
  }
  const shot = await screenshot('web-village.png');
  await touch('touchEnd', []);
  await sleep(200);

  const now = await report();
  assert.equal(now.scene, 'village');
  const moved = Math.hypot(now.heroPosition[0] - before[0], now.heroPosition[2] - before[2]);
  console.log(`web: the hero walked ${moved.toFixed(2)} units up (from z ${before[2].toFixed(2)} to ${now.heroPosition[2].toFixed(2)}); screenshot ${shot}`);
  assert.ok(now.heroPosition[2] - before[2] > 1, `the hero walked up (${JSON.stringify(before)} -> ${JSON.stringify(now.heroPosition)})`);
  assert.deepEqual(problems, []);
  played = now;
});

// Keys of the files the page keeps in IndexedDB (emscripten's IDBFS for /data).
const storedFiles = () => page.evaluate(`new Promise((ok, fail) => {
  const open = indexedDB.open('/data');
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => { open.result.close(); ok(keys.result); };
    keys.onerror = () => fail(keys.error);
  };
})`);

test('the village\'s save is kept in the browser and continues after a reload', async (t) => {
  if (!played) return t.skip('no game was played');
  // Arriving in the village saved the game; the page writes it back to IndexedDB.
  await page.waitFor('Module.savesStored > 0', { what: 'the save to be stored in IndexedDB' });
  const files = await storedFiles();
  for (const f of ['/data/Saves/save.kvf', '/data/Saves/bpsave.kvf']) assert.ok(files.includes(f), `${f} in ${files}`);

  await openPage();
  await tap('MainMenu/buttons/continue');
  await waitForScene('prologue');
  await closeNote();  // "Game loaded successfuly."
  await tap('PrologueUI/exit');
  await waitForScene('village');
  const loaded = await report();
  // Loaded items are new entities with names of their own; the slots they fill are the same.
  const filled = (slots) => slots.map((s) => s !== null);
  assert.deepEqual(filled(loaded.backpack), filled(played.backpack));
  assert.deepEqual(filled(loaded.equipment), filled(played.equipment));
  for (const k of ['level', 'exp', 'gold', 'diamonds', 'strength', 'endurance', 'agility', 'luck', 'potions', 'arrows']) {
    assert.equal(loaded[k], played[k], k);
  }
  assert.deepEqual(problems, []);
});
