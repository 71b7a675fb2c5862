#!/usr/bin/env node
// Serves the browser build (build/web) to the local network, so a phone on
// the same network can play it, and prints the addresses to open.
// Usage: node scripts/web-serve.mjs [DIR] [PORT]   (default build/web, 8080)
import { networkInterfaces } from "node:os";
import { existsSync } from "node:fs";
import { serve } from "../tests/web/harness-server.mjs";

const dir = process.argv[2] ?? "build/web";
const port = Number(process.argv[3] ?? 8080);
if (!existsSync(`${dir}/index.html`)) {
  console.error(`web-serve: no ${dir}/index.html; build it with make web`);
  process.exit(1);
}
await serve(dir, "0.0.0.0", port);
const addresses = Object.values(networkInterfaces()).flat().filter((a) => a.family === "IPv4" && !a.internal);
console.log(`Kickback is served from ${dir}. Open on a phone on this network:`);
for (const a of addresses) console.log(`  http://${a.address}:${port}/`);
console.log(`  (on this machine: http://127.0.0.1:${port}/)  Ctrl+C stops.`);
