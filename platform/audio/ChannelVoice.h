// ChannelVoice: the playback cursor of one mixer channel. Pulls frames from
// its source, resamples them linearly to the output rate, loops or stops at
// the end, and counts its position in bytes of decoded source data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AudioSource.h"

namespace audio {

class ChannelVoice {
 public:
  ChannelVoice(std::unique_ptr<AudioSource> source, int outputRate, bool loop);

  // Starts playing. From the first frame when restart is set or the voice
  // ran off the end of its data; otherwise from where it stands.
  void Start(bool restart);
  // Stops where it stands; Start(false) goes on from there.
  void Pause();
  // Moves the cursor to the frame at byte `bytes` of the decoded data; the
  // mixing thread seeks the source before its next frames.
  void SeekBytes(uint64_t bytes);

  // Frames played since the start of the data (or of the current loop pass),
  // times the bytes of one decoded 16-bit frame of the source.
  uint64_t PositionBytes() const;
  // Decoded bytes per second of the source: rate x channels x 2.
  uint64_t BytesPerSecond() const;
  uint64_t LengthBytes() const;

  // Adds `frames` stereo output frames, scaled by gain, onto `stereo`.
  // The decoding happens here, on the mixing thread.
  void MixInto(float* stereo, size_t frames, float gain);

 private:
  struct Frame {
    float left = 0.0f;
    float right = 0.0f;
    uint64_t index = 0;  // frame number within the data; at the end, the frame count
    bool end = false;
  };

  Frame Pull();
  bool Refill();
  void ResetCursor();

  std::unique_ptr<AudioSource> source_;
  std::vector<int16_t> decoded_;
  size_t decodedFrames_ = 0;
  size_t decodedCursor_ = 0;
  uint64_t nextIndex_ = 0;
  double step_;  // source frames per output frame
  double fraction_ = 0.0;
  Frame previous_;
  Frame current_;
  bool loop_;
  bool playing_ = false;
  bool finished_ = false;
  bool rewindPending_ = false;
  bool seekPending_ = false;
  uint64_t seekFrame_ = 0;
  bool primed_ = false;
};

}  // namespace audio
