// Tests of the sound output's pieces without a device: decoders, the mixer's
// positions, looping, resampling and volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "AudioSystem.h"
#include "Mixer.h"
#include "TrackerModuleSource.h"
#include "VorbisFileSource.h"
#include "audio_fixtures.h"

namespace {

using audio::ChannelKind;
using audio::Mixer;

// Sources generated at this same rate advance one source frame per output frame, so the tests that
// use it can name exact frames and samples.
constexpr int kOutputRate = 44100;

// A source whose every sample of frame f is SampleAt(f); Rewind starts over.
class GeneratedSource final : public audio::AudioSource {
 public:
  // sampleAt receives the frame index counted from the start of the source, not from the start of
  // a Read, so the values do not depend on how the mixer splits its reads.
  GeneratedSource(int channels, int rate, size_t frames, std::function<int16_t(size_t)> sampleAt)
      : channels_(channels), rate_(rate), frames_(frames), sampleAt_(std::move(sampleAt)) {}
  int Channels() const override { return channels_; }
  int SampleRate() const override { return rate_; }
  uint64_t Frames() const override { return frames_; }
  // Hands out at most what is left and returns 0 at the end. The one value of a frame is written
  // to each of its interleaved channels, so left and right are always equal.
  size_t Read(int16_t* samples, size_t frames) override {
    // The cursor never passes frames_, so this unsigned subtraction cannot wrap.
    const size_t count = std::min(frames, frames_ - cursor_);
    for (size_t i = 0; i < count; ++i)
      std::fill_n(samples + i * static_cast<size_t>(channels_), channels_, sampleAt_(cursor_ + i));
    cursor_ += count;
    return count;
  }
  bool Rewind() override {
    cursor_ = 0;
    return true;
  }

 private:
  int channels_;
  int rate_;
  size_t frames_;
  std::function<int16_t(size_t)> sampleAt_;
  size_t cursor_ = 0;
};

// 16384 / 32768 is exactly 0.5 in a float, and so are its halves, which keeps the expected sums
// free of rounding.
constexpr int16_t kHalfScale = 16384;  // 0.5 after conversion

// Every sample holds the same value: exact expectations after mixing,
// whatever the resampling does.
std::unique_ptr<audio::AudioSource> Constant(int channels, int rate, size_t frames) {
  return std::make_unique<GeneratedSource>(channels, rate, frames, [](size_t) { return kHalfScale; });
}

// The output is interleaved stereo whatever the source has: frame f has its left sample at out[2 *
// f] and its right one at out[2 * f + 1].
std::vector<float> Render(Mixer& mixer, size_t frames) {
  std::vector<float> out(2 * frames);
  mixer.Render(out.data(), frames);
  return out;
}

// The process id in the name keeps test processes that run at the same time from overwriting or
// removing each other's files.
std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / (std::to_string(getpid()) + "_" + name)).string();
}

TEST(AudioMixer, PositionCountsDecodedBytesAtTheSourceRate) {
  struct Case {
    int channels;
    int rate;
    uint64_t expectedFrames;  // source frames behind 4410 output frames
  };
  // 4410 output frames are a tenth of a second, so each case expects a tenth of its source rate:
  // 22050 Hz gives 2205 frames, 48000 Hz gives 4800.
  constexpr Case kCases[] = {{2, 44100, 4410}, {1, 22050, 2205}, {2, 48000, 4800}, {1, 44100, 4410}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz");
    Mixer mixer(kOutputRate);
    // 100000 frames are far more than any case consumes, so the end of the source never affects
    // the position.
    const auto handle = mixer.Add(Constant(c.channels, c.rate, 100000), ChannelKind::Stream, false);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(mixer.PositionBytes(handle), 0u);
    ASSERT_TRUE(mixer.Play(handle, false));
    const auto out = Render(mixer, 4410);
    // Samples are 16 bits wide: a mono frame takes 2 bytes, a stereo frame 4. The check below
    // allows one source frame of difference either way.
    const uint64_t bytesPerFrame = 2u * static_cast<uint64_t>(c.channels);
    EXPECT_NEAR(static_cast<double>(*mixer.PositionBytes(handle)), static_cast<double>(c.expectedFrames * bytesPerFrame),
                static_cast<double>(bytesPerFrame));
    // Mono is heard on both sides.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
  }
}

TEST(AudioMixer, VolumeIsClampedAndScalesTheOutput) {
  struct Case {
    int percent;
    int stored;
    float sample;
  };
  // Out-of-range values are stored as the nearest limit, 150 as 100 and -5 as 0. The sample is the
  // constant 0.5 times the stored percentage, so 50 gives 0.25.
  constexpr Case kCases[] = {{100, 100, 0.5f}, {50, 50, 0.25f}, {0, 0, 0.0f}, {150, 100, 0.5f}, {-5, 0, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.percent);
    Mixer mixer(kOutputRate);
    const auto handle = mixer.Add(Constant(2, kOutputRate, 1000), ChannelKind::Stream, false);
    mixer.Play(handle, false);
    // Set after Play and before the first Render, so the volume has to reach a channel that is
    // already playing.
    mixer.SetVolume(c.percent);
    EXPECT_EQ(mixer.Volume(), c.stored);
    const auto out = Render(mixer, 100);
    EXPECT_FLOAT_EQ(out[10], c.sample);
  }
}

