// page-test.mjs: the page in headless Chromium (Debian's chromium, driven by
// puppeteer-core): it plays from the settings form past a scene change with
// its clock advancing, its ?at= frames match the desktop's capture of the
// same times, and a missing or damaged archive ends in a message on the
// page, never in a script error; and the browser build's decoders make the
// desktop's texels of the same pictures.
//   scripts/web-test   (builds both, installs puppeteer-core, runs this)
// FERROLITH_NATIVE_BUILD and FERROLITH_WEB_BUILD name the two build folders
// (build/ and build-web/ beside the sources by default); puppeteer-core is
// the one scripts/setup put into build-deps/web/npm.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync} from "node:fs";
import {createRequire} from "node:module";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {after, before, describe, test} from "node:test";
import {fileURLToPath} from "node:url";

import {serveFolder} from "../../scripts/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const nativeBuild = process.env.FERROLITH_NATIVE_BUILD || join(root, "build");
const webBuild = process.env.FERROLITH_WEB_BUILD || join(root, "build-web");
const page = join(webBuild, "page");
const puppeteer = createRequire(join(root, "build-deps/web/npm/"))("puppeteer-core");
// WebGL 2 in a software renderer: the only GPU a headless machine has.
const ChromiumArguments = ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                           "--autoplay-policy=no-user-gesture-required", "--window-size=1000,800"];
// One time in every scene, away from its cuts.
const SceneTimes = [20000, 48000, 64000, 75000, 90000, 100000, 120000, 150000];
const FrameSize = [800, 600];

let browser;
const servers = [];

async function serve(folder) {
  const server = await serveFolder(folder);
  servers.push(server);
  return `http://127.0.0.1:${server.address().port}/`;
}

// A page with its script errors collected.
async function openPage(url) {
  const tab = await browser.newPage();
  tab.errors = [];
  tab.on("pageerror", (error) => tab.errors.push(String(error)));
  tab.on("console", (message) => process.env.FERROLITH_TEST_VERBOSE && console.log("page:", message.text()));
  await tab.goto(url);
  return tab;
}

// The page folder with the archive replaced (null: left out).
function pageWithArchive(bytes) {
  const folder = mkdtempSync(join(tmpdir(), "ferrolith-page-"));
  for (const name of readdirSync(page))
    if (name !== "Ferrolith.qrs") symlinkSync(join(page, name), join(folder, name));
  if (bytes) writeFileSync(join(folder, "Ferrolith.qrs"), bytes);
  return folder;
}

// Mean absolute difference per channel and the share of pixels with a
// channel off by more than 16, computed in the page from two PNG URLs.
async function compareInPage(tab, left, right) {
  return tab.evaluate(async (a, b) => {
    const pixels = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [p, q] = await Promise.all([pixels(a), pixels(b)]);
    if (p.width !== q.width || p.height !== q.height) return {sizes: [p.width, p.height, q.width, q.height]};
    let sum = 0, far = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(p.data[i + c] - q.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 16) ++far;
    }
    const count = p.width * p.height;
    return {mean: sum / (count * 3), farShare: far / count};
  }, left, right);
}

before(async () => {
  browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                    args: ChromiumArguments, protocolTimeout: 600000});
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
});

