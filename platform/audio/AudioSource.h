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

  // Decodes up to `frames` frames into `samples` (frames * Channels() values).
  // Returns how many frames were written; 0 means the end of the data.
  virtual size_t Read(int16_t* samples, size_t frames) = 0;

  // Back to the first frame; false when the source cannot seek.
  virtual bool Rewind() = 0;
};

}  // namespace audio