TEST(AudioMixer, LoopingWrapsOneShotStopsAndRestarts) {
  Mixer mixer(kOutputRate);
  const auto looping = mixer.Add(Constant(2, kOutputRate, 1000), ChannelKind::Stream, true);
  const auto oneShot = mixer.Add(Constant(2, kOutputRate, 1000), ChannelKind::Module, false);
  mixer.SetVolume(50);  // two channels at 0.25 each: no clipping
  mixer.Play(looping, false);
  mixer.Play(oneShot, false);

  // 500 frames more than either source holds: the looping channel wraps to frame 500 while the
  // other runs out on the way.
  auto out = Render(mixer, 1500);
  EXPECT_EQ(mixer.PositionBytes(looping), 500u * 4);
  EXPECT_EQ(mixer.PositionBytes(oneShot), 1000u * 4);  // stopped at its end
  // Frame 999 is the last one both channels contribute to: 0.25 + 0.25.
  EXPECT_FLOAT_EQ(out[2 * 999], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 1499], 0.25f);  // only the looping channel is left

  // Played again without restart, a finished channel starts from the top.
  mixer.Play(oneShot, false);
  // The finished channel counts from 0 again; had it kept its old place, its position would still
  // be 1000 frames.
  Render(mixer, 100);
  EXPECT_EQ(mixer.PositionBytes(oneShot), 100u * 4);

  // Restart goes back to the beginning at once.
  mixer.Play(looping, true);
  // Checked without rendering in between, so Play itself must reset the position.
  EXPECT_EQ(mixer.PositionBytes(looping), 0u);
}


// Each frame holds its own index, so the output shows where the cursor is.
std::unique_ptr<GeneratedSource> RampSource(size_t frames) {
  // The index has to fit int16_t, so a ramp may be at most 32768 frames long for its values to
  // stay unambiguous.
  return std::make_unique<GeneratedSource>(2, kOutputRate, frames,
                                           [](size_t frame) { return static_cast<int16_t>(frame); });
}

// The same 1/32768 scale that turns kHalfScale into 0.5. It holds for output only at full volume
// and with no resampling.
float RampSample(uint64_t frame) { return static_cast<float>(frame) / 32768.0f; }

// The developer keys pause the music and move it: a paused channel is
// silent and keeps its place, a moved one reports its new place at once and
// plays on from exactly there (the generic seek decodes its way there).
TEST(AudioMixer, PauseKeepsThePlaceAndSeekPlaysOnFromTheNewOne) {
  Mixer mixer(kOutputRate);
  const auto handle = mixer.Add(RampSource(20000), ChannelKind::Stream, false);
  ASSERT_TRUE(mixer.Play(handle, false));
  Render(mixer, 1000);
  const uint64_t before = *mixer.PositionBytes(handle);
  ASSERT_TRUE(mixer.Pause(handle));
  auto out = Render(mixer, 500);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
  EXPECT_EQ(mixer.PositionBytes(handle), before);
  mixer.Play(handle, false);
  out = Render(mixer, 1);
  // Four bytes per stereo frame turn the saved position into the frame that must sound next: the
  // pause neither skipped nor repeated one.
  EXPECT_FLOAT_EQ(out[0], RampSample(before / 4));

  // 48003 bytes divided by 4 bytes per frame is 12000, remainder 3; a seek never lands inside a
  // frame.
  ASSERT_TRUE(mixer.SetPositionBytes(handle, 12000 * 4 + 3));  // rounded down to frame 12000
  EXPECT_EQ(mixer.PositionBytes(handle), 12000u * 4);
  out = Render(mixer, 10);
  EXPECT_FLOAT_EQ(out[0], RampSample(12000));
  // Index 18 is the left sample of the tenth frame, 12000 + 9.
  EXPECT_FLOAT_EQ(out[18], RampSample(12009));
  // Backwards works as well as forwards.
  mixer.SetPositionBytes(handle, 300 * 4);
  out = Render(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], RampSample(300));
  // Only one channel was added, so the next number is a handle the mixer does not know.
  EXPECT_FALSE(mixer.Pause(handle + 1));
  EXPECT_FALSE(mixer.SetPositionBytes(handle + 1, 0));
}

