// The browser build in headless Chromium: the page, a replay, touch, the
// store across a reload, the layout on a phone and a desktop.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { decodePng, desktop, goto, keepShot, launch, letterbox, openGame, phone, serve, shooting, toPage, touch, waitEvent, waitFrames, webDir } from "./harness.mjs";

// Every game here samples every 10 frames: the samples tell the frames passing.
const replay = "?level=1&seed=1&dt=0.0166667&input=replays/level-01-win.txt&trace=1&trace-every=10";
const plain = "?trace=1&trace-every=10";
// A replay's frames (level 1's: 436) take minutes where SwiftShader draws on a busy CPU.
const long = { timeout: 15 * 60 * 1000 };
const small = { width: 270, height: 480, deviceScaleFactor: 1 };
const isComplete = (e) => e.type === "analytics" && e.status === "complete";
let server, browser;

before(async () => {
  server = await serve(webDir);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Until a second passes without a trace line: the run has ended.
async function quiet(game) {
  for (let n = -1; n !== game.trace.length; ) {
    n = game.trace.length;
    await new Promise((r) => setTimeout(r, 1000));
  }
}

// How much of the picture is its commonest colour, and how many colours it has.
function colours(png) {
  const counts = new Map();
  for (let i = 0; i < png.rgb.length; i += 3) {
    const key = (png.rgb[i] << 16) | (png.rgb[i + 1] << 8) | png.rgb[i + 2];
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return { distinct: counts.size, top: Math.max(...counts.values()) / (png.width * png.height) };
}

test("the page loads without console errors and draws the start screen", async () => {
  const game = await openGame(browser, server, plain);
  await waitEvent(game, (e) => e.type === "ui_state");
  await waitFrames(game, 30);
  const shot = decodePng(await game.page.screenshot());
  const c = colours(shot);
  assert.ok(c.distinct > 200 && c.top < 0.6, `a start screen, not a blank canvas: ${JSON.stringify(c)}`);
  await keepShot(game, "phone-start");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a touch on TAP TO PLAY, then a hold and drag, flies the character", async () => {
  const game = await openGame(browser, server, plain);
  await waitEvent(game, (e) => e.type === "ui_state");
  await waitFrames(game, 30);
  const start = toPage(phone, 270, 220);
  await touch(game.page, "touchStart", [start]);
  await waitFrames(game, 3);
  await touch(game.page, "touchEnd", []);
  await waitEvent(game, (e) => e.type === "analytics" && e.status === "start");
  await waitFrames(game, 20);
  const first = game.trace.filter((e) => e.type === "sample" && e.hips).at(-1).hips;
  // Press, pull down and left, and hold: the guns fire and their recoil flies the character.
  const press = toPage(phone, 270, 600), pull = toPage(phone, 231, 560);
  await touch(game.page, "touchStart", [press]);
  // A second finger is ignored, as a second press is.
  await touch(game.page, "touchStart", [press, toPage(phone, 100, 100)]);
  await touch(game.page, "touchMove", [pull, toPage(phone, 100, 100)]);
  await waitFrames(game, 90);
  await touch(game.page, "touchEnd", []);
  await waitFrames(game, 20);
  const last = game.trace.filter((e) => e.type === "sample" && e.hips).at(-1).hips;
  await keepShot(game, "phone-play");
  const moved = Math.hypot(last[0] - first[0], last[1] - first[1], last[2] - first[2]);
  assert.ok(moved > 5, `the hips moved ${moved.toFixed(2)} m`);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the level-1 replay given by ?input= wins; a reload then shows level 2 and the coins won", long, async () => {
  const viewport = shooting ? phone : small;
  const game = await openGame(browser, server, replay, { viewport });
  const complete = await waitEvent(game, isComplete, 14 * 60);
  assert.equal(complete.name, "level_1");
  // The script ends the run a frame after the win, once the win's values are
  // committed; then their copy to IndexedDB lands.
  await quiet(game);
  await game.page.waitForFunction(() => Module.persistIdle(), { timeout: 30000 });
  await keepShot(game, "phone-win");
  // The script's last line ends the run: the page says so, and offers another.
  await game.page.waitForFunction(() => Module.ended && getComputedStyle(document.getElementById("ended")).display === "flex", { timeout: 10000 });
  const coins = game.trace.filter((e) => e.type === "prefs" && /coin/i.test(e.key)).at(-1);
  assert.ok(coins && coins.value > 0, "the win wrote its coins");
  await goto(game, server, plain);
  await waitEvent(game, (e) => e.type === "ui_state");
  await waitFrames(game, 30);
  // The store as the reloaded page read it back from IndexedDB: the file and its write-ahead log.
  const folder = mkdtempSync(join(tmpdir(), "kickback-web-"));
  for (const name of ["progress.db", "progress.db-wal"]) {
    const bytes = await game.page.evaluate((f) => Array.from(FS.readFile(f)), `/save/${name}`);
    writeFileSync(join(folder, name), Buffer.from(bytes));
  }
  const stored = JSON.parse(execFileSync("python3", ["-c",
    "import json,sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(json.dumps(dict(c.execute('select key, value from prefs').fetchall())))",
    join(folder, "progress.db")]).toString());
  assert.equal(stored[coins.key], coins.value);
  await game.page.mouse.click(toPage(viewport, 270, 220).x, toPage(viewport, 270, 220).y, { delay: 300 });
  const started = await waitEvent(game, (e) => e.type === "analytics" && e.status === "start");
  assert.equal(started.name, "level_2");
  await game.context.close();
});

// Two ways a browser refuses IndexedDB: no such object at all (it throws when
// asked), or one whose databases cannot be opened (a private window).
const refusals = [
  ["throws when asked for", () => Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("denied", "SecurityError"); } })],
  ["cannot open a database", () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => { request.error = new DOMException("denied", "InvalidStateError"); request.onerror?.({ target: request, preventDefault() {} }); });
      return request;
    };
  }],
];
for (const [how, before] of refusals) {
  test(`a browser whose IndexedDB ${how} plays with its progress in memory and says so on the start screen`, async () => {
    const game = await openGame(browser, server, plain, { viewport: small, before });
    const refused = await waitEvent(game, (e) => e.type === "store");
    assert.equal(refused.saving, false);
    assert.match(refused.reason, /IndexedDB/);
    await waitEvent(game, (e) => e.type === "ui_state");
    await waitFrames(game, 20);
    // The notice: a dark blue band at the screen's foot, below the shop's panels.
    const shot = decodePng(await game.page.screenshot());
    const b = letterbox(small);
    let band = 0;
    for (let y = Math.floor(b.y + b.h * 0.972); y < b.y + b.h * 0.996; y++)
      for (let x = Math.floor(b.x + b.w * 0.35); x < b.x + b.w * 0.65; x++) {
        const i = (y * shot.width + x) * 3;
        if (Math.abs(shot.rgb[i] - 28) < 12 && Math.abs(shot.rgb[i + 1] - 43) < 12 && Math.abs(shot.rgb[i + 2] - 69) < 12) band++;
      }
    assert.ok(band > 150, `the notice's band (${band} pixels)`);
    // The game plays on: its start and its writes, kept in memory.
    await game.page.mouse.click(toPage(small, 270, 220).x, toPage(small, 270, 220).y, { delay: 300 });
    await waitEvent(game, (e) => e.type === "analytics" && e.status === "start");
    assert.equal(await game.page.evaluate(() => FS.readdir("/save").filter((f) => f[0] !== ".").length), 0, "no store file was made");
    assert.deepEqual(game.errors, []);
    await game.context.close();
  });
}

