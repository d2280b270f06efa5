// The browser build's figures beside the native program's, in one run:
// the bytes of every file of the page as served (gzip), navigation to the first
// frame of the boot logo, and the whole steady bot run headless (--fast).
// Runs interleaved, several times each; prints min / median / max.
//
// The bot run is timed two ways against the native process from spawn to exit:
// from navigation (the page's loading included: the figure the goal names) and
// from main's start (the game alone, its own start included, as natively). Each
// is taken on a first visit (a fresh profile: everything downloaded and compiled)
// and on a return visit (the same profile again, with its offline copy and
// caches, as a player who has the game on the home screen opens it). The bot's
// page draws nothing, so it runs in the browser as it comes; the pictures' pages
// get SwiftShader, this machine's stand-in for a GPU, and the bot run is shown
// once under it too.
// Usage: node bench/web_bench.mjs URL NATIVE [repeats]   (bench/run_web_bench.sh)
import { execFileSync, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(process.env.STREAMER_NODE_MODULES + "/");
const puppeteer = require("puppeteer-core");
const [url, native, repeatsText] = process.argv.slice(2);
const repeats = +(repeatsText || 5);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "streamer-web-bench-"));
const swiftShader = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
const launch = (profile, gpu = swiftShader) =>
  puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--mute-audio", ...gpu] });
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `min ${s[0].toFixed(0)}  median ${s[s.length >> 1].toFixed(0)}  max ${s[s.length - 1].toFixed(0)}`;
};

// Every file the page fetches, its bytes on the wire.
async function pageBytes() {
  const browser = await launch(path.join(tmp, "bytes"));
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  const files = new Map(), names = new Map();
  cdp.on("Network.responseReceived", (e) => names.set(e.requestId, e.response.url.replace(/^.*\//, "") || "(page)"));
  cdp.on("Network.loadingFinished", (e) => files.set(e.requestId, e.encodedDataLength));
  await page.setViewport(phone);
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 1500));  // the offline worker's own fetches
  await browser.close();
  for (const [id, n] of files) console.log(`  ${(names.get(id) || "?").padEnd(24)} ${(n / 1e3).toFixed(1).padStart(8)} KB`);
  return [...files.values()].reduce((a, b) => a + b, 0);
}

// Navigation start to the boot logo's first frame (the page notes the time of
// the game's "first frame" line); natively, the window's own "first frame" figure.
async function firstFrame(i) {
  const browser = await launch(path.join(tmp, "first-" + i));
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.goto(url);
  await page.waitForFunction(() => window.sdFirstFrame !== undefined, { timeout: 60000, polling: 10 });
  const ms = await page.evaluate(() => window.sdFirstFrame);
  await browser.close();
  return ms;
}
function nativeFirstFrame(i) {
  const r = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", native, "--frames", "2", "--data-dir", path.join(tmp, "nf" + i)],
    { encoding: "utf8", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  const m = /first frame (\d+) ms/.exec(r.stderr + r.stdout);
  if (!m) throw new Error("the native window logged no first frame: " + r.stderr.slice(-300));
  return +m[1];
}

// The steady bot's whole career, headless and --fast: from navigation (the page's
// own loading included, as the native figure includes the program's start) and
// from main's start (the game alone, its start included, as natively). `visits`
// pages one after the other in one profile.
async function webRuns(i, gpu, visits) {
  const browser = await launch(path.join(tmp, "run-" + i + "-" + gpu.length), gpu);
  const runs = [];
  for (let v = 0; v < visits; ++v) {
    const page = await browser.newPage();
    await page.goto(url + "#" + encodeURIComponent("--headless --fast --autoplay steady --seed 1"));
    await page.waitForFunction(() => window.sdExitCode !== undefined, { timeout: 300000, polling: 5 });
    // The page notes the times itself: a pilot's polling would add its own delays.
    const [started, ended] = await page.evaluate(() => [window.sdMainStart, window.sdEndedAt]);
    runs.push({ whole: ended, run: ended - started });
    // The offline copy is made, and the caches written, a little after the run.
    await new Promise((r) => setTimeout(r, 2500));
    await page.close();
  }
  await browser.close();
  return runs;
}
function nativeRun(i) {
  const t0 = process.hrtime.bigint();
  execFileSync(native, ["--headless", "--fast", "--autoplay", "steady", "--seed", "1", "--data-dir", path.join(tmp, "nr" + i)],
    { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, stdio: "ignore" });
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const bytes = await pageBytes();
console.log(`all files of the page as served: ${(bytes / 1e6).toFixed(2)} MB (goal 3 MB)`);
const ff = { web: [], native: [] };
const run = { first: [], firstRun: [], again: [], againRun: [], swift: [], swiftRun: [], native: [] };
for (let i = 0; i < repeats; ++i) {
  ff.web.push(await firstFrame(i));
  ff.native.push(nativeFirstFrame(i));
  const [first, again] = await webRuns(i, [], 2);
  run.first.push(first.whole);
  run.firstRun.push(first.run);
  run.again.push(again.whole);
  run.againRun.push(again.run);
  run.native.push(nativeRun(i));
  const [swift] = await webRuns(i, swiftShader, 1);
  run.swift.push(swift.whole);
  run.swiftRun.push(swift.run);
}
console.log(`first frame of the boot logo, ms (web: from navigation; native: the window's own figure, under Xvfb)`);
console.log(`  web     ${stats(ff.web)}   (goal 1500)`);
console.log(`  native  ${stats(ff.native)}`);
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const ratio = (xs) => `${(median(xs) / median(run.native)).toFixed(2)}x`;
console.log(`whole steady bot run headless --fast, seed 1, ms (native: the whole process, spawn to exit)`);
console.log(`  native                          ${stats(run.native)}`);
console.log(`  web, first visit, navigation    ${stats(run.first)}   ${ratio(run.first)}   (goal: at most 3x)`);
console.log(`  web, first visit, from main     ${stats(run.firstRun)}   ${ratio(run.firstRun)}`);
console.log(`  web, return visit, navigation   ${stats(run.again)}   ${ratio(run.again)}`);
console.log(`  web, return visit, from main    ${stats(run.againRun)}   ${ratio(run.againRun)}`);
// What the page spends before the game starts: download, compilation, unpacking.
const loading = (whole, game) => whole.map((w, i) => w - game[i]);
console.log(`  web, first visit, navigation to main    ${stats(loading(run.first, run.firstRun))}`);
console.log(`  web, return visit, navigation to main   ${stats(loading(run.again, run.againRun))}`);
console.log(`  web, first visit under SwiftShader, navigation  ${stats(run.swift)}   ${ratio(run.swift)}`);
console.log(`  web, first visit under SwiftShader, from main   ${stats(run.swiftRun)}   ${ratio(run.swiftRun)}`);
console.log(`  (ratios: web median / native median)`);
fs.rmSync(tmp, { recursive: true, force: true });
