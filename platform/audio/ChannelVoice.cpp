// ChannelVoice: decoding, looping, linear resampling and the byte position of
// one channel. Runs under the mixer's lock; never blocks on anything else.
#include "ChannelVoice.h"

namespace audio {
namespace {

constexpr size_t kChunkFrames = 512;
constexpr float kSampleScale = 1.0f / 32768.0f;

}  // namespace

ChannelVoice::ChannelVoice(std::unique_ptr<AudioSource> source, int outputRate, bool loop)
    : source_(std::move(source)),
      decoded_(kChunkFrames * static_cast<size_t>(source_->Channels())),
      step_(static_cast<double>(source_->SampleRate()) / outputRate),
      loop_(loop) {}

void ChannelVoice::Start(bool restart) {
  if (restart || finished_) ResetCursor();
  finished_ = false;
  playing_ = true;
}

void ChannelVoice::Pause() { playing_ = false; }

void ChannelVoice::SeekBytes(uint64_t bytes) {
  seekFrame_ = bytes / (sizeof(int16_t) * static_cast<uint64_t>(source_->Channels()));
  seekPending_ = true;
  rewindPending_ = false;
  finished_ = false;
  primed_ = false;
  // The position reads the new place at once, before the mixer gets there.
  previous_ = Frame{};
  previous_.index = seekFrame_;
}

void ChannelVoice::ResetCursor() {
  seekPending_ = false;
  rewindPending_ = true;
  primed_ = false;
  previous_ = Frame{};
}

uint64_t ChannelVoice::PositionBytes() const {
  return previous_.index * sizeof(int16_t) * static_cast<uint64_t>(source_->Channels());
}

uint64_t ChannelVoice::BytesPerSecond() const {
  return static_cast<uint64_t>(source_->SampleRate()) * sizeof(int16_t) * static_cast<uint64_t>(source_->Channels());
}

uint64_t ChannelVoice::LengthBytes() const {
  return source_->Frames() * sizeof(int16_t) * static_cast<uint64_t>(source_->Channels());
}

bool ChannelVoice::Refill() {
  decodedCursor_ = 0;
  decodedFrames_ = source_->Read(decoded_.data(), kChunkFrames);
  // nextIndex_ > 0: an empty source must not loop forever on nothing.
  if (decodedFrames_ == 0 && loop_ && nextIndex_ > 0 && source_->Rewind()) {
    nextIndex_ = 0;
    decodedFrames_ = source_->Read(decoded_.data(), kChunkFrames);
  }
  return decodedFrames_ > 0;
}

ChannelVoice::Frame ChannelVoice::Pull() {
  if (decodedCursor_ == decodedFrames_ && !Refill()) return Frame{0.0f, 0.0f, nextIndex_, true};
  const int16_t* sample = &decoded_[decodedCursor_ * static_cast<size_t>(source_->Channels())];
  ++decodedCursor_;
  const float left = sample[0] * kSampleScale;
  const float right = source_->Channels() > 1 ? sample[1] * kSampleScale : left;
  return Frame{left, right, nextIndex_++, false};
}

void ChannelVoice::MixInto(float* stereo, size_t frames, float gain) {
  if (!playing_) return;
  if (rewindPending_) {
    source_->Rewind();
    decodedFrames_ = decodedCursor_ = 0;
    nextIndex_ = 0;
    rewindPending_ = false;
  }
  if (seekPending_) {
    // Past the end of the data the voice plays on from the end: it stops,
    // or loops back to the start.
    source_->Seek(seekFrame_);
    decodedFrames_ = decodedCursor_ = 0;
    nextIndex_ = seekFrame_;
    seekPending_ = false;
  }
  if (!primed_) {
    previous_ = Pull();
    current_ = Pull();
    fraction_ = 0.0;
    primed_ = true;
  }
  for (size_t i = 0; i < frames; ++i) {
    if (previous_.end) {
      playing_ = false;
      finished_ = true;
      return;
    }
    // Linear interpolation between the two source frames around the output
    // instant; at equal rates the fraction stays 0 and samples pass unchanged.
    const auto t = static_cast<float>(fraction_);
    stereo[2 * i] += gain * (previous_.left + (current_.left - previous_.left) * t);
    stereo[2 * i + 1] += gain * (previous_.right + (current_.right - previous_.right) * t);
    fraction_ += step_;
    while (fraction_ >= 1.0) {
      fraction_ -= 1.0;
      previous_ = current_;
      current_ = Pull();
    }
  }
}

}  // namespace audio
