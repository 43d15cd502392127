// check-sync.mjs: how far the music heard runs ahead of the picture shown,
// in ms (negative: behind), measured from the sound itself. Run through
// scripts/check-sync, which provides the display and the sound server.
//   native: the live show plays on the sound server; the server's monitor
//     is recorded, each piece timed on arrival, and located in the music by
//     cross-correlation; the picture's demo time is read from the window
//     title (--dev shows it in tenths) as each change arrives.
//   page: the page plays in headless Chromium with an analyser tapping
//     what the page sends to its output; in an animation callback, after
//     the show's, the analyser's last samples are located in the music and
//     compared with the demo time of the frame just drawn, less the output
//     latency the context reports (what is heard trails the analyser by it).
//     Runs: "plain", "suspended" (the context suspended for 5 s and resumed
//     mid-show), "hidden" (another tab in front for 5 s), "late" (the
//     browser holds the context back for the first 5 s of the show).
// Options: native|page, --build DIR (native), --web-build DIR (page),
// --seconds N (native, of show per run), --runs LIST (page) or --runs N
// (native), --limit MS (the largest offset that passes; natively at least
// the time between two frames).
import {spawn, execFileSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync} from "node:fs";
import {createRequire} from "node:module";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";

import {serveFolder} from "./serve.mjs";
import {locate, median, monoOfS16, pictureStart, readWav, recordingStart} from "./sync-offset.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const Rate = 44100;
const SearchSeconds = 6;       // how far from the picture the music is looked for
const SnippetSeconds = 0.5;    // of recorded sound located at once (native)
const BlockMs = 2000;          // of show per native measurement
const HoldMs = 5000;           // of suspension and of late start (page)

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const now = () => performance.now();