TEST(AudioMixer, HandlesAreCheckedByKind) {
  Mixer mixer(kOutputRate);
  const auto stream = mixer.Add(Constant(2, kOutputRate, 10), ChannelKind::Stream, false);
  EXPECT_FALSE(mixer.Play(stream + 1, false));
  EXPECT_FALSE(mixer.PositionBytes(0).has_value());
  // A mismatched kind must refuse and leave the channel in place, which the successful removal
  // after it proves.
  EXPECT_FALSE(mixer.Remove(stream, ChannelKind::Module));
  EXPECT_TRUE(mixer.Remove(stream, ChannelKind::Stream));
  EXPECT_FALSE(mixer.Play(stream, false));
  // Nothing playing: silence.
  const auto out = Render(mixer, 16);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

TEST(AudioDecoders, VorbisFileDecodesEveryFrameAndRewinds) {
  struct Case {
    int rate;
    int channels;
    int frames;
  };
  constexpr Case kCases[] = {{44100, 2, 5000}, {22050, 1, 3000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz");
    const std::string path = TempPath("tone.ogg");
    WriteSineOgg(path, c.rate, c.channels, c.frames);
    auto source = audio::OpenVorbisFile(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->SampleRate(), c.rate);
    EXPECT_EQ(source->Channels(), c.channels);
    std::vector<int16_t> samples(1024 * static_cast<size_t>(c.channels));
    // Counts from the current place to the end, so the same helper measures a whole file, a
    // rewound one and the rest after a seek.
    auto countFrames = [&] {
      size_t total = 0;
      while (const size_t got = source->Read(samples.data(), 1024)) total += got;
      return total;
    };
    EXPECT_EQ(countFrames(), static_cast<size_t>(c.frames));
    ASSERT_TRUE(source->Rewind());
    EXPECT_EQ(countFrames(), static_cast<size_t>(c.frames));
    // Seek takes a frame index: for 5000 frames it goes to 4000, leaving exactly 1000 to decode.
    ASSERT_TRUE(source->Seek(static_cast<uint64_t>(c.frames) - 1000));
    EXPECT_EQ(countFrames(), 1000u);
    std::filesystem::remove(path);
  }
}

TEST(AudioDecoders, EachDecoderRefusesWhatIsNotItsFormat) {
  const std::string ogg = TempPath("refuse.ogg");
  const std::string module = TempPath("refuse.mod");
  const std::string text = TempPath("refuse.txt");
  WriteSineOgg(ogg, 44100, 2, 2000);
  WriteSquareWaveModule(module);
  WriteTextFile(text);

  EXPECT_EQ(audio::OpenVorbisFile(module), nullptr);
  EXPECT_EQ(audio::OpenVorbisFile(text), nullptr);
  EXPECT_EQ(audio::OpenVorbisFile(TempPath("missing.ogg")), nullptr);
  EXPECT_EQ(audio::OpenTrackerModule(text, kOutputRate, true), nullptr);

  auto tracker = audio::OpenTrackerModule(module, kOutputRate, true);
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->SampleRate(), kOutputRate);
  // Room for 4096 stereo frames, two samples each.
  std::vector<int16_t> samples(2 * 4096);
  ASSERT_EQ(tracker->Read(samples.data(), 4096), 4096u);
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));

  for (const auto& path : {ogg, module, text}) std::filesystem::remove(path);
}

TEST(AudioSystemErrors, EachFailureHasItsCode) {
  // SDL's dummy driver lets Init succeed on a machine without sound hardware. The last argument 0
  // keeps a driver already chosen in the environment, and the call must come before Init.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string text = TempPath("errors.txt");
  WriteTextFile(text);
  using audio::AudioError;
  audio::AudioSystem system;
  EXPECT_FALSE(system.Play(1, false));
  EXPECT_EQ(system.LastError(), AudioError::NotInitialised);
  ASSERT_TRUE(system.Init(kOutputRate));
  // The refused second Init leaves the running system usable; the calls below rely on it.
  EXPECT_FALSE(system.Init(kOutputRate));
  EXPECT_EQ(system.LastError(), AudioError::AlreadyInitialised);

  struct Case {
    std::string path;
    AudioError error;
  };
  // A path that does not exist and a file that exists but holds plain text must be told apart, by
  // the stream and the module loader alike.
  const Case kCases[] = {{TempPath("missing.ogg"), AudioError::FileOpen}, {text, AudioError::FileFormat}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(system.CreateFileStream(c.path, audio::kChannelLoop), 0u);
    EXPECT_EQ(system.LastError(), c.error);
    EXPECT_EQ(system.LoadModuleFile(c.path, audio::kModuleVolumeRamp), 0u);
    EXPECT_EQ(system.LastError(), c.error);
  }
  // Every load above failed, so no handle has been given out and 42 is unknown.
  EXPECT_EQ(system.Position(42), audio::kNoPosition);
  EXPECT_EQ(system.LastError(), AudioError::UnknownHandle);
  EXPECT_TRUE(system.SetVolume(30));
  // A successful call clears the UnknownHandle left by the one before.
  EXPECT_EQ(system.LastError(), AudioError::None);
  EXPECT_TRUE(system.Free());
  // After Free the system answers as it did before Init.
  EXPECT_FALSE(system.SetVolume(30));
  EXPECT_EQ(system.LastError(), AudioError::NotInitialised);
  std::filesystem::remove(text);
}

}  // namespace
