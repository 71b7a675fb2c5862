// Each shipped winning replay in the browser against the native headless
// game: their traces side by side, frame by frame. The page runs headless
// (?headless=1: the same simulation, nothing drawn, frames as fast as they
// go), so every replay plays to its end in seconds. Prints, per level,
// whether each side won (and on which frame) and the first frame whose
// trace differs (samples every frame: the hips, enemies, bullets, arrows),
// then the table. Exits 1 if a replay that wins natively does not win in the page.
// Usage: make web-replays   (node tests/web/replays.mjs [LEVELS], e.g. 9,10)
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { launch, openGame, serve, webDir } from "./harness.mjs";

const only = process.argv[2] ? new Set(process.argv[2].split(",").map(Number)) : null;
const limit = 20000; // frames: far past any replay's quit
const replays = readdirSync("content/replays").filter((f) => /^level-\d+-win\.txt$/.test(f)).sort()
  .filter((f) => !only || only.has(Number(/level-(\d+)/.exec(f)[1])));

function nativeTrace(level, file) {
  const out = execFileSync("build/release/kickback", ["--headless", "--save", ":memory:", "--seed", "1", "--dt", "0.0166667",
    "--level", String(level), "--input", `content/replays/${file}`, "--trace", "-", "--trace-every", "1", "--frames", String(limit)],
    { maxBuffer: 1 << 30 }).toString();
  return out.split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
}

async function pageTrace(browser, server, level, file) {
  const game = await openGame(browser, server, `?level=${level}&seed=1&dt=0.0166667&input=replays/${file}&trace=1&trace-every=1&headless=1`,
    { viewport: { width: 270, height: 480, deviceScaleFactor: 1 } });
  await game.page.waitForFunction(() => Module.ended, { timeout: 10 * 60 * 1000, polling: 200 });
  await game.context.close();
  if (game.errors.length) throw new Error(`level ${level}: console error: ${game.errors.join(" | ")}`);
  return game.trace;
}

// The comparable part of a trace: everything but log lines and the clock's
// reading, by frame. A frame whose events are the same in another order is
// told apart from one whose events differ.
const key = (e) => JSON.stringify({ ...e, time: undefined });
function byFrame(trace) {
  const frames = new Map();
  for (const e of trace) if (e.type !== "log") frames.set(e.frame, [...(frames.get(e.frame) ?? []), key(e)]);
  return frames;
}
function firstDifference(a, b) {
  const x = byFrame(a), y = byFrame(b);
  const frames = [...new Set([...x.keys(), ...y.keys()])].sort((p, q) => p - q);
  let reordered = null;
  for (const f of frames) {
    const p = x.get(f) ?? [], q = y.get(f) ?? [];
    if (p.join("\n") === q.join("\n")) continue;
    if ([...p].sort().join("\n") === [...q].sort().join("\n")) {
      reordered ??= f;
      continue;
    }
    const onlyNative = p.filter((e) => !q.includes(e)), onlyBrowser = q.filter((e) => !p.includes(e));
    return { frame: f, reorderedFrom: reordered, native: onlyNative, browser: onlyBrowser };
  }
  return reordered === null ? null : { reorderedFrom: reordered };
}
// The first frame whose sample puts the hips elsewhere: where the bodies part.
function hipsPart(a, b) {
  const hips = (t) => new Map(t.filter((e) => e.type === "sample" && e.hips).map((e) => [e.frame, e.hips.join()]));
  const x = hips(a), y = hips(b);
  for (const [frame, h] of x) if (y.has(frame) && y.get(frame) !== h) return frame;
  return null;
}
const winFrame = (t) => t.find((e) => e.type === "analytics" && e.status === "complete")?.frame;

const server = await serve(webDir);
const browser = await launch();
const rows = [];
for (const file of replays) {
  const level = Number(/level-(\d+)/.exec(file)[1]);
  const native = nativeTrace(level, file);
  const page = await pageTrace(browser, server, level, file);
  const diff = firstDifference(native, page);
  const row = { level, nativeWins: winFrame(native) ?? null, browserWins: winFrame(page) ?? null,
    lastFrame: Math.max(native.at(-1)?.frame ?? 0, page.at(-1)?.frame ?? 0), hipsPartOn: hipsPart(native, page), firstDifference: diff };
  console.log(JSON.stringify(row));
  rows.push(row);
}
await browser.close();
server.close();

console.log("\n| level | native wins on frame | browser wins on frame | hips | traces |\n|---|---|---|---|---|");
for (const r of rows) {
  const d = r.firstDifference;
  const order = d?.reorderedFrom != null ? `the same events, in another order within frame ${d.reorderedFrom}; ` : "";
  const traces = !d ? `identical through frame ${r.lastFrame}`
    : d.frame != null ? `${order}differ from frame ${d.frame}` : `${order}otherwise identical through frame ${r.lastFrame}`;
  const hips = r.hipsPartOn ? `part on frame ${r.hipsPartOn}` : "the same on every frame";
  console.log(`| ${r.level} | ${r.nativeWins ?? "no win"} | ${r.browserWins ?? "no win"} | ${hips} | ${traces} |`);
}
process.exitCode = rows.some((r) => r.nativeWins && !r.browserWins) ? 1 : 0;
