// Mixer: the table of loaded channels and the sum of those playing. The
// output thread calls Render; every other call comes from the main thread.
// One mutex guards the table: the main thread waits at most for one Render,
// and decoders are opened and destroyed outside it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "AudioSource.h"
#include "ChannelVoice.h"

namespace audio {

using ChannelHandle = uint32_t;  // 0 is never a channel

// Streams and modules are freed by different calls; a handle of one kind is
// unknown to the calls of the other.
enum class ChannelKind { Stream, Module };

class Mixer {
 public:
  explicit Mixer(int outputRate);

  int OutputRate() const { return outputRate_; }

  ChannelHandle Add(std::unique_ptr<AudioSource> source, ChannelKind kind, bool loop);
  bool Remove(ChannelHandle handle, ChannelKind kind);

  // False for an unknown handle.
  bool Play(ChannelHandle handle, bool restart);
  bool Pause(ChannelHandle handle);
  bool SetPositionBytes(ChannelHandle handle, uint64_t bytes);
  std::optional<uint64_t> PositionBytes(ChannelHandle handle) const;
  std::optional<uint64_t> BytesPerSecond(ChannelHandle handle) const;
  std::optional<uint64_t> LengthBytes(ChannelHandle handle) const;

  // Master volume in percent, clamped to 0..100, applied as a linear gain.
  void SetVolume(int percent);
  int Volume() const { return volume_.load(); }

  // Overwrites `frames` interleaved stereo frames with the mix, clamped to
  // -1..1. Silence when nothing plays.
  void Render(float* stereo, size_t frames);

 private:
  struct Channel {
    ChannelKind kind;
    std::unique_ptr<ChannelVoice> voice;
  };
  // The channel's voice, or null for an unknown handle; mutex_ must be held.
  ChannelVoice* VoiceOf(ChannelHandle handle) const;

  const int outputRate_;
  std::atomic<int> volume_{100};
  mutable std::mutex mutex_;
  std::map<ChannelHandle, Channel> channels_;
  ChannelHandle nextHandle_ = 1;
};

}  // namespace audio
