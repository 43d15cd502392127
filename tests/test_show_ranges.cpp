// test_show_ranges.cpp: captures of a range and of listed times, made by
// the real program on the GL backend, both played unseen up to their
// frames. Their frames are, byte for byte, the frames of the show played
// through frame by frame (here in the test's own process, on the same
// driver), a scene's hand-over frame shows the picture before it again, the
// music of the range starts at its first frame, and a ranged video holds
// one picture and one sound stream of the range's length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "VorbisFileSource.h"
#include "captured_frames.h"
#include "qorEngine.h"

namespace fs = std::filesystem;

namespace {
constexpr int Width = 160, Height = 120;
constexpr unsigned Fps = 60;

fs::path Scratch(const std::string& name) {
  return fs::temp_directory_path() / ("ferrolith-ranges-" + std::to_string(getpid()) + "-" + name);
}

// Runs the program with Arguments; empty when it succeeded, else the command.
std::string RunProgram(const std::string& arguments) {
  const std::string command =
      std::string("ASAN_OPTIONS=detect_leaks=0 \"") + FERROLITH_PROGRAM + "\" " + arguments + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? std::string() : command;
}

std::string RangeArguments(const fs::path& output, unsigned from, unsigned to, unsigned fps) {
  return "--capture \"" + output.string() + "\" --from " + std::to_string(from) + " --to " + std::to_string(to) +
         " --fps " + std::to_string(fps) + " --size " + std::to_string(Width) + "x" + std::to_string(Height);
}

int LargestChannelDifference(const CapturedPicture& a, const CapturedPicture& b) {
  int largest = 0;
  for (size_t i = 0; i < a.Rgb.size(); ++i) largest = std::max(largest, std::abs(int{a.Rgb[i]} - int{b.Rgb[i]}));
  return largest;
}

// The show played through on the 60-fps grid, every frame drawn, with the
// pictures at Times kept as RGB.
std::map<unsigned, std::vector<png_byte>> PlayedThrough(const std::vector<unsigned>& Times) {
  std::map<unsigned, std::vector<png_byte>> pictures;
  THeadlessShow show(Width, Height);
  show.Load();
  TFrameDriver driver(Fps);
  driver.FollowGrid();
  const unsigned last = *std::max_element(Times.begin(), Times.end());
  std::vector<D3DCOLOR> pixels;
  while (driver.Step()) {
    const unsigned time = driver.DemoTimeOf(driver.FrameIndex());
    if (std::find(Times.begin(), Times.end(), time) != Times.end()) {
      UINT width = 0, height = 0;
      Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height);
      std::vector<png_byte>& rgb = pictures[time];
      for (D3DCOLOR pixel : pixels)
        rgb.insert(rgb.end(), {static_cast<png_byte>(pixel >> 16), static_cast<png_byte>(pixel >> 8),
                               static_cast<png_byte>(pixel)});
    }
    if (time >= last) break;
  }
  return pictures;
}

struct TRangeCase {
  const char* what;
  unsigned from, to;
  std::vector<unsigned> frames;  // on the 60-fps grid inside the range
};

// Scene 3's machine room draws every frame afresh. Scene 5's ring is fed
// back through its targets from its start at 82285 ms; 8 s in, faint light
// from its first seconds is still in the feedback, so a range there must be
// drawn from the scene's start to match.
const TRangeCase RangeCases[] = {
    {"scene 3", 64000, 64100, {64000, 64050}},
    {"scene 5 with feedback", 90000, 90100, {90000, 90050}},
    {"scene 1 handing over to scene 2", 41100, 41250, {41133, 41150, 41166}},
};
// Listed times, each played unseen from the one before: long stretches and
// short ones, into a feedback scene and out of it.
const std::vector<unsigned> StillTimes = {3000, 5500, 64000, 90050};

