// Tests of the music player on SDL's dummy sound device: loading, the error
// texts, playback position, what is heard, and the silent show without a
// device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "audio_fixtures.h"
#include "qorBassPlayer.h"

namespace {

class MusicPlayer : public testing::Test {
 protected:
  // The last argument 0 leaves a driver already set in the environment in place, so the dummy
  // device is only the default. This runs once, before the suite constructs its first player.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

  void SetUp() override {
    // The process id gives each test process its own directory, so processes running side by side
    // cannot delete each other's files in TearDown.
    directory = std::filesystem::path(testing::TempDir()) / ("music_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string PathOf(const std::string& name) const { return (directory / name).string(); }

  std::filesystem::path directory;
};

TEST_F(MusicPlayer, LoadsStreamsAndModulesAndNamesEachFailure) {
  WriteSineOgg(PathOf("Ferrolith.ogg"), 44100, 2, 4410);
  WriteSquareWaveModule(PathOf("tune.mod"));
  WriteTextFile(PathOf("notes.txt"));
  struct Case {
    const char* file;
    bool loads;
    const char* errorText;
  };
  const Case kCases[] = {
      {"Ferrolith.ogg", true, ""},
      {"tune.mod", true, ""},
      {"absent.ogg", false, "File not exists."},
      {"notes.txt", false, "Not supported music file."},
  };
  // A fresh player for each row, because a failed load changes ErrorText and Ok, which would
  // otherwise carry over into the next case.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    TqorBassPlayer player;
    ASSERT_TRUE(player.Ok) << player.ErrorText;
    uint32_t channel = 77;  // stays when the file is missing
    EXPECT_EQ(player.LoadMusic(channel, PathOf(c.file)), c.loads);
    EXPECT_EQ(player.ErrorText, c.errorText);
    EXPECT_EQ(player.Ok, c.loads);
    if (c.loads) {
      EXPECT_NE(channel, 0u);
      EXPECT_EQ(*player.Handles, std::vector<uint32_t>{channel});
      EXPECT_TRUE(player.Play(channel, false));
    } else {
      // The two failures treat the caller's variable differently: a missing file leaves the 77
      // alone, a file that exists but cannot be loaded overwrites it with 0.
      EXPECT_EQ(channel, std::string(c.file) == "absent.ogg" ? 77u : 0u);
      EXPECT_TRUE(player.Handles->empty());
    }
  }
}

TEST_F(MusicPlayer, PositionAdvancesInDecodedBytesWhilePlaying) {
  WriteSineOgg(PathOf("Ferrolith.ogg"), 44100, 2, 44100);
  TqorBassPlayer player;
  ASSERT_TRUE(player.Ok) << player.ErrorText;
  uint32_t channel = 0;
  ASSERT_TRUE(player.LoadMusic(channel, PathOf("Ferrolith.ogg")));
  player.SetVolume(100);
  EXPECT_EQ(player.GetPosition(channel), 0u);
  ASSERT_TRUE(player.Play(channel, false));

  // The dummy device pulls data at the real rate; wait for a few of its buffers.
  uint32_t position = 0;
  // Polls for at least two seconds in the worst case. 8192 bytes are 2048 frames of 4 bytes, about
  // 46 ms of sound, so the loop normally ends early.
  for (int attempt = 0; attempt < 200 && position < 8192; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    position = player.GetPosition(channel);
  }
  EXPECT_GE(position, 8192u);
  EXPECT_EQ(position % 4, 0u);  // whole 16-bit stereo frames

  // With true the channel starts over, so the position read right after it is below the one
  // reached before.
  EXPECT_TRUE(player.Play(channel, true));
  EXPECT_LT(player.GetPosition(channel), position);
  EXPECT_EQ(player.GetPosition(channel + 1), 0xFFFFFFFFu);

  // Seconds and bytes of 16-bit stereo at 44.1 kHz; a paused channel moved
  // to half a second reads that place until it plays again.
  EXPECT_EQ(player.Seconds2Bytes(channel, 1.0), 176400u);
  EXPECT_DOUBLE_EQ(player.Bytes2Seconds(channel, 88200), 0.5);
  // A handle the player never gave out yields 0 here, whereas GetPosition answers it with all bits
  // set.
  EXPECT_EQ(player.Seconds2Bytes(channel + 1, 1.0), 0u);
  ASSERT_TRUE(player.Pause(channel));
  ASSERT_TRUE(player.SetPosition(channel, player.Seconds2Bytes(channel, 0.5)));
  // Playing on for 50 ms would add about 8820 bytes, so the exact match below shows that moving
  // the channel did not resume it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(player.GetPosition(channel), 88200u);
}

// What is heard trails what was mixed by the output's latency, and nothing
// is heard from a channel that does not play.
TEST_F(MusicPlayer, HeardSecondsTrailThePositionByTheOutputLatency) {
  WriteSineOgg(PathOf("Ferrolith.ogg"), 44100, 2, 44100);
  TqorBassPlayer player;
  ASSERT_TRUE(player.Ok) << player.ErrorText;
  uint32_t channel = 0;
  ASSERT_TRUE(player.LoadMusic(channel, PathOf("Ferrolith.ogg")));
  const double latency = player.OutputLatencySeconds();
  EXPECT_GT(latency, 0.0);
  EXPECT_LT(latency, 0.1);
  EXPECT_FALSE(player.HeardSeconds(channel)) << "loaded, not playing";
  ASSERT_TRUE(player.Play(channel, false));
  EXPECT_FALSE(player.HeardSeconds(channel + 1));
  for (int attempt = 0; attempt < 200 && player.GetPosition(channel) < 8192; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(player.Pause(channel));
  const double mixed = player.Bytes2Seconds(channel, player.GetPosition(channel));
  ASSERT_TRUE(player.Play(channel, false));
  const std::optional<double> heard = player.HeardSeconds(channel);
  ASSERT_TRUE(heard);
  // The device may mix one more buffer between the two calls.
  EXPECT_GE(*heard, mixed - latency - 1e-9);
  EXPECT_LE(*heard, mixed - latency + 0.05);
  ASSERT_TRUE(player.Pause(channel));
  EXPECT_FALSE(player.HeardSeconds(channel)) << "paused";
}

TEST_F(MusicPlayer, WithoutASoundDeviceEveryCallIsHarmless) {
  WriteSineOgg(PathOf("Ferrolith.ogg"), 44100, 2, 4410);
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    TqorBassPlayer player;
    EXPECT_FALSE(player.Ok);
    EXPECT_EQ(player.ErrorText, "BASS player initialization error.");
    EXPECT_FALSE(player.Handles.has_value());

    uint32_t channel = 5;
    EXPECT_FALSE(player.LoadMusic(channel, PathOf("Ferrolith.ogg")));
    EXPECT_EQ(channel, 0u);
    EXPECT_FALSE(player.LoadMusic(channel, PathOf("absent.ogg")));
    EXPECT_EQ(player.ErrorText, "BASS player initialization error.");  // the real cause stays
    player.SetVolume(100);
    EXPECT_FALSE(player.Play(channel, false));
    EXPECT_EQ(player.GetPosition(channel), 0xFFFFFFFFu);
    EXPECT_FALSE(player.HeardSeconds(channel));
  }
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
