// The browser build in headless Chromium on a phone-sized page, against the
// small server on 127.0.0.1. Run by tools/web/run-tests.sh (from ./test):
//   STREAMER_SITE=build/web/site STREAMER_NATIVE=build/sanitize/streamer-days node --test tests/web/
import { execFileSync, spawn } from "node:child_process";
import http from "node:http";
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

// The page's console, a line at a time (the page logs batches of lines).
function collect(page, log) {
  page.on("console", (m) => {
    for (const text of m.text().split("\n")) log.push({ type: m.type(), text });
  });
}

// A page with its console collected; `options` go in the address's fragment.
async function open(browser, options = "", viewport = phone, address = url) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  collect(page, log);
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

// Runs `body(...args)` in a blank page of `browser` where `pixels(base64 PNG)`
// decodes a picture to its ImageData.
async function inPicturePage(browser, body, ...args) {
  const page = await browser.newPage();
  try {
    await page.evaluate(() => {
      window.pixels = async (png) => {
        const img = new Image();
        img.src = "data:image/png;base64," + png;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height);
      };
    });
    return await page.evaluate(body, ...args);
  } finally {
    await page.close();
  }
}

// How far two PNG pictures of one size differ: the share of pixels of the first
// with no pixel of the second within two pixels of where it is whose colour is
// within a quarter of the range in every channel (so type drawn by another
// rasteriser and antialiased edges pass, a shifted picture does not). `shift`
// moves the second picture right by that many pixels first.
async function pictureDifference(browser, a, b, shift = 0) {
  return inPicturePage(browser, async (a, b, shift) => {
    const [p, q] = [await pixels(a), await pixels(b)];
    const [w, h] = [p.width, p.height];
    if (w !== q.width || h !== q.height) return { size: [w, h, q.width, q.height] };
    const near = (i, j) => [0, 1, 2].every((k) => Math.abs(p.data[i + k] - q.data[j + k]) <= 64);
    let off = 0;
    const colours = new Set();
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        const i = 4 * (y * w + x);
        colours.add((p.data[i] << 16) | (p.data[i + 1] << 8) | p.data[i + 2]);
        let found = false;
        for (let dy = -2; dy <= 2 && !found; ++dy)
          for (let dx = -2; dx <= 2 && !found; ++dx) {
            const [u, v] = [Math.min(w - 1, Math.max(0, x + dx - shift)), Math.min(h - 1, Math.max(0, y + dy))];
            found = near(i, 4 * (v * w + u));
          }
        if (!found) ++off;
      }
    return { off: off / (w * h), colours: colours.size };
  }, a.toString("base64"), b.toString("base64"), shift);
}

// The mean difference of each picture from `b`, pixel for pixel: fast, for ranking.
async function plainDifferences(browser, pictures, b) {
  return inPicturePage(browser, async (pictures, b) => {
    const q = (await pixels(b)).data;
    const out = [];
    for (const a of pictures) {
      const p = (await pixels(a)).data;
      if (p.length !== q.length) {
        out.push(Number.MAX_VALUE);
        continue;
      }
      let sum = 0;
      for (let i = 0; i < p.length; ++i) sum += Math.abs(p[i] - q[i]);
      out.push(sum / p.length);
    }
    return out;
  }, pictures.map((p) => p.toString("base64")), b.toString("base64"));
}

