// AudioSource: one decoder feeding a mixer channel. The mixer pulls signed
// 16-bit interleaved frames at the source's own rate and channel count and
// converts them to the output itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  virtual int Channels() const = 0;    // 1 or more; the mixer plays the first two
  virtual int SampleRate() const = 0;  // frames per second of the decoded data
  // Frames from the first to the last, as far as the data can be decoded.
  virtual uint64_t Frames() const = 0;

  // Decodes up to `frames` frames into `samples` (frames * Channels() values).
  // Returns how many frames were written; 0 means the end of the data.
  virtual size_t Read(int16_t* samples, size_t frames) = 0;

  // Back to the first frame; false when the source cannot seek.
  virtual bool Rewind() = 0;

  // On to frame `frame`, so the next Read starts there; false when the data
  // ends before it. Sources that can seek directly do better than this
  // rewind-and-decode.
  virtual bool Seek(uint64_t frame) {
    if (!Rewind()) return false;
    int16_t scratch[1024];
    const size_t chunk = sizeof scratch / sizeof scratch[0] / static_cast<size_t>(Channels() > 0 ? Channels() : 1);
    for (uint64_t left = frame; left > 0;) {
      const size_t got = Read(scratch, static_cast<size_t>(left < chunk ? left : chunk));
      if (got == 0) return false;
      left -= got;
    }
    return true;
  }
};

}  // namespace audio
