// sync-offset-test.mjs: the measuring of scripts/check-sync on sounds and
// timings made up here, where the right answer is known:
//   node --test tests/sync/sync-offset-test.mjs
import assert from "node:assert/strict";
import {test} from "node:test";

import {locate, monoOfS16, pictureStart, readWav, recordingStart} from "../../scripts/sync-offset.mjs";

// Beats of noise bursts with a falling tone, one every `beat` frames, the
// kind of music whose repeats make a lazy search land a beat off.
function music(frames, beat) {
  let seed = 1;
  const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32) * 2 - 1;
  const out = new Float32Array(frames);
  for (let i = 0; i < frames; ++i) {
    const inBeat = i % beat;
    out[i] = Math.exp(-inBeat / 800) * (0.5 * noise() + 0.5 * Math.sin(inBeat * (0.2 - inBeat / 2e5)));
  }
  return out;
}

test("a recorded stretch is found at its own frame, not a beat away, and silence nowhere", () => {
  const rate = 44100, beat = Math.round(rate * 0.428);
  const track = music(rate * 8, beat);
  for (const at of [0, 12345, 3 * beat + 7, rate * 6]) {
    const snippet = track.slice(at, at + rate / 2).map((x) => 0.7 * x);  // quieter, as a monitor may be
    for (const expected of [at, at + rate, at - rate / 3]) {
      const found = locate(snippet, track, expected, 2 * rate);
      assert.equal(found.at, at, `at ${at}, expected ${expected}`);
      assert.ok(found.correlation > 0.999, String(found.correlation));
    }
  }
  assert.equal(locate(new Float32Array(rate / 2), track, rate, rate).correlation, 0);
  assert.equal(locate(track.slice(0, 4096), track, 20 * rate, rate).at, -1, "a range outside the music");
});

test("16-bit WAV sound becomes mono floats at its rate", () => {
  const frames = [[16384, -16384], [32767, 32767], [-32768, 0]];
  const data = new Uint8Array(frames.length * 4);
  const view = new DataView(data.buffer);
  frames.flat().forEach((sample, i) => view.setInt16(i * 2, sample, true));
  const header = new Uint8Array(44);
  const head = new DataView(header.buffer);
  const text = (at, word) => [...word].forEach((c, i) => { header[at + i] = c.charCodeAt(0); });
  text(0, "RIFF");
  head.setUint32(4, 36 + data.length, true);
  text(8, "WAVE");
  text(12, "fmt ");
  head.setUint32(16, 16, true);
  head.setUint16(20, 1, true);
  head.setUint16(22, 2, true);
  head.setUint32(24, 48000, true);
  head.setUint32(28, 48000 * 4, true);
  head.setUint16(32, 4, true);
  head.setUint16(34, 16, true);
  text(36, "data");
  head.setUint32(40, data.length, true);
  const wav = readWav(new Uint8Array([...header, ...data]));
  assert.equal(wav.rate, 48000);
  assert.deepEqual([...wav.mono], [0, 32767 / 32768, -0.5]);
  assert.deepEqual([...monoOfS16(data, 1)].slice(0, 2), [0.5, -0.5]);
});

test("the least delayed arrival and sighting tell when sound and picture started", () => {
  // Pieces of 441 frames heard from 1000 ms on, each arriving 2 to 30 ms late.
  const delays = [12, 2, 30, 7, 19];
  const pieces = delays.map((delay, i) => ({at: 1000 + (i + 1) * 10 + delay, frames: (i + 1) * 441}));
  assert.equal(recordingStart(pieces, 44100), 1002);
  // Frames shown from 500 ms on at 500 + demo time, each named in tenths and
  // sighted 0 to 9 ms late; the first frame past a tenth is what changes it.
  const sightings = [{at: 500 + 1307 + 4, time: 1300}, {at: 500 + 1400 + 1, time: 1400},
                     {at: 500 + 1512 + 0, time: 1500}, {at: 500 + 1603 + 9, time: 1600}];
  assert.equal(pictureStart(sightings), 501);
});
