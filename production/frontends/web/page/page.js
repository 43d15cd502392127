// page.js: the page around the show. It shows the settings form the program
// describes (the desktop dialog's own controls and texts), fetches the
// show's files with a progress bar, starts the show on "Run" and shows any
// failure as a message on the page; what the show can play without (an
// optional file that did not arrive, a damaged item) is a notice beside it
// that stops nothing. With ?at=T1,T2,...&size=WxH it captures those frames
// instead, offers each as a PNG download, and sets the title to "frames
// ready" when done ("capture failed" when it cannot be done).
"use strict";

// Everything in a scope of its own: the program's script (ferrolith.js)
// puts its own names (run, quit, ...) into the page's global scope.
(() => {
const ShowFiles = [
  {name: "Ferrolith.qrs", required: true},
  {name: "Ferrolith.ogg", required: true},
  // The desktop show carries on without its program list, compiling each
  // program on first use; so does the page.
  {name: "Ferrolith.programs", required: false},
];

const $ = (id) => document.getElementById(id);

// One of the form, the progress bar and the canvas; a message shows beside it.
function showOnly(id) {
  for (const part of ["setup", "loading", "canvas"]) $(part).hidden = part !== id;
  $("fullscreen").hidden = true;
}

function showMessage(caption, text) {
  $("message-caption").textContent = caption;
  $("message-text").textContent = text;
  $("message").hidden = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}

// One line more in the notice beside the show, which plays on.
function showNotice(text) {
  const line = document.createElement("li");
  line.textContent = text;
  $("notice-lines").append(line);
  $("notice").hidden = false;
}

const capturing = new URLSearchParams(location.search).has("at");

const Module = window.Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  showMessage: showMessage,
  showNotice: showNotice,
  onRuntimeInitialized: () => (capturing ? startCapture() : showSetupForm()),
  onAbort: (what) => (capturing ? failCapture : failStart)("The show stopped: " + what),
};

const reason = (error) => String(error && error.message ? error.message : error);
// A page opened from the disk may fetch nothing, not even its own program:
// whatever fails after that fails for that reason, which the message says.
const fromDisk = location.protocol === "file:";
const showFailure = (text) => fromDisk || showMessage("Error", text);
window.addEventListener("error", (event) => showFailure(String(event.message)));
window.addEventListener("unhandledrejection", (event) => showFailure(reason(event.reason)));
if (fromDisk) {
  Module.onAbort = () => {};
  showMessage("Error", "This page was opened as a file, and a browser lets a page read its program and the " +
                       "show's files only from a web server. Serve this folder (./scripts/web does, or " +
                       "python3 -m http.server in it) and open the address it prints.");
}

// ---------------------------------------------------------------- settings

// "&Run" -> "Run" with its mnemonic letter underlined and as access key.
function captionWithMnemonic(element, caption) {
  const at = caption.search(/&[^&]/);
  const plain = (text) => document.createTextNode(text.replace(/&&/g, "&"));
  if (at < 0) {
    element.append(plain(caption));
    return;
  }
  const letter = document.createElement("u");
  letter.textContent = caption[at + 1];
  element.append(plain(caption.slice(0, at)), letter, plain(caption.slice(at + 2)));
  element.accessKey = caption[at + 1].toLowerCase();
}

function place(element, [left, top, width, height]) {
  element.classList.add("control");
  Object.assign(element.style, {left: left + "px", top: top + "px", width: width + "px", height: height + "px"});
  return element;
}

function showSetupForm() {
  const form = JSON.parse(Module.UTF8ToString(Module._ferrolith_setup_form()));
  const setup = $("setup");
  setup.replaceChildren();
  const title = document.createElement("div");
  title.className = "title";
  title.textContent = form.caption;
  const client = document.createElement("div");
  client.className = "client";
  Object.assign(client.style, {width: form.width + "px", height: form.height + "px"});
  setup.append(title, client);

  const logo = place(document.createElement("img"), form.logo.bounds);
  logo.alt = form.caption;
  logo.src = URL.createObjectURL(new Blob([Module.HEAPU8.slice(form.logo.address, form.logo.address + form.logo.length)],
                                          {type: "image/jpeg"}));
  const label = place(document.createElement("label"), form.label.bounds);
  label.textContent = form.label.caption;
  const resolution = place(document.createElement("select"), form.resolution.bounds);
  resolution.id = "resolution";
  label.htmlFor = "resolution";
  form.resolution.items.forEach((item, index) => resolution.add(new Option(item, index, false, index === form.resolution.selected)));
  client.append(logo, label, resolution);

  const boxes = form.checkBoxes.map((box) => {
    const row = place(document.createElement("label"), box.bounds);
    const input = document.createElement("input");
    input.type = "checkbox";
    input.checked = box.checked;
    input.disabled = !box.enabled;
    row.title = box.hint;
    row.hidden = !box.visible;
    row.append(input, box.caption);
    client.append(row);
    return input;
  });
  for (const button of form.buttons) {
    const element = place(document.createElement("button"), button.bounds);
    element.type = "button";
    captionWithMnemonic(element, button.caption);
    element.addEventListener("click", () => (button.run ? run(resolution.selectedIndex, boxes) : quit()));
    client.append(element);
  }
  showOnly("setup");
}

function quit() {
  showOnly(null);
  showMessage(document.title, "Quit. Reload the page to see the show.");
}

// Called in the click: browsers allow sound and full screen only there.
function run(selected, [fullScreen, vSync, postProcess]) {
  try {
    Module.audioContext = new AudioContext();
  } catch (error) {
    console.warn("no sound: " + error);
  }
  Module._ferrolith_choose_settings(selected, fullScreen.checked, vSync.checked, postProcess.checked);
  const canvas = $("canvas");
  if (fullScreen.checked && canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
  fetchShowFiles(ShowFiles).then(() => {
    showOnly("canvas");
    canvas.focus();
    const failure = Module._ferrolith_start_show();
    if (failure) failStart(Module.UTF8ToString(failure));
    else $("fullscreen").hidden = !canvas.requestFullscreen;
  }).catch((error) => failStart(reason(error)));
}

// The show's own full-screen button: a browser grants full screen only in
// a click. The keys go back to the canvas, whose Escape ends the show.
$("fullscreen").addEventListener("click", () => {
  $("canvas").requestFullscreen().catch((error) => console.warn("no full screen: " + error));
  $("canvas").focus();
});

// The notice goes once read; the show never needed it.
$("notice-close").addEventListener("click", () => {
  $("notice").hidden = true;
  $("canvas").focus();
});

function failStart(text) {
  showOnly(null);
  showMessage("Error", text);
  // Nothing will play: the sound device goes back to the browser.
  if (Module.audioContext) Module.audioContext.close().catch(() => {});
  Module.audioContext = null;
}

// The show keeps state from its first frame on, as a program does from its
// start: the next one starts with the page afresh.
Module.onShowEnded = () => location.reload();

// ---------------------------------------------------------------- files

// Every file fetched beside the page into the program's file system, with
// one progress bar over all of them. A required file that cannot be had
// whole rejects with a message naming it and what happened; an optional
// one is left out and named in the notice.
async function fetchShowFiles(files) {
  showOnly("loading");
  const bar = $("loading-bar");
  const sizes = files.map(() => 0);
  const received = files.map(() => 0);
  const progress = () => {
    const total = sizes.reduce((sum, size) => sum + size, 0);
    if (total > 0) bar.value = Math.min(received.reduce((sum, got) => sum + got, 0) / total, 1);
  };
  // Each failure says what became of the file, after its name.
  const failed = (what) => new Error("could not be loaded: " + what);
  const fetchOne = async (file, index) => {
    let response;
    try {
      response = await fetch(file.name);
    } catch (error) {
      throw failed(`the server could not be reached (${reason(error)})`);
    }
    if (response.status === 404) throw new Error("is missing beside the page (404 Not Found)");
    if (!response.ok) throw failed(`the server answered ${response.status} ${response.statusText}`.trim());
    sizes[index] = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        throw failed(`the download broke off after ${received[index]} of ${sizes[index] || "?"} bytes (${reason(error)})`);
      }
      if (part.done) break;
      chunks.push(part.value);
      received[index] += part.value.length;
      $("loading-what").textContent = "Loading " + file.name;
      progress();
    }
    if (sizes[index] && received[index] !== sizes[index])
      throw failed(`the download ended after ${received[index]} of its ${sizes[index]} bytes`);
    const bytes = new Uint8Array(received[index]);
    chunks.reduce((at, chunk) => (bytes.set(chunk, at), at + chunk.length), 0);
    return bytes;
  };
  const results = await Promise.all(files.map((file, index) => fetchOne(file, index).then(
    (bytes) => ({file, bytes}),
    (error) => {
      if (file.required) throw new Error(`"${file.name}" ${error.message}.`);
      showNotice(`"${file.name}" ${error.message}; the show plays without it.`);
      return null;
    })));
  for (const result of results) if (result) Module.FS.writeFile("/" + result.file.name, result.bytes);
}

