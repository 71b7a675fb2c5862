// Each shipped winning replay in the browser against the native headless
// game: their traces side by side, frame by frame, up to a frame limit.
// Prints, per level, whether the browser's game won and the first frame
// whose trace differs (samples every frame: the hips' position).
// Usage: node tests/web/replays.mjs [FRAMES]   (needs build/web and build/release/kickback)
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { launch, openGame, serve, waitEvent, webDir } from "./harness.mjs";

const limit = Number(process.argv[2] ?? 600);
const small = { width: 270, height: 480, deviceScaleFactor: 1 };
const replays = readdirSync("content/replays").filter((f) => /^level-\d+-win\.txt$/.test(f)).sort();

function nativeTrace(level, file) {
  const out = execFileSync("build/release/kickback", ["--headless", "--save", ":memory:", "--seed", "1", "--dt", "0.0166667",
    "--level", String(level), "--input", `content/replays/${file}`, "--trace", "-", "--trace-every", "1", "--frames", String(limit)],
    { maxBuffer: 1 << 28 }).toString();
  return out.split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
}

// The comparable part of a trace: everything but log lines, by frame.
const key = (e) => JSON.stringify({ ...e, time: undefined });
// Compared up to the frame both traces reach.
function firstDifference(a, b) {
  const end = Math.min(a.at(-1)?.frame ?? 0, b.at(-1)?.frame ?? 0, limit - 1);
  const strip = (t) => t.filter((e) => e.type !== "log" && e.frame <= end);
  const x = strip(a), y = strip(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++)
    if (key(x[i]) !== key(y[i])) return { frame: Math.min(x[i].frame, y[i].frame), native: x[i], browser: y[i] };
  return x.length === y.length ? { none: true, through: end } : { frame: (x[y.length] ?? y[x.length]).frame, note: "one trace has more events" };
}

const server = await serve(webDir);
const browser = await launch();
for (const file of replays) {
  const level = Number(/level-(\d+)/.exec(file)[1]);
  const native = nativeTrace(level, file);
  const game = await openGame(browser, server, `?level=${level}&seed=1&dt=0.0166667&input=replays/${file}&trace=1&trace-every=1`, { viewport: small });
  // Until the limit, or the replay's end: its win or loss, or a quiet second after the script's quit.
  await waitEvent(game, (e) => e.frame >= limit || (e.type === "analytics" && e.status !== "start"), 60 * 30);
  await new Promise((r) => setTimeout(r, 1000));
  const won = game.trace.some((e) => e.type === "analytics" && e.status === "complete");
  const nativeWon = native.some((e) => e.type === "analytics" && e.status === "complete");
  const diff = firstDifference(native, game.trace);
  console.log(JSON.stringify({ level, frames: limit, nativeWon, browserWon: won, firstDifference: diff }));
  await game.context.close();
}
await browser.close();
server.close();
