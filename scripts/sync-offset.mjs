// sync-offset.mjs: where a stretch of recorded sound lies in the music, by
// cross-correlation, and the offset between what is heard and the picture
// that follows from it. Pure functions, shared by scripts/check-sync.mjs
// (native and page) and its test; `locate` also runs inside the page, so it
// uses nothing outside its own body.

// The music frame at which `snippet` (mono floats) starts, searched within
// `radius` frames of `expected`: a coarse pass on frames averaged in groups
// of 8, then every frame around its best. {at, correlation} with the
// normalised correlation at the best frame (1: the same sound); at -1 when
// the search range holds no music.
export function locate(snippet, music, expected, radius) {
  const Group = 8;
  const shrink = (samples) => {
    const out = new Float32Array(Math.floor(samples.length / Group));
    for (let i = 0; i < out.length; ++i) {
      let sum = 0;
      for (let k = 0; k < Group; ++k) sum += samples[i * Group + k];
      out[i] = sum / Group;
    }
    return out;
  };
  const correlation = (a, b, at) => {
    let ab = 0, aa = 0, bb = 0;
    for (let i = 0; i < a.length; ++i) {
      const x = a[i], y = b[at + i];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / Math.sqrt(aa * bb) : 0;
  };
  const best = (a, b, from, to) => {
    let found = {at: -1, correlation: -Infinity};
    for (let at = Math.max(0, from); at <= Math.min(to, b.length - a.length); ++at) {
      const c = correlation(a, b, at);
      if (c > found.correlation) found = {at, correlation: c};
    }
    return found;
  };
  const coarse = best(shrink(snippet), shrink(music), Math.floor((expected - radius) / Group),
                      Math.ceil((expected + radius) / Group));
  if (coarse.at < 0) return coarse;
  return best(snippet, music, coarse.at * Group - 2 * Group, coarse.at * Group + 2 * Group);
}

// A 16-bit PCM WAV file as {rate, mono}: the channels averaged.
export function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 12, channels = 0, rate = 0;
  while (at + 8 <= view.byteLength) {
    const id = String.fromCharCode(...bytes.subarray(at, at + 4));
    const size = view.getUint32(at + 4, true);
    if (id === "fmt ") {
      channels = view.getUint16(at + 10, true);
      rate = view.getUint32(at + 12, true);
      if (view.getUint16(at + 22, true) !== 16) throw new Error("not a 16-bit WAV file");
    } else if (id === "data") {
      return {rate, mono: monoOfS16(bytes.subarray(at + 8, at + 8 + size), channels)};
    }
    at += 8 + size + (size & 1);
  }
  throw new Error("no sound in the WAV file");
}

// Interleaved 16-bit little-endian samples as mono floats.
export function monoOfS16(bytes, channels) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const frames = Math.floor(bytes.byteLength / (2 * channels));
  const mono = new Float32Array(frames);
  for (let f = 0; f < frames; ++f) {
    let sum = 0;
    for (let c = 0; c < channels; ++c) sum += view.getInt16((f * channels + c) * 2, true);
    mono[f] = sum / (channels * 32768);
  }
  return mono;
}

// The wall time (ms) at which recorded frame 0 was heard, from the arrival
// times of the recording's pieces ({at: wall ms, frames: frames recorded
// once it had arrived}): a piece arrives at the earliest when its last
// frame has been heard, so the least delayed piece tells.
export function recordingStart(pieces, rate) {
  return Math.min(...pieces.map((piece) => piece.at - (piece.frames / rate) * 1000));
}

// The wall time (ms) at which demo time 0 was shown, from sightings of the
// picture ({at: wall ms, time: demo ms}) each made at or after the frame's
// showing, of a frame at or after the demo time named: the earliest tells.
export function pictureStart(sightings) {
  return Math.min(...sightings.map((sighting) => sighting.at - sighting.time));
}

// The median of some numbers.
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