function parseArguments(list) {
  const options = {mode: list[0], build: join(root, "build"), webBuild: join(root, "build-web"), seconds: 8,
                   runs: null, limit: 20};
  for (let i = 1; i < list.length; i += 2) {
    const [name, value] = [list[i], list[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === "--build") options.build = resolve(value);
    else if (name === "--web-build") options.webBuild = resolve(value);
    else if (name === "--seconds") options.seconds = Number(value);
    else if (name === "--runs") options.runs = value;
    else if (name === "--limit") options.limit = Number(value);
    else throw new Error(`unknown option ${name}`);
  }
  if (!["native", "page"].includes(options.mode)) throw new Error("first argument: native or page");
  return options;
}

// The show's music, decoded by the show's own capture (the same decoder as
// its player), up to demo time Ms.
function musicUntil(build, ms) {
  const folder = mkdtempSync(join(tmpdir(), "ferrolith-sync-"));
  try {
    execFileSync(join(build, "ferrolith"), ["--capture", folder, "--at", String(ms), "--size", "64x48"],
                 {env: {...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy"}, stdio: "ignore"});
    return readWav(readFileSync(join(folder, "music.wav")));
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// ------------------------------------------------------------------ native

function onLines(stream, handle) {
  let rest = "";
  stream.on("data", (chunk) => {
    const at = now();
    const lines = (rest + chunk).split("\n");
    rest = lines.pop();
    for (const line of lines) handle(line, at);
  });
}

// The X server's window tree, or "" when a window went away while xwininfo
// walked it (the warm-up helper's window comes and goes at the start).
function windowTree() {
  try {
    return execFileSync("xwininfo", ["-root", "-tree"], {encoding: "utf8", stdio: ["ignore", "pipe", "ignore"]});
  } catch {
    return "";
  }
}

async function windowOfShow(show) {
  for (let tries = 0; tries < 1200 && show.exitCode === null; ++tries) {
    const found = windowTree().match(/^\s*(0x[0-9a-f]+) "Ferrolith {2}\d+:\d\d\.\d {2}scene/m);
    if (found) return found[1];
    await sleep(50);
  }
  throw new Error("the show's window did not appear");
}

// One live show of `seconds`: the pieces of the monitor's recording with
// their arrival, and the title's demo times as they changed.
async function recordNativeShow(build, seconds) {
  const pieces = [], chunks = [], sightings = [];
  let frames = 0;
  const recorder = spawn("parec", ["--raw", "--format=s16le", `--rate=${Rate}`, "--channels=2", "--latency-msec=5",
                                   "-d", "@DEFAULT_MONITOR@"], {stdio: ["ignore", "pipe", "inherit"]});
  recorder.stdout.on("data", (chunk) => {
    const at = now();
    chunks.push(chunk);
    frames += chunk.length / 4;
    pieces.push({at, frames});
  });
  await sleep(500);  // the recorder settles before the show starts
  const show = spawn(join(build, "ferrolith"), ["DEBUG", "--dev"],
                     {env: {...process.env, SDL_AUDIODRIVER: "pulseaudio", SDL_VIDEODRIVER: "x11"},
                      stdio: ["ignore", "ignore", "pipe"]});
  let errors = "";
  show.stderr.on("data", (text) => { errors += text; });
  const spy = spawn("xprop", ["-spy", "-id", await windowOfShow(show), "WM_NAME"], {stdio: ["ignore", "pipe", "ignore"]});
  onLines(spy.stdout, (line, at) => {
    const found = line.match(/"Ferrolith {2}(\d+):(\d\d)\.(\d) {2}scene/);
    if (found) sightings.push({at, time: (Number(found[1]) * 60 + Number(found[2])) * 1000 + Number(found[3]) * 100});
  });
  while (show.exitCode === null && !(sightings.length && sightings.at(-1).time >= seconds * 1000)) await sleep(50);
  const ended = show.exitCode;
  show.kill("SIGTERM");
  spy.kill();
  await sleep(300);
  recorder.kill();
  await new Promise((done) => (show.exitCode !== null ? done() : show.on("exit", done)));
  if (ended !== null) throw new Error(`the show ended early (${ended}): ${errors}`);
  return {pieces, sound: monoOfS16(Buffer.concat(chunks), 2), sightings};
}

// Offsets of one native show, one per block of demo time after the first,
// and about how far apart its frames were: a title changes with the first
// frame past a tenth, so its sightings come half a frame late on average.
function nativeOffsets(show, music) {
  const heardStart = recordingStart(show.pieces, Rate);
  const offsets = [], correlations = [], frameGaps = [];
  const last = show.sightings.at(-1).time;
  for (let from = BlockMs; from + BlockMs <= last + 100; from += BlockMs) {
    const block = show.sightings.filter((s) => s.time >= from && s.time < from + BlockMs);
    if (block.length < 3) continue;
    const shownStart = pictureStart(block);
    frameGaps.push(2 * (block.reduce((sum, s) => sum + s.at - s.time, 0) / block.length - shownStart));
    // The recording's frames heard at the middle of the block.
    const middle = shownStart + from + BlockMs / 2;
    const first = Math.round(((middle - heardStart) / 1000) * Rate);
    const snippet = show.sound.subarray(first, first + SnippetSeconds * Rate);
    const expected = Math.round(((middle - shownStart) / 1000) * Rate);
    const found = locate(snippet, music.mono, expected, SearchSeconds * Rate);
    if (found.at < 0) continue;
    offsets.push(((found.at - expected) / Rate) * 1000);
    correlations.push(found.correlation);
  }
  return {offsets, correlations, frameMs: median(frameGaps)};
}

async function measureNative(options) {
  const runs = Number(options.runs || 1);
  const music = musicUntil(options.build, (options.seconds + SearchSeconds + 2) * 1000);
  const results = [];
  for (let run = 1; run <= runs; ++run) {
    const show = await recordNativeShow(options.build, options.seconds);
    const {offsets, correlations, frameMs} = nativeOffsets(show, music);
    if (!offsets.length) throw new Error("no stretch of the show could be measured");
    // Within a frame is as close as frames can be, however slowly they come.
    results.push({offset: report(`native run ${run}`, offsets, correlations, `, frames about ${frameMs.toFixed(0)} ms apart`),
                  allowed: Math.max(options.limit, frameMs)});
  }
  return results;
}

// -------------------------------------------------------------------- page

const ChromiumArguments = ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                           "--autoplay-policy=no-user-gesture-required", "--window-size=1000,800"];

// Runs in the page before its own script: an analyser on everything sent
// to a context's output, and with `hold` a context the browser keeps
// suspended until window.releaseSound() is called.
function tapPageSound(hold) {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const context = this.context;
    if (target === context.destination && !context.syncTap) {
      const tap = context.createAnalyser();
      tap.fftSize = 32768;
      const mute = context.createGain();
      mute.gain.value = 0;
      connect.call(tap, mute);
      connect.call(mute, context.destination);
      context.syncTap = tap;
    }
    if (target === context.destination) connect.call(this, context.syncTap);
    return connect.call(this, target, ...rest);
  };
  if (!hold) return;
  const Original = window.AudioContext;
  window.AudioContext = function (...args) {
    const context = new Original(...args);
    const resume = context.resume.bind(context);
    context.suspend();
    context.resume = () => Promise.resolve();
    window.releaseSound = () => { context.resume = resume; return resume(); };
    return context;
  };
}

// In the page: `count` readings, each in an animation callback after the
// show's, each located in the music. Each: {time, heard, latency,
// correlation}.
async function readPageSync(locateSource, count, spacingMs) {
  const locate = eval(`(${locateSource})`);
  const context = Module.audioContext;
  const decoder = new OfflineAudioContext(1, 1, context.sampleRate);
  const decoded = await decoder.decodeAudioData(await (await fetch("Ferrolith.ogg")).arrayBuffer());
  const music = new Float32Array(decoded.length);
  for (let c = 0; c < decoded.numberOfChannels; ++c) {
    const plane = decoded.getChannelData(c);
    for (let i = 0; i < music.length; ++i) music[i] += plane[i] / decoded.numberOfChannels;
  }
  const rate = context.sampleRate, readings = [];
  for (let i = 0; i < count; ++i) {
    await new Promise((done) => setTimeout(done, spacingMs));
    await new Promise((done) => requestAnimationFrame(done));
    const time = JSON.parse(UTF8ToString(Module._ferrolith_show_state())).time;
    const samples = new Float32Array(context.syncTap.fftSize);
    context.syncTap.getFloatTimeDomainData(samples);
    const latency = (context.baseLatency || 0) + (context.outputLatency || 0);
    const expected = Math.round((time / 1000) * rate) - samples.length;
    const found = locate(samples, music, expected, 6 * rate);
    if (found.at < 0) continue;
    readings.push({time, heard: ((found.at + samples.length) / rate - latency) * 1000, latency: latency * 1000,
                   correlation: found.correlation});
  }
  return readings;
}

async function measurePageRun(browser, url, kind) {
  const tab = await browser.newPage();
  const errors = [];
  tab.on("pageerror", (error) => errors.push(String(error)));
  await tab.evaluateOnNewDocument(tapPageSound, kind === "late");
  await tab.goto(url);
  await tab.waitForSelector("#setup:not([hidden]) button");
  await tab.$$eval("#setup input[type=checkbox]", (boxes) => { boxes[0].checked = false; });
  const [run] = await tab.$$("#setup button");
  await run.click();
  const showTime = () => tab.evaluate(() => JSON.parse(UTF8ToString(Module._ferrolith_show_state())).time);
  await tab.waitForFunction(() => !document.getElementById("canvas").hidden, {timeout: 180000});
  await tab.waitForFunction(() => JSON.parse(UTF8ToString(Module._ferrolith_show_state())).frames > 0,
                            {timeout: 180000, polling: 100});
  if (kind === "late") {
    await sleep(HoldMs);
    await tab.evaluate(() => window.releaseSound());
  } else if (kind === "suspended") {
    while ((await showTime()) < 2000) await sleep(100);
    await tab.evaluate(() => Module.audioContext.suspend());
    await sleep(HoldMs);
    await tab.evaluate(() => Module.audioContext.resume());
  } else if (kind === "hidden") {
    while ((await showTime()) < 2000) await sleep(100);
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await tab.evaluate(() => document.visibilityState);
    await sleep(HoldMs);
    await other.close();
    await tab.bringToFront();
    if (hidden !== "hidden") throw new Error(`hidden: the page stayed ${hidden}`);
  }
  await sleep(1000);
  const readings = await tab.evaluate(readPageSync, locate.toString(), 6, 300);
  await tab.close();
  if (errors.length) throw new Error(`script errors in the page: ${errors.join("; ")}`);
  if (!readings.length) throw new Error(`${kind}: no reading located the page's sound in the music`);
  const offsets = readings.map((r) => r.heard - r.time);
  const latency = median(readings.map((r) => r.latency));
  return report(`page run "${kind}"`, offsets, readings.map((r) => r.correlation),
                `, reported output latency ${latency.toFixed(1)} ms`);
}

async function measurePage(options) {
  const kinds = (options.runs || "plain,plain,plain,suspended,hidden,late").split(",");
  const puppeteer = createRequire(join(root, "build-deps/web/npm/"))("puppeteer-core");
  const server = await serveFolder(join(options.webBuild, "page"));
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                          args: ChromiumArguments, protocolTimeout: 600000});
  try {
    const results = [];
    const url = `http://127.0.0.1:${server.address().port}/`;
    for (const kind of kinds) results.push({offset: await measurePageRun(browser, url, kind), allowed: options.limit});
    return results;
  } finally {
    await browser.close();
    server.close();
  }
}

// ------------------------------------------------------------------ report

function report(name, offsets, correlations, extra = "") {
  const middle = median(offsets);
  const low = Math.min(...offsets), high = Math.max(...offsets);
  console.log(`check-sync: ${name}: music heard ${middle.toFixed(1)} ms ahead of the picture (${offsets.length} ` +
              `readings, ${low.toFixed(1)} to ${high.toFixed(1)}; correlation at least ` +
              `${Math.min(...correlations).toFixed(3)}${extra})`);
  return middle;
}

const options = parseArguments(process.argv.slice(2));
try {
  const results = await (options.mode === "native" ? measureNative(options) : measurePage(options));
  const beyond = results.find((result) => Math.abs(result.offset) > result.allowed);
  if (beyond) {
    console.error(`check-sync: an offset of ${beyond.offset.toFixed(1)} ms is more than the ` +
                  `${beyond.allowed.toFixed(0)} ms allowed`);
    process.exit(1);
  }
} catch (error) {
  console.error(`check-sync: ${error.message}`);
  process.exit(1);
}
