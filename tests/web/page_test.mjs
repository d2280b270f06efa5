// The browser build in headless Chromium on a phone-sized page, against the
// small server on 127.0.0.1. Run by tools/web/run-tests.sh (from ./test):
//   STREAMER_SITE=build/web/site STREAMER_NATIVE=build/sanitize/streamer-days node --test tests/web/
import { execFileSync, spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(process.env.STREAMER_NODE_MODULES + "/");
const puppeteer = require("puppeteer-core");
const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.STREAMER_SITE);
const native = path.resolve(process.env.STREAMER_NATIVE);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "streamer-web-"));

// A server on a free port for a folder; resolves to its address.
function serve(folder) {
  const p = spawn("python3", [path.join(here, "../../tools/web/serve.py"), folder, "--port", "0"]);
  servers.push(p);
  return new Promise((resolve, reject) => {
    p.stdout.on("data", (d) => {
      const m = /http:\/\/[^\s]+/.exec(String(d));
      if (m) resolve(m[0]);
    });
    p.on("exit", (code) => reject(new Error("the server ended: " + code)));
  });
}
const servers = [];
let url;

async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.STREAMER_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    // A busy machine starts a browser slowly.
    timeout: 180000,
    protocolTimeout: 600000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
  });
}

// A page with its console collected; `options` go in the address's fragment.
async function open(browser, options = "", viewport = phone, address = url) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on("console", (m) => log.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => log.push({ type: "error", text: "page error: " + e.message }));
  await page.goto(address + (options ? "#" + encodeURIComponent(options) : ""));
  return { page, log };
}
const errors = (log) => log.filter((l) => l.type === "error").map((l) => l.text);
const until = (page, fn, arg, timeout = 180000) => page.waitForFunction(fn, { timeout, polling: 50 }, arg);
const logged = (log, re, timeout = 180000) =>
  new Promise((resolve, reject) => {
    const end = Date.now() + timeout;
    const poll = () => {
      const hit = log.find((l) => re.test(l.text));
      if (hit) return resolve(hit.text);
      if (Date.now() > end) return reject(new Error("no console line matched " + re + "; last: " + log.slice(-5).map((l) => l.text).join(" | ")));
      setTimeout(poll, 50);
    };
    poll();
  });