describe("the title's picture", () => {
  test("matches the native window's at the same size", async (t) => {
    const [w, h] = [450, 800];
    const shot = path.join(tmp, "native-title.png");
    const script = path.join(tmp, "title-shot.txt");
    fs.writeFileSync(script, `waitfor Canvas/Start\nwait 2s\nshot ${shot}\nquit\n`);
    execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", native, "--size", `${w}x${h}`, "--seed", "1", "--lang", "en",
      "--input", script, "--data-dir", path.join(tmp, "native-title")], {
      // The sanitizer build's leak check knows what the window's system libraries keep.
      env: { ...process.env, SDL_AUDIODRIVER: "dummy", LSAN_OPTIONS: `suppressions=${path.join(here, "../sdl/lsan.supp")}` },
      stdio: "ignore",
    });
    const nativePicture = fs.readFileSync(shot);
    const browser = await launch(path.join(tmp, "title-picture"));
    try {
      const { page, log } = await open(browser, "--seed 1 --lang en", { width: w, height: h, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await until(page, () => window.Module && Module.calledRun && Module.sdActive("Canvas/Start"));
      // The logo bobs (a 2 s swing each way), and a busy machine runs either
      // clock behind: pictures over one whole swing and back, ranked by a quick
      // plain difference, and the nearest few compared with the native one.
      const canvas = await page.$("#canvas");
      const pictures = [];
      for (const end = Date.now() + 4200; Date.now() < end;) {
        pictures.push(await canvas.screenshot({ type: "png" }));
        await new Promise((r) => setTimeout(r, 60));
      }
      const rough = await plainDifferences(browser, pictures, nativePicture);
      const nearest = pictures.map((p, i) => [rough[i], p]).sort((a, b) => a[0] - b[0]).slice(0, 3);
      let same;
      for (const [, webPicture] of nearest) {
        const d = await pictureDifference(browser, webPicture, nativePicture);
        if (!same || d.size || d.off < same.off) same = d;
      }
      const moved = await pictureDifference(browser, nativePicture, nativePicture, 4);
      t.diagnostic(`of ${pictures.length} pictures the nearest differs by ${(same.off * 100).toFixed(2)} %, a picture moved 4 px by ${(moved.off * 100).toFixed(2)} %`);
      assert.equal(same.size, undefined, `the pictures' sizes differ: ${same.size}`);
      // Not blank: the title has its backdrop, its logo and its button.
      assert.ok(same.colours > 200, `the page shows ${same.colours} colours`);
      // The twinkling stars may differ, and the type's edges; a picture moved
      // by a few pixels differs far more.
      assert.ok(same.off < 0.01, `${(same.off * 100).toFixed(2)} % of the pixels differ`);
      assert.ok(same.off < moved.off / 2, `the page differs by ${same.off}, a moved picture by ${moved.off}`);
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
      collect(page, log);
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

    // Hidden once the tenth day's save is made (a phone gives a hidden page no
    // more frames, so the game stops where it is), then ended as a phone ends a
    // background tab: the browser is killed. What the browser kept is the save
    // the game held when it was hidden, as the native program reads it.
    let browser = await launch(profile);
    const { page, log } = await open(browser, bot.replace("--fast", ""));
    await logged(log, /^autoplay: day 11,/, 300000);
    const synced = await page.evaluate(() => {
      Module.pauseMainLoop();
      const before = Module.sdSyncs;
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      return before;
    });
    await until(page, (n) => Module.sdSyncs > n, synced);
    const held = path.join(tmp, "held-save");
    fs.mkdirSync(held);
    fs.writeFileSync(path.join(held, "save.db"), Buffer.from(await page.evaluate(() => Array.from(FS.readFile("/save/save.db")))));
    browser.process().kill("SIGKILL");
    await new Promise((r) => browser.process().once("exit", r));
    const kept = await savedStore(profile);
    assert.ok(kept.day >= 10, `the kept save is of day ${kept.day}`);
    assert.deepEqual(kept, lastJson(nativeRun(["--dump-save", "--data-dir", held])));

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
      collect(page, log);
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

describe("the server", () => {
  // One request; resolves to the status and the headers.
  const get = (address, headers) =>
    new Promise((resolve, reject) => {
      http.get(address, { headers }, (res) => {
        res.resume();
        res.on("end", () => resolve({ status: res.statusCode, headers: res.headers }));
      }).on("error", reject);
    });

  test("answers a file the browser holds with 304 until the file changes, for each encoding apart", async () => {
    const folder = path.join(tmp, "served");
    fs.mkdirSync(folder);
    const file = path.join(folder, "streamer-days.wasm");
    fs.writeFileSync(file, "first build");
    const address = (await serve(folder)) + "streamer-days.wasm";
    const gz = { "Accept-Encoding": "gzip" };
    const first = await get(address, gz);
    assert.equal(first.status, 200);
    assert.equal(first.headers["content-type"], "application/wasm");
    const tag = first.headers.etag;
    const plainTag = (await get(address, {})).headers.etag;
    assert.notEqual(plainTag, tag, "the gzip and the plain bodies have their own validators");
    const cases = [
      ["the same file, gzip", { ...gz, "If-None-Match": tag }, 304],
      ["the same file, plain, with the gzip validator", { "If-None-Match": tag }, 200],
      ["the same file, by date", { ...gz, "If-Modified-Since": first.headers["last-modified"] }, 304],
      ["another validator", { ...gz, "If-None-Match": '"0-0-gz"' }, 200],
    ];
    for (const [what, headers, status] of cases) assert.equal((await get(address, headers)).status, status, what);
    // A new build: the validator the browser holds no longer matches.
    fs.writeFileSync(file, "the second build");
    assert.equal((await get(address, { ...gz, "If-None-Match": tag })).status, 200, "a changed file");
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