// ---------------------------------------------------------------- capture

// {times, width, height} from ?at=T1,T2,...&size=WxH, or null when they
// are not demo times in ms and a size.
function captureRequest() {
  const query = new URLSearchParams(location.search);
  const pieces = query.get("at").split(",");
  const size = (query.get("size") || "800x600").match(/^(\d+)x(\d+)$/);
  if (!pieces.every((piece) => /^\d+$/.test(piece)) || !size) return null;
  const [width, height] = [Number(size[1]), Number(size[2])];
  return width > 0 && height > 0 ? {times: pieces.map(Number), width, height} : null;
}

// Whatever waits for the frames watches the title.
function failCapture(text) {
  failStart(text);
  document.title = "capture failed";
}

function startCapture() {
  const request = captureRequest();
  if (!request) {
    failCapture("?at= takes demo times in ms separated by commas, ?size= WIDTHxHEIGHT");
    return;
  }
  const {times, width, height} = request;
  fetchShowFiles(ShowFiles.filter((file) => file.name !== "Ferrolith.ogg")).then(() => {
    showOnly("canvas");
    $("frames").hidden = false;
    const list = Module._malloc(times.length * 4);
    Module.HEAPU32.set(times, list >> 2);
    const failure = Module._ferrolith_start_capture(list, times.length, width, height);
    Module._free(list);
    if (failure) failCapture(Module.UTF8ToString(failure));
  }).catch((error) => failCapture(reason(error)));
}

// A8R8G8B8 words, top row first, as the desktop's capture writes them.
Module.onCapturedFrame = (time, words, width, height) => {
  const picture = new ImageData(width, height);
  for (let i = 0; i < words.length; ++i) {
    const word = words[i];
    picture.data.set([(word >>> 16) & 255, (word >>> 8) & 255, word & 255, 255], i * 4);
  }
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.getContext("2d").putImageData(picture, 0, 0);
  const link = document.createElement("a");
  link.download = String(time).padStart(7, "0") + ".png";
  link.textContent = link.download;
  link.href = canvas.toDataURL("image/png");
  link.dataset.time = time;
  $("frames").append(link);
};

Module.onCaptureDone = (error) => {
  if (error) {
    failCapture(error);
    return;
  }
  document.title = "frames ready";
};
})();
