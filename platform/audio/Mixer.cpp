// Mixer: channel table, master volume and the summing loop of the output.
#include "Mixer.h"

#include <algorithm>

namespace audio {

Mixer::Mixer(int outputRate) : outputRate_(outputRate) {}

// The voice is built before the lock is taken, so a Render in progress is held up only by the
// table insert.
ChannelHandle Mixer::Add(std::unique_ptr<AudioSource> source, ChannelKind kind, bool loop) {
  auto voice = std::make_unique<ChannelVoice>(std::move(source), outputRate_, loop);
  const std::lock_guard lock(mutex_);
  const ChannelHandle handle = nextHandle_++;
  channels_.emplace(handle, Channel{kind, std::move(voice)});
  return handle;
}

bool Mixer::Remove(ChannelHandle handle, ChannelKind kind) {
  std::unique_ptr<ChannelVoice> removed;  // its decoder closes after the lock is gone
  // Locals are destroyed in reverse order, so declaring the lock after `removed` unlocks the mutex
  // first; swapping the two would destroy the voice while Render waits.
  const std::lock_guard lock(mutex_);
  const auto found = channels_.find(handle);
  // A handle of the other kind fails just like an unknown one, and the table stays as it was.
  if (found == channels_.end() || found->second.kind != kind) return false;
  removed = std::move(found->second.voice);
  channels_.erase(found);
  return true;
}

// The pointer is good only while the caller holds mutex_, since Remove can destroy the voice once
// it is released.
ChannelVoice* Mixer::VoiceOf(ChannelHandle handle) const {
  const auto found = channels_.find(handle);
  return found == channels_.end() ? nullptr : found->second.voice.get();
}

bool Mixer::Play(ChannelHandle handle, bool restart) {
  const std::lock_guard lock(mutex_);
  ChannelVoice* voice = VoiceOf(handle);
  if (voice) voice->Start(restart);
  return voice != nullptr;
}

bool Mixer::Pause(ChannelHandle handle) {
  const std::lock_guard lock(mutex_);
  ChannelVoice* voice = VoiceOf(handle);
  if (voice) voice->Pause();
  return voice != nullptr;
}

bool Mixer::SetPositionBytes(ChannelHandle handle, uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  ChannelVoice* voice = VoiceOf(handle);
  if (voice) voice->SeekBytes(bytes);
  return voice != nullptr;
}

// An empty result means an unknown handle, which keeps it apart from a real position of 0.
std::optional<uint64_t> Mixer::PositionBytes(ChannelHandle handle) const {
  const std::lock_guard lock(mutex_);
  const ChannelVoice* voice = VoiceOf(handle);
  return voice ? std::optional<uint64_t>(voice->PositionBytes()) : std::nullopt;
}

std::optional<uint64_t> Mixer::BytesPerSecond(ChannelHandle handle) const {
  const std::lock_guard lock(mutex_);
  const ChannelVoice* voice = VoiceOf(handle);
  return voice ? std::optional<uint64_t>(voice->BytesPerSecond()) : std::nullopt;
}

std::optional<uint64_t> Mixer::LengthBytes(ChannelHandle handle) const {
  const std::lock_guard lock(mutex_);
  const ChannelVoice* voice = VoiceOf(handle);
  return voice ? std::optional<uint64_t>(voice->LengthBytes()) : std::nullopt;
}

// The atomic lets this skip the mutex, so it never waits for a Render; 150 is stored as 100.
void Mixer::SetVolume(int percent) { volume_.store(std::clamp(percent, 0, 100)); }

void Mixer::Render(float* stereo, size_t frames) {
  // MixInto adds onto the buffer, so it must start at zero or old samples would leak into the mix.
  std::fill(stereo, stereo + 2 * frames, 0.0f);
  // Read once, so all channels of this block share one gain even if SetVolume runs meanwhile; 50
  // gives 0.5.
  const float gain = static_cast<float>(volume_.load()) / 100.0f;
  {
    const std::lock_guard lock(mutex_);
    for (auto& [handle, channel] : channels_) channel.voice->MixInto(stereo, frames, gain);
  }
  // Clamping waits for the full sum: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after each channel
  // would give 0.4.
  for (size_t i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace audio
