// page-test.mjs: the page in headless Chromium (Debian's chromium, driven by
// puppeteer-core): it plays from the settings form past a scene change with
// its clock advancing, leaving the browser its keys; its ?at= frames match
// the desktop's capture of the same times, and a capture that cannot start
// says so in the title; a missing or refused archive ends in a message on
// the page, while a damaged item, undecodable music or a program list whose
// download broke off leave the show playing with a notice naming the file,
// never a script error; and the browser build's decoders make the desktop's
// texels of the same pictures.
//   scripts/web-test   (builds both, installs puppeteer-core, runs this)
// FERROLITH_NATIVE_BUILD and FERROLITH_WEB_BUILD name the two build folders
// (build/ and build-web/ beside the sources by default); puppeteer-core is
// the one scripts/setup put into build-deps/web/npm.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync} from "node:fs";
import {request as httpRequest, createServer} from "node:http";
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

// Serves the folder, but sends only the first half of the file Cut and
// then breaks the connection, as a network that fails halfway does.
async function serveCuttingOff(folder, cut) {
  const whole = await serveFolder(folder);
  servers.push(whole);
  const server = createServer((request, response) => {
    if (request.url === "/" + cut) {
      const bytes = readFileSync(join(folder, cut));
      response.writeHead(200, {"Content-Length": bytes.length, "Cache-Control": "no-cache"});
      response.write(bytes.subarray(0, bytes.length >> 1), () => setTimeout(() => response.socket.destroy(), 50));
      return;
    }
    const passed = httpRequest({port: whole.address().port, path: request.url, method: request.method}, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    passed.end();
  });
  servers.push(server);
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return `http://127.0.0.1:${server.address().port}/`;
}

// A page with its script errors and failed requests collected.
async function openPage(url) {
  const tab = await browser.newPage();
  tab.errors = [];
  tab.on("pageerror", (error) => tab.errors.push(String(error)));
  tab.failedRequests = [];
  tab.on("response", (response) => response.status() >= 400 && tab.failedRequests.push(`${response.status()} ${response.url()}`));
  tab.on("console", (message) => process.env.FERROLITH_TEST_VERBOSE && console.log("page:", message.text()));
  await tab.goto(url);
  return tab;
}

// The page folder with one file replaced (null: left out).
function pageWithFile(file, bytes) {
  const folder = mkdtempSync(join(tmpdir(), "ferrolith-page-"));
  for (const name of readdirSync(page))
    if (name !== file) symlinkSync(join(page, name), join(folder, name));
  if (bytes) writeFileSync(join(folder, file), bytes);
  return folder;
}
const pageWithArchive = (bytes) => pageWithFile("Ferrolith.qrs", bytes);

// The archive with the item Name's bytes replaced, stored plain: a 19-byte
// signature and count, then each item's 68-byte header (name length and
// name, size at 48, packed size at 52, compressed flag at 64) and payload.
function archiveWithItem(archive, name, bytes) {
  const parts = [archive.subarray(0, 19)];
  for (let at = 19; at + 68 <= archive.length;) {
    const header = Buffer.from(archive.subarray(at, at + 68));
    const stored = header.readUInt32LE(header[64] ? 52 : 48);
    let payload = archive.subarray(at + 68, at + 68 + stored);
    if (header.toString("latin1", 1, 1 + header[0]) === name) {
      header.writeUInt32LE(bytes.length, 48);
      header.writeUInt32LE(bytes.length, 52);
      header[64] = 0;
      payload = bytes;
    }
    parts.push(header, payload);
    at += 68 + stored;
  }
  return Buffer.concat(parts);
}

// From the settings form, windowed (the headless browser need not grant
// full screen), "Run".
async function runFromForm(tab) {
  await tab.waitForSelector("#setup:not([hidden]) button");
  await tab.$$eval("#setup input[type=checkbox]", (boxes) => { boxes[0].checked = false; });
  await (await tab.$$("#setup button"))[0].click();
}

const showState = (tab) => tab.evaluate(() => JSON.parse(UTF8ToString(Module._ferrolith_show_state())));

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
    // A page cannot choose the display's rate, nor draw out of step with it.
    const modes = await tab.$$eval("#resolution option", (options) => options.map((o) => o.textContent));
    assert.ok(modes.length > 0 && modes.every((mode) => /^\d+x\d+$/.test(mode)), modes.join(", "));
    const vSync = await tab.$$eval("#setup input[type=checkbox]", (boxes) => ({checked: boxes[1].checked,
                                                                              disabled: boxes[1].disabled}));
    assert.deepEqual(vSync, {checked: true, disabled: true});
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
    // The show takes Escape alone: the browser keeps its own keys.
    const taken = await tab.evaluate(() => Object.fromEntries(
        [["KeyR", true], ["KeyF", true], ["KeyL", true], ["KeyP", true], ["KeyS", true], ["F12", false],
         ["Space", false], ["KeyA", false], ["ArrowLeft", false]].map(([code, ctrlKey]) => {
          const key = new KeyboardEvent("keydown", {code, ctrlKey, bubbles: true, cancelable: true});
          document.getElementById("canvas").dispatchEvent(key);
          return [(ctrlKey ? "Ctrl+" : "") + code, key.defaultPrevented];
        })));
    assert.ok(Object.values(taken).every((prevented) => !prevented), JSON.stringify(taken));
    assert.deepEqual(tab.failedRequests, []);  // the favicon among them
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

  // The archive cut in half: its header is whole, the items after the cut
  // are not. Random bytes for the music: nothing of it decodes. A blur
  // shader that glslang's HLSL front end dereferences null on, a trap in
  // WebAssembly: the two shaders compiled after it must still be made.
  const archive = readFileSync(join(page, "Ferrolith.qrs"));
  const TrappingBlur = "float fBlurLevel;\nsampler2D s;\n" +
                       "float4 BlurShader(float2 uv : TEXCOORD0) : COLOR { return uv.xyxy + 2--; }\n";
  for (const [what, serveIt, named, spared] of [
    ["an archive cut in half", () => serve(pageWithArchive(archive.subarray(0, archive.length >> 1))), /Ferrolith\.qrs.*"QzChipTop"/],
    ["undecodable music", () => serve(pageWithFile("Ferrolith.ogg", Buffer.from("OggS, they said, but it is not"))),
     /Ferrolith\.ogg.*Not supported music file/],
    ["a program list whose download breaks off", () => serveCuttingOff(page, "Ferrolith.programs"),
     /"Ferrolith\.programs" could not be loaded: the download (broke off|ended) after .*; the show plays without it/],
    ["a shader the HLSL compiler traps on",
     () => serve(pageWithArchive(archiveWithItem(archive, "pshBlur", Buffer.from(TrappingBlur)))),
     /Ferrolith\.qrs.*"pshBlur": the shader does not compile/, /pshBlurSmoke|pshSinus/],
  ]) {
    test(`with ${what} the show plays and a notice names the file`, {timeout: 240000}, async () => {
      const tab = await openPage(await serveIt());
      await runFromForm(tab);
      await tab.waitForFunction(() => !document.getElementById("canvas").hidden, {timeout: 120000});
      const first = await showState(tab);
      await tab.waitForFunction((frames) => JSON.parse(UTF8ToString(Module._ferrolith_show_state())).frames > frames + 20,
                                {timeout: 120000, polling: 250}, first.frames);
      assert.ok(await tab.$eval("#message", (m) => m.hidden), await tab.$eval("#message", (m) => m.textContent));
      const notice = await tab.$eval("#notice", (n) => (n.hidden ? "" : n.textContent));
      assert.match(notice.replace(/\n/g, " "), named);
      if (spared) assert.doesNotMatch(notice, spared);
      if (process.env.FERROLITH_TEST_SCREENSHOTS)
        await tab.screenshot({path: join(process.env.FERROLITH_TEST_SCREENSHOTS, what.replace(/\W+/g, "-") + ".png")});
      assert.deepEqual(tab.errors, []);
      await tab.close();
    });
  }

  test("an archive whose download breaks off is named in the message", {timeout: 180000}, async () => {
    const tab = await openPage(await serveCuttingOff(page, "Ferrolith.qrs"));
    await runFromForm(tab);
    await tab.waitForSelector("#message:not([hidden])", {timeout: 120000});
    assert.match(await tab.$eval("#message", (m) => m.textContent),
                 /"Ferrolith\.qrs" could not be loaded: the download (broke off|ended) after/);
    assert.deepEqual(tab.errors, []);
    await tab.close();
  });

  for (const query of ["?at=abc", "?at=", "?at=100,,200", "?at=100&size=99999x99999"]) {
    test(`a capture that cannot start (${query}) says so in the title`, {timeout: 180000}, async () => {
      const tab = await openPage((await serve(page)) + query);
      await tab.waitForFunction(() => document.title !== "Ferrolith", {timeout: 120000, polling: 250});
      assert.equal(await tab.title(), "capture failed");
      assert.ok(await tab.$eval("#message", (m) => !m.hidden && m.textContent.length > 0));
      assert.deepEqual(tab.errors, []);
      await tab.close();
    });
  }

  test("opened as a file, the page says how to serve it", {timeout: 60000}, async () => {
    const tab = await openPage("file://" + join(page, "index.html"));
    await tab.waitForSelector("#message:not([hidden])", {timeout: 30000});
    assert.match(await tab.$eval("#message", (m) => m.textContent), /web server/);
    await tab.close();
  });
});