function nativeRun(args) {
  return execFileSync(native, args, { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
}
const lastJson = (text) => JSON.parse(text.slice(text.lastIndexOf("\n{") + 1));

// The page's saved store, as --dump-save prints it.
async function savedStore(profile) {
  const browser = await launch(profile);
  try {
    const { page, log } = await open(browser, "--dump-save");
    await until(page, () => window.sdExitCode !== undefined);
    const text = log.map((l) => l.text).join("\n");
    return JSON.parse(text.slice(text.indexOf("{"), text.lastIndexOf("}") + 1));
  } finally {
    await browser.close();
  }
}

before(async () => {
  url = await serve(site);
});
after(() => {
  for (const s of servers) s.kill();
  fs.rmSync(tmp, { recursive: true, force: true });
});

describe("the page", () => {
  test("reaches the title with no console error", async () => {
    const browser = await launch(path.join(tmp, "title"));
    try {
      const { page, log } = await open(browser);
      await logged(log, /^scene Title$/);
      await until(page, () => Module.sdLocate("Canvas/Start") || null, undefined, 180000);
      assert.deepEqual(errors(log), []);
    } finally {
      await browser.close();
    }
  });

  test("plays the first day by taps as the native run does for the same seed and script", async () => {
    const script = path.join(here, "first_day.txt");
    const want = lastJson(nativeRun(["--headless", "--seed", "5", "--input", script, "--dump-state", "--data-dir", path.join(tmp, "native-first-day")]));
    const browser = await launch(path.join(tmp, "first-day"));
    try {
      const { page, log } = await open(browser, "--seed 5");
      for (const line of fs.readFileSync(script, "utf8").split("\n")) {
        const [word, arg] = line.trim().split(/\s+/, 2);
        await step(word, arg).catch((e) => {
          throw new Error(`${path.basename(script)}: "${line}": ${e.message}; last console lines: ${log.slice(-4).map((l) => l.text).join(" | ")}`);
        });
      }
      async function step(word, arg) {
        if (word === "click") {
          const at = await until(page, (p) => window.Module && Module.calledRun && Module.sdLocate(p), arg);
          const { x, y } = await at.jsonValue();
          await page.touchscreen.tap(x, y);
        } else if (word === "waitfor") {
          await until(page, (p) => window.Module && Module.calledRun && Module.sdActive(p), arg);
        } else if (word === "wait") {
          await new Promise((r) => setTimeout(r, parseFloat(arg) * (arg.endsWith("s") ? 1000 : 1000 / 60)));
        } else if (word === "press") {
          await page.keyboard.press("Space");
        }
      }
      const got = await page.evaluate(() => Module.sdState());
      for (const k of ["day", "power", "param_CHA", "param_ACT", "param_OBS", "param_TEC", "param_RES", "param_INT", "enrollment"])
        assert.equal(got[k], want[k], k);
      assert.deepEqual(errors(log), []);
    } finally {
      await browser.close();
    }
  });
});

describe("installing", () => {
  test("the manifest names a portrait standalone app, and after one visit the page plays offline", async () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.ok(manifest.icons.length > 0 && fs.existsSync(path.join(site, manifest.icons[0].src)));
    const browser = await launch(path.join(tmp, "offline"));
    try {
      const { page } = await open(browser);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await until(page, () => navigator.serviceWorker.controller !== null);
      await page.setOfflineMode(true);
      const log = [];
      page.on("console", (m) => log.push({ type: m.type(), text: m.text() }));
      await page.reload();
      await logged(log, /^scene Boot$/);
      assert.deepEqual(errors(log), []);
    } finally {
      await browser.close();
    }
  });
});

describe("saves", () => {
  test("a tenth-day save survives a page hidden and then closed without unloading, and a reload", async () => {
    const profile = path.join(tmp, "saves");
    const bot = "--headless --fast --autoplay steady --seed 1";
    // The native run's save, for the same seed, at the end of the career.
    const dir = path.join(tmp, "native-saves");
    nativeRun([...bot.split(" "), "--data-dir", dir]);
    const nativeSave = lastJson(nativeRun(["--dump-save", "--data-dir", dir]));

    // Hidden in the middle of day 11 (the tenth day's save made), then ended
    // as a phone ends a background tab: the browser is killed.
    let browser = await launch(profile);
    const { page, log } = await open(browser, bot.replace("--fast", ""));
    await logged(log, /^autoplay: day 11,/, 300000);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await until(page, () => Module.sdSyncs > 0);
    browser.process().kill("SIGKILL");
    await new Promise((r) => browser.process().once("exit", r));
    const tenth = await savedStore(profile);
    assert.equal(tenth.day, 10);

    // A whole career, reloaded: the save is the native run's.
    const whole = path.join(tmp, "whole-career");
    browser = await launch(whole);
    try {
      const run = await open(browser, bot);
      await until(run.page, () => window.sdExitCode !== undefined, undefined, 300000);
      assert.equal(await run.page.evaluate(() => window.sdExitCode), 0);
      assert.deepEqual(errors(run.log), []);
    } finally {
      await browser.close();
    }
    const end = await savedStore(whole);
    for (const k of ["day", "power", "enrollment", "games", "dayHistory"]) assert.deepEqual(end[k], nativeSave[k], k);
  });

  test("a browser that refuses storage gets the save-failed notice and play goes on", async () => {
    const browser = await launch(path.join(tmp, "private"));
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
      const log = [];
      page.on("console", (m) => log.push({ type: m.type(), text: m.text() }));
      await page.goto(url + "#" + encodeURIComponent("--headless --fast --autoplay steady --seed 1"));
      await until(page, () => window.sdExitCode !== undefined, undefined, 300000);
      assert.equal(await page.evaluate(() => window.sdExitCode), 0);
      await logged(log, /refuses this page's storage/);
      await logged(log, /save failure notice is shown/);
      await logged(log, /^autoplay steady run 1 \(seed 1\): (game over|final clear)/);
    } finally {
      await browser.close();
    }
  });
});

describe("damaged files", () => {
  // A copy of the site with one file changed, served on its own.
  async function damagedSite(name, damage) {
    const copy = path.join(tmp, name);
    fs.cpSync(site, copy, { recursive: true });
    damage(copy);
    return serve(copy);
  }
  const cases = [
    ["the content package is missing", (dir) => fs.rmSync(path.join(dir, "streamer-days.data"))],
    ["a text table inside it is damaged", (dir) => {
      // The package's table of contents is in the loader; the messages table is cut short.
      const js = fs.readFileSync(path.join(dir, "streamer-days.js"), "utf8");
      const m = /"filename":\s*"\/content\/CSV\/msg\.csv",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/.exec(js);
      assert.ok(m, "the loader lists /content/CSV/msg.csv");
      const data = fs.readFileSync(path.join(dir, "streamer-days.data"));
      data.fill(0x2c, +m[1] + 40, +m[2]);
      fs.writeFileSync(path.join(dir, "streamer-days.data"), data);
    }],
    ["the program is missing", (dir) => fs.rmSync(path.join(dir, "streamer-days.wasm"))],
  ];
  for (const [what, damage] of cases) {
    test(`${what}: the page says so`, async () => {
      const address = await damagedSite(what.replace(/\W+/g, "-"), damage);
      const browser = await launch(path.join(tmp, "damaged-" + what.replace(/\W+/g, "-")));
      try {
        const { page } = await open(browser, "", phone, address);
        await until(page, () => window.sdProblem, undefined, 180000);
        const shown = await page.$eval("#status", (e) => getComputedStyle(e).display !== "none" && e.textContent);
        assert.match(shown, /cannot run/);
      } finally {
        await browser.close();
      }
    });
  }
});
