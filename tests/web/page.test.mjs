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
