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
const until = (page, fn, arg, timeout = 60000) => page.waitForFunction(fn, { timeout, polling: 50 }, arg);
const logged = (log, re, timeout = 60000) =>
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
      await until(page, () => Module.sdLocate("Canvas/Start") || null, undefined, 30000);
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
