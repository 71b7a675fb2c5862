// The web tests' harness: build/web served on 127.0.0.1 (an ephemeral
// port), Debian's Chromium driven headless through puppeteer-core, the
// page's console read as the game's trace.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

export { serve } from "./harness-server.mjs";

export const webDir = process.env.KICKBACK_WEB_DIR ?? "build/web";
export async function launch() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };

// A page of the game in its own browser context (its own IndexedDB unless
// `context` is given), with its console gathered: `trace` the game's JSON
// lines, `errors` console errors and uncaught exceptions. `before` runs in
// the page before any of its own scripts.
export async function openGame(browser, server, query, { viewport = phone, context, before } = {}) {
  const ctx = context ?? (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  const game = { page, context: ctx, trace: [], errors: [], notices: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (m.type() === "error") game.errors.push(text);
    if (text.startsWith("{")) {
      try { game.trace.push(JSON.parse(text)); } catch { /* not a trace line */ }
    }
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await goto(game, server, query);
  return game;
}

export async function goto(game, server, query) {
  game.trace.length = 0;
  const { port } = server.address();
  await game.page.goto(`http://127.0.0.1:${port}/${query}`, { waitUntil: "load" });
}

// Waits for the first trace event matching `test`; fails after `seconds`.
export async function waitEvent(game, test, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = game.trace.find(test);
    if (found) return found;
    if (game.errors.length) throw new Error("console error: " + game.errors.join(" | "));
    if (Date.now() > until) throw new Error(`no such trace event in ${seconds} s; last: ${JSON.stringify(game.trace.at(-1))}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The latest frame the trace has told of; with --trace-every its samples
// keep it moving while nothing else happens.
export const lastFrame = (game) => game.trace.at(-1)?.frame ?? 0;
export async function waitFrames(game, n, seconds = 120) {
  const target = lastFrame(game) + n;
  return waitEvent(game, (e) => e.frame >= target, seconds);
}

// The game screen (540x960, origin bottom left) letterboxed into a viewport, as the game places it.
export function letterbox(viewport) {
  const s = Math.min(viewport.width / 540, viewport.height / 960);
  const w = 540 * s, h = 960 * s;
  return { s, x: (viewport.width - w) / 2, y: (viewport.height - h) / 2, w, h };
}
export function toPage(viewport, gx, gy) {
  const b = letterbox(viewport);
  return { x: b.x + gx * b.s, y: b.y + (960 - gy) * b.s };
}

// A touch through the DevTools protocol (as a phone's finger).
// The session is the page's one: a touch's start, moves and end go through the same.
const sessions = new WeakMap();
export async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced).
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), type = buffer.toString("ascii", pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("unexpected PNG format");
    }
    if (type === "IDAT") data.push(body);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; x++) line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    line.copy(prev);
  }
  return { width, height, rgb: out };
}

// With KICKBACK_WEB_SHOTS set, saves the page as that folder's web-NAME.png.
export const shooting = Boolean(process.env.KICKBACK_WEB_SHOTS);
export async function keepShot(game, name) {
  if (!shooting) return;
  writeFileSync(join(process.env.KICKBACK_WEB_SHOTS, `web-${name}.png`), await game.page.screenshot());
}
