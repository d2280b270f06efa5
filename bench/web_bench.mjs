// The browser build's figures beside the native program's, in one run:
// the bytes of every file of the page as served (gzip), navigation to the first
// frame of the boot logo, and the whole steady bot run headless (--fast).
// Runs interleaved, several times each; prints min / median / max.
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
const launch = (profile) =>
  puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"] });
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
// from the runtime's start.
async function webRun(i) {
  const browser = await launch(path.join(tmp, "run-" + i));
  const page = await browser.newPage();
  await page.goto(url + "#" + encodeURIComponent("--headless --fast --autoplay steady --seed 1"));
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000, polling: 5 });
  const started = await page.evaluate(() => performance.now());
  await page.waitForFunction(() => window.sdExitCode !== undefined, { timeout: 300000, polling: 5 });
  const ended = await page.evaluate(() => performance.now());
  await browser.close();
  return { whole: ended, run: ended - started };
}
function nativeRun(i) {
  const t0 = process.hrtime.bigint();
  execFileSync(native, ["--headless", "--fast", "--autoplay", "steady", "--seed", "1", "--data-dir", path.join(tmp, "nr" + i)],
    { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, stdio: "ignore" });
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const bytes = await pageBytes();
console.log(`all files of the page as served: ${(bytes / 1e6).toFixed(2)} MB (goal 3 MB)`);
const ff = { web: [], native: [] }, run = { web: [], webRun: [], native: [] };
for (let i = 0; i < repeats; ++i) {
  ff.web.push(await firstFrame(i));
  ff.native.push(nativeFirstFrame(i));
  const w = await webRun(i);
  run.web.push(w.whole);
  run.webRun.push(w.run);
  run.native.push(nativeRun(i));
}
console.log(`first frame of the boot logo, ms (web: from navigation; native: the window's own figure, under Xvfb)`);
console.log(`  web     ${stats(ff.web)}   (goal 1500)`);
console.log(`  native  ${stats(ff.native)}`);
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
console.log(`whole steady bot run headless --fast, seed 1, ms (web: from navigation; native: the whole process)`);
console.log(`  web     ${stats(run.web)}   (from the runtime's start: ${stats(run.webRun)})`);
console.log(`  native  ${stats(run.native)}`);
console.log(`  web / native, medians: ${(median(run.web) / median(run.native)).toFixed(2)}x   (goal: at most 3x)`);
fs.rmSync(tmp, { recursive: true, force: true });
