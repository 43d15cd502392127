// page.js: the page around the show. It shows the settings form the program
// describes (the desktop dialog's own controls and texts), fetches the
// show's files with a progress bar, starts the show on "Run" and shows any
// failure as a message on the page. With ?at=T1,T2,...&size=WxH it captures
// those frames instead, offers each as a PNG download, and sets the title to
// "frames ready" when done.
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
  if (document.fullscreenElement) document.exitFullscreen();
}

const Module = window.Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  showMessage: showMessage,
  onRuntimeInitialized: () => (captureRequest() ? startCapture(captureRequest()) : showSetupForm()),
  onAbort: (what) => showMessage("Error", "The show stopped: " + what),
};

window.addEventListener("error", (event) => showMessage("Error", String(event.message)));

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
  }, (error) => failStart(error.message));
}

// The show's own full-screen button: a browser grants full screen only in
// a click. The keys go back to the canvas, whose Escape ends the show.
$("fullscreen").addEventListener("click", () => {
  $("canvas").requestFullscreen().catch((error) => console.warn("no full screen: " + error));
  $("canvas").focus();
});

function failStart(text) {
  showOnly(null);
  showMessage("Error", text);
}

// The show keeps state from its first frame on, as a program does from its
// start: the next one starts with the page afresh.
Module.onShowEnded = () => location.reload();

// ---------------------------------------------------------------- files

// Every file fetched beside the page into the program's file system, with
// one progress bar over all of them. A required file that cannot be had
// rejects with a message naming it.
async function fetchShowFiles(files) {
  showOnly("loading");
  const bar = $("loading-bar");
  const responses = await Promise.all(files.map(async (file) => {
    let response;
    try {
      response = await fetch(file.name);
    } catch (error) {
      response = {ok: false, statusText: String(error)};
    }
    if (!response.ok && file.required)
      throw new Error(`"${file.name}" is missing beside the page (${response.status || ""} ${response.statusText}).`.replace("( ", "("));
    return response.ok ? response : null;
  }));
  const total = responses.reduce((sum, r) => sum + (r ? Number(r.headers.get("Content-Length")) || 0 : 0), 0);
  let received = 0;
  await Promise.all(responses.map(async (response, index) => {
    if (!response) return;
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      $("loading-what").textContent = "Loading " + files[index].name;
      if (total > 0) bar.value = Math.min(received / total, 1);
    }
    const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    chunks.reduce((at, chunk) => (bytes.set(chunk, at), at + chunk.length), 0);
    Module.FS.writeFile("/" + files[index].name, bytes);
  }));
}

// ---------------------------------------------------------------- capture

function captureRequest() {
  const query = new URLSearchParams(location.search);
  if (!query.has("at")) return null;
  const times = query.get("at").split(",").map(Number);
  const size = (query.get("size") || "800x600").split("x").map(Number);
  return {times, width: size[0], height: size[1]};
}

function startCapture({times, width, height}) {
  if (times.some((t) => !Number.isInteger(t) || t < 0) || !(width > 0 && height > 0)) {
    failStart("?at= takes demo times in ms separated by commas, ?size= WIDTHxHEIGHT");
    return;
  }
  fetchShowFiles(ShowFiles.filter((file) => file.name !== "Ferrolith.ogg")).then(() => {
    showOnly("canvas");
    $("frames").hidden = false;
    const list = Module._malloc(times.length * 4);
    Module.HEAPU32.set(times, list >> 2);
    const failure = Module._ferrolith_start_capture(list, times.length, width, height);
    Module._free(list);
    if (failure) failStart(Module.UTF8ToString(failure));
  }, (error) => failStart(error.message));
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
    showMessage("Error", error);
    document.title = "capture failed";
    return;
  }
  document.title = "frames ready";
};
})();
