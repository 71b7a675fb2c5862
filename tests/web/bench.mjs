// make web-bench: the browser build against the native game, measured in
// one run on this machine, rounds interleaved.
//  - a level-9 frame, like with like: the page run headless (?headless=1:
//    nothing drawn, as the native headless game) against the native headless
//    game, both playing the shipped level-9 replay. The page times each frame
//    inside itself (performance.now(); Module.frameTimes), the mean of frames
//    FROM..TO (the page's clock is coarsened to 0.1 ms, with jitter: a mean,
//    not a median); native: the headless game's wall time for the replay's
//    frames less that of its first FROM (loading), per frame, each the
//    fastest of 7 runs (a run is 0.1 s: its start's noise would swamp a mean).
//    Neither side writes a trace (in the page each line is a console message);
//  - the page's whole frame as a player's page runs it (drawing handed to
//    WebGL), against the same native headless frame;
//  - the first frame: when it ended, from the navigation's start, served from 127.0.0.1;
//  - the download: kickback.js, .wasm and .data, gzip -9.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { launch, openGame, serve, webDir } from "./harness.mjs";

const rounds = Number(process.env.ROUNDS ?? 3);
const replayArgs = ["--headless", "--save", ":memory:", "--seed", "1", "--dt", "0.0166667", "--level", "9", "--input", "content/replays/level-09-win.txt"];
// The page's own frame does not depend on its size (the GPU process draws);
// a small one keeps SwiftShader's drawing, which paces the frames, quick.
const small = { width: 270, height: 480, deviceScaleFactor: 1 };
const from = 200, to = 500; // play frames: after the level is loaded and the start tapped (frame 120), before its win (521)

function nativeSeconds(frames) {
  let best = Infinity;
  for (let i = 0; i < 7; i++) {
    const start = process.hrtime.bigint();
    execFileSync("build/release/kickback", [...replayArgs, "--frames", String(frames)], { stdio: "ignore" });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

// The page's mean frame time over frames from..to of the replay.
async function pageFrame(browser, server, extra) {
  const game = await openGame(browser, server, `?level=9&seed=1&dt=0.0166667&input=replays/level-09-win.txt${extra}`, { viewport: small });
  await game.page.waitForFunction((n) => (Module.frameTimes?.length ?? 0) >= n, { timeout: 900000, polling: 100 }, to);
  const times = await game.page.evaluate((a, b) => Module.frameTimes.slice(a, b), from, to);
  const firstAt = await game.page.evaluate(() => Module.firstFrameAt);
  await game.context.close();
  return { frame: mean(times), firstAt };
}

const server = await serve(webDir);
const browser = await launch();
const native = [], headless = [], drawn = [], first = [];
for (let r = 0; r < rounds; r++) {
  native.push((1000 * (nativeSeconds(to) - nativeSeconds(from))) / (to - from));
  headless.push((await pageFrame(browser, server, "&headless=1")).frame);
  const page = await pageFrame(browser, server, "");
  drawn.push(page.frame);
  first.push(page.firstAt);
}
await browser.close();
server.close();

const gzip = Object.fromEntries(["kickback.js", "kickback.wasm", "kickback.data"].map((f) => [f, gzipSync(readFileSync(`${webDir}/${f}`), { level: 9 }).length]));
const total = Object.values(gzip).reduce((a, b) => a + b, 0);
const n = median(native), h = median(headless), d = median(drawn);
const list = (xs) => xs.map((x) => x.toFixed(3)).join(", ");
console.log(`level-9 frame, native headless:          ${n.toFixed(3)} ms (median of ${rounds}: ${list(native)})`);
console.log(`level-9 frame, Chromium page, headless:  ${h.toFixed(3)} ms (median of ${rounds}: ${list(headless)})`);
console.log(`level-9 frame, Chromium page, drawn:     ${d.toFixed(3)} ms (median of ${rounds}: ${list(drawn)})`);
console.log(`ratio page / native, both headless: ${(h / n).toFixed(2)} (goal <= 2.0)`);
console.log(`ratio page drawn / native headless: ${(d / n).toFixed(2)}`);
console.log(`first frame after the page started loading: ${(median(first) / 1000).toFixed(2)} s (${first.map((x) => (x / 1000).toFixed(2)).join(", ")}; goal <= 3 s)`);
console.log(`download, gzip -9: ${(total / 1e6).toFixed(2)} MB (${Object.entries(gzip).map(([f, b]) => `${f} ${(b / 1e6).toFixed(2)}`).join(", ")}; goal <= 8 MB)`);