describe("the page", () => {
  test("plays from the settings form past the first scene change, the clock advancing", {timeout: 300000}, async () => {
    const tab = await openPage(await serve(page));
    await tab.waitForSelector("#setup:not([hidden]) button");
    const formShown = await tab.evaluate(() => performance.now());
    const labels = await tab.$$eval("#setup button, #setup label", (all) => all.map((e) => e.textContent));
    for (const text of ["Resolution", "fullscreen", "vertical sync", "Run", "Quit"]) assert.ok(labels.includes(text), text);
    // Windowed, so the headless browser need not grant full screen.
    await tab.$$eval("#setup input[type=checkbox]", (boxes) => { boxes[0].checked = false; });
    const [run] = await tab.$$("#setup button");
    const clicked = await tab.evaluate(() => performance.now());
    await run.click();
    await tab.waitForFunction(() => !document.getElementById("canvas").hidden, {timeout: 120000});
    const state = () => tab.evaluate(() => ({...JSON.parse(UTF8ToString(Module._ferrolith_show_state())),
                                               at: performance.now()}));
    await tab.waitForFunction(() => JSON.parse(UTF8ToString(Module._ferrolith_show_state())).frames >= 1,
                              {timeout: 120000, polling: "raf"});
    const first = await state();
    // For the record: the start as a visitor sees it.
    console.log(`page: form shown ${formShown.toFixed(0)} ms after opening, first frame ` +
                `${(first.at - clicked).toFixed(0)} ms after "Run"`);
    await tab.waitForFunction(() => JSON.parse(UTF8ToString(Module._ferrolith_show_state())).scene >= 2,
                              {timeout: 180000, polling: 500});
    const later = await state();
    assert.ok(later.time > first.time && later.time > 41140, JSON.stringify({first, later}));
    // For the record, not a condition: the frame rate headless Chromium's
    // software WebGL gives the page.
    const seconds = (later.at - first.at) / 1000;
    console.log(`page: ${later.frames - first.frames} frames in ${seconds.toFixed(1)} s, ` +
                `${((later.frames - first.frames) / seconds).toFixed(1)} fps; demo time ${first.time} -> ${later.time} ms`);
    assert.deepEqual(tab.errors, []);
    await tab.close();
  });

  test("?at= frames in every scene match the desktop capture of the same times", {timeout: 1200000}, async () => {
    // The desktop's frame at each time, reached by its own fast-forward as
    // the page reaches it (a range of one frame).
    const native = mkdtempSync(join(tmpdir(), "ferrolith-native-"));
    for (const time of SceneTimes)
      execFileSync(join(nativeBuild, "ferrolith"), ["--capture", native, "--from", String(time), "--to",
                                                     String(time + 1), "--size", FrameSize.join("x")],
                   {env: {...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy"}, stdio: "ignore"});
    const folder = pageWithArchive(readFileSync(join(page, "Ferrolith.qrs")));
    for (const name of readdirSync(native)) if (name.endsWith(".png")) copyFileSync(join(native, name), join(folder, "native-" + name));
    const tab = await openPage(`${await serve(folder)}?at=${SceneTimes.join(",")}&size=${FrameSize.join("x")}`);
    await tab.waitForFunction(() => document.title !== "Ferrolith", {timeout: 1100000, polling: 1000});
    assert.equal(await tab.title(), "frames ready", await tab.$eval("#message", (m) => m.textContent));
    const frames = await tab.$$eval("#frames a", (links) => links.map((a) => ({name: a.download, url: a.href})));
    assert.equal(frames.length, SceneTimes.length);
    const figures = [];
    for (const frame of frames) {
      const result = await compareInPage(tab, frame.url, "native-" + frame.name);
      figures.push({frame: frame.name, ...result});
    }
    console.log(JSON.stringify(figures, null, 1));
    for (const f of figures) {
      assert.ok(f.mean <= 2, `${f.frame}: mean difference ${f.mean}`);
      assert.ok(f.farShare <= 0.01, `${f.frame}: ${f.farShare * 100} % of pixels off by more than 16`);
    }
    assert.deepEqual(tab.errors, []);
    await tab.close();
    rmSync(native, {recursive: true});
    rmSync(folder, {recursive: true});
  });

  test("pictures of every kind decode to the same texels in the browser build as natively", {timeout: 120000}, () => {
    const folder = mkdtempSync(join(tmpdir(), "ferrolith-pictures-"));
    const run = (program, ...args) => execFileSync(program, args, {cwd: folder, encoding: "utf8"});
    run("convert", "-size", "97x61", "-seed", "7", "plasma:fractal", "picture.ppm");
    const jpegs = {"420": [], "422": ["-sample", "2x1"], "444": ["-sample", "1x1"], "progressive": ["-progressive"],
                   "grey": ["-grayscale"], "restarts": ["-restart", "1", "-quality", "90"]};
    for (const [name, options] of Object.entries(jpegs))
      writeFileSync(join(folder, `${name}.jpg`), execFileSync("cjpeg", [...options, join(folder, "picture.ppm")]));
    for (const options of [["rgb.png"], ["-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "rgba.png"],
                           ["-colors", "16", "palette.png"], ["-interlace", "PNG", "interlaced.png"],
                           ["-colorspace", "Gray", "-depth", "16", "grey16.png"], ["rgb.bmp"],
                           ["-colors", "200", "-compress", "RLE", "BMP3:rle8.bmp"]])
      run("convert", "picture.ppm", ...options);
    // A cut-off picture must be refused on both sides alike.
    writeFileSync(join(folder, "cut.jpg"), readFileSync(join(folder, "420.jpg")).subarray(0, 400));
    const files = readdirSync(folder).filter((name) => !name.endsWith(".ppm")).sort();
    const native = run(join(nativeBuild, "image-digest"), ...files);
    const web = run("node", join(webBuild, "image-digest.js"), ...files);
    assert.equal(native.trim().split("\n").length, files.length);
    assert.match(native, /cut\.jpg refused/);
    assert.equal(web, native);
    rmSync(folder, {recursive: true});
  });

  for (const [what, bytes, expected] of [
    ["missing", null, /"Ferrolith\.qrs" is missing/],
    ["damaged", Buffer.from("qorResource1.00 but nothing after it"), /Ferrolith\.qrs/],
  ]) {
    test(`a ${what} archive shows its message on the page and no script error`, {timeout: 180000}, async () => {
      const folder = pageWithArchive(bytes);
      const tab = await openPage(await serve(folder));
      await tab.waitForSelector("#setup:not([hidden]) button");
      await tab.$$eval("#setup input[type=checkbox]", (boxes) => { boxes[0].checked = false; });
      await (await tab.$$("#setup button"))[0].click();
      await tab.waitForSelector("#message:not([hidden])", {timeout: 120000});
      assert.match(await tab.$eval("#message", (m) => m.textContent), expected);
      assert.deepEqual(tab.errors, []);
      await tab.close();
      rmSync(folder, {recursive: true});
    });
  }
});
