// Where the page's time goes while the shipped level-9 replay plays: Chrome's
// sampling profiler over frames FROM..TO, self time summed by function.
// Usage: node tests/web/profile.mjs [FROM TO [TOP [PARAMETERS]]], e.g.
// PARAMETERS "&headless=1" for the page that draws nothing.
// (function names need a build linked with --profiling-funcs; without one the
// wasm functions show as their numbers).
import { launch, openGame, phone, serve, waitEvent, webDir } from "./harness.mjs";

const from = Number(process.argv[2] ?? 200), to = Number(process.argv[3] ?? 500), top = Number(process.argv[4] ?? 40);
const more = process.argv[5] ?? "";
const server = await serve(webDir);
const browser = await launch();
const game = await openGame(browser, server, `?level=9&seed=1&dt=0.0166667&input=replays/level-09-win.txt&trace=1&trace-every=10${more}`, { viewport: phone });
const cdp = await game.page.createCDPSession();
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
await waitEvent(game, (e) => e.frame >= from, 600);
await game.page.evaluate(() => { Module.frameTimes.length = 0; });
await cdp.send("Profiler.start");
await waitEvent(game, (e) => e.frame >= to, 600);
const { profile } = await cdp.send("Profiler.stop");
const frames = await game.page.evaluate(() => Module.frameTimes);
await browser.close();
server.close();

// Self and total (inclusive) time per function from the samples' time deltas.
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map();
for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
const nameOf = (id) => {
  const f = byId.get(id).callFrame;
  return f.functionName || `(anonymous ${f.url.split("/").at(-1)}:${f.lineNumber})`;
};
const self = new Map(), inclusive = new Map();
let total = 0;
profile.samples.forEach((id, i) => {
  const dt = profile.timeDeltas[i] ?? 0;
  self.set(nameOf(id), (self.get(nameOf(id)) ?? 0) + dt);
  const seen = new Set();
  for (let n = id; n !== undefined; n = parent.get(n)) seen.add(nameOf(n));
  for (const name of seen) inclusive.set(name, (inclusive.get(name) ?? 0) + dt);
  total += dt;
});
const sorted = [...self.entries()].sort((a, b) => b[1] - a[1]);
const busy = total - (self.get("(idle)") ?? 0) - (self.get("(program)") ?? 0);
const median = [...frames].sort((a, b) => a - b)[Math.floor(frames.length / 2)];
console.log(`frames ${from}-${to}: ${frames.length} timed, median ${median.toFixed(3)} ms; profile ${(total / 1000).toFixed(0)} ms, busy ${(busy / 1000).toFixed(0)} ms`);
const perFrame = (us) => (us / 1000 / frames.length).toFixed(3).padStart(7);
console.log("self, ms a frame:");
for (const [name, us] of sorted.slice(0, top)) console.log(`${perFrame(us)}  ${name}`);
console.log("total (with callees), ms a frame:");
const skip = new Set(["(root)", "(idle)", "(program)"]);
for (const [name, us] of [...inclusive.entries()].filter(([n]) => !skip.has(n)).sort((a, b) => b[1] - a[1]).slice(0, top))
  console.log(`${perFrame(us)}  ${name}`);