test("bad parameters each get a line on the page, and the game starts without them", async () => {
  const game = await openGame(browser, server, "?level=99&seed=x&input=replays/none.txt&colour=red&trace=1&trace-every=10", { viewport: small });
  await waitEvent(game, (e) => e.type === "ui_state");
  const lines = await game.page.evaluate(() => [...document.querySelectorAll("#notices li")].map((li) => li.textContent));
  assert.deepEqual(lines.map((l) => l.split(":")[0]), ["?level=99", "?seed=x", "?input=replays/none.txt", "?colour=red"]);
  for (const line of lines) assert.match(line, /the game starts without it$/);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

for (const [name, viewport] of [["phone", phone], ["desktop", desktop]]) {
  test(`the ${name} viewport letterboxes the portrait screen, sharp at its pixel ratio`, async () => {
    const game = await openGame(browser, server, plain, { viewport });
    await waitEvent(game, (e) => e.type === "ui_state");
    await waitFrames(game, 30);
    const canvas = await game.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
    });
    assert.equal(canvas.width, Math.round(viewport.width * viewport.deviceScaleFactor));
    assert.equal(canvas.height, Math.round(viewport.height * viewport.deviceScaleFactor));
    // The bars are black, the game screen is not: find the screen's columns and rows.
    const shot = decodePng(await game.page.screenshot());
    const k = shot.width / viewport.width;
    const lit = (x, y) => { const i = (y * shot.width + x) * 3; return shot.rgb[i] + shot.rgb[i + 1] + shot.rgb[i + 2] > 30; };
    const b = letterbox(viewport);
    const mid = Math.floor(shot.height / 2), centre = Math.floor(shot.width / 2);
    let left = 0; while (left < shot.width && !lit(left, mid)) left++;
    let top = 0; while (top < shot.height && !lit(centre, top)) top++;
    assert.ok(Math.abs(left / k - b.x) <= 2, `the screen starts at x ${left / k}, expected ${b.x}`);
    assert.ok(Math.abs(top / k - b.y) <= 2, `the screen starts at y ${top / k}, expected ${b.y}`);
    assert.deepEqual(game.errors, []);
    if (name === "desktop") await keepShot(game, "desktop-start");
    await game.context.close();
  });
}