TEST(CapturedRanges, FramesOfRangesAndListedTimesAreThoseOfTheShowPlayedThrough) {
  std::vector<unsigned> all = StillTimes;
  for (const TRangeCase& c : RangeCases) all.insert(all.end(), c.frames.begin(), c.frames.end());
  const std::map<unsigned, std::vector<png_byte>> played = PlayedThrough(all);
  ASSERT_EQ(played.size(), std::set<unsigned>(all.begin(), all.end()).size());
  const auto expectPlayed = [&](const fs::path& folder, unsigned time) {
    const CapturedPicture captured = ReadCapturedPicture(CapturedFramePath(folder, time), Width, Height);
    ASSERT_TRUE(captured.Ok) << "frame " << time;
    EXPECT_TRUE(captured.Rgb == played.at(time)) << "frame " << time << " differs from the show played through";
  };
  for (const TRangeCase& c : RangeCases) {
    SCOPED_TRACE(c.what);
    const fs::path range = Scratch("range");
    fs::remove_all(range);
    ASSERT_EQ(RunProgram(RangeArguments(range, c.from, c.to, Fps)), "");
    for (unsigned time : c.frames) expectPlayed(range, time);
    // Only the range: its first frame is the first file, nothing after its end.
    EXPECT_FALSE(fs::exists(CapturedFramePath(range, c.from - 16)));
    EXPECT_FALSE(fs::exists(CapturedFramePath(range, c.to)));
    fs::remove_all(range);
  }
  const fs::path stills = Scratch("stills");
  ASSERT_EQ(CaptureShow(stills, StillTimes, Width, Height, Fps), "");
  for (unsigned time : StillTimes) expectPlayed(stills, time);
  fs::remove_all(stills);
}

// Scene 1 hands over in the frame at 41150 ms, which draws no scene: it
// shows the picture of the frame before it again, not a black flash, and
// the next frame is scene 2's own.
TEST(CapturedRanges, TheHandOverFrameShowsThePictureBeforeIt) {
  const fs::path range = Scratch("hand-over");
  fs::remove_all(range);
  ASSERT_EQ(RunProgram(RangeArguments(range, 41100, 41200, Fps)), "");
  const CapturedPicture before = ReadCapturedPicture(CapturedFramePath(range, 41133), Width, Height);
  const CapturedPicture handOver = ReadCapturedPicture(CapturedFramePath(range, 41150), Width, Height);
  const CapturedPicture next = ReadCapturedPicture(CapturedFramePath(range, 41166), Width, Height);
  ASSERT_TRUE(before.Ok && handOver.Ok && next.Ok);
  EXPECT_TRUE(handOver.Rgb == before.Rgb);
  EXPECT_GT(LargestChannelDifference(next, handOver), 64) << "scene 2's first frame is a picture of its own";
  fs::remove_all(range);
}

TEST(CapturedRanges, TheMusicStartsAtTheRangesFirstFrame) {
  constexpr unsigned From = 64000;
  const fs::path range = Scratch("music");
  fs::remove_all(range);
  ASSERT_EQ(RunProgram(RangeArguments(range, From, From + 500, 20)), "");
  std::ifstream wav(range / "music.wav", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u + 4096u);
  const auto* captured = reinterpret_cast<const int16_t*>(bytes.data() + 44);

  auto music = audio::OpenVorbisFile((fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.ogg").string());
  ASSERT_TRUE(music);
  ASSERT_TRUE(music->Seek(uint64_t{From} * static_cast<uint64_t>(music->SampleRate()) / 1000));
  std::vector<int16_t> expected(1024 * static_cast<size_t>(music->Channels()));
  ASSERT_EQ(music->Read(expected.data(), 1024), 1024u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), captured)) << "the first samples are those of 64 s";
  fs::remove_all(range);
}

TEST(CapturedRanges, ARangedVideoHoldsPictureAndSoundOfTheRangesLength) {
  if (std::system("command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null") != 0)
    GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs them)";
  const fs::path video = Scratch("clip.mp4");
  ASSERT_EQ(RunProgram(RangeArguments(video, 64000, 65000, 20)), "");
  const fs::path report = Scratch("streams.txt");
  const std::string probe = "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 \"" +
                            video.string() + "\" > \"" + report.string() + "\"";
  ASSERT_EQ(std::system(probe.c_str()), 0) << probe;
  std::ifstream lines(report);
  std::vector<std::string> kinds;
  std::string line;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    kinds.push_back(line.substr(0, comma));
    // One second of the show: 20 pictures, and the sound of all 20 (the
    // encoder's packets of 1024 samples may end a little short).
    EXPECT_NEAR(std::stod(line.substr(comma + 1)), 1.0, 1024.0 / 44100) << line;
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"audio", "video"}));
  fs::remove(video);
  fs::remove(report);
}

}  // namespace
