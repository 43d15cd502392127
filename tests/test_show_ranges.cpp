// test_show_ranges.cpp: captures of a range, made by the real program on
// the GL backend. Their frames are the whole show's frames at the same
// times (exactly where nothing builds up over frames, within 2 per channel
// where a feedback picture does), a scene's hand-over frame shows the
// picture before it again, the music of the range starts at its first
// frame, and a ranged video holds one picture and one sound stream of the
// range's length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VorbisFileSource.h"
#include "captured_frames.h"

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

struct TRangeCase {
  const char* what;
  unsigned from, to;
  std::vector<unsigned> frames;  // on the 60-fps grid inside the range
  int tolerance;                 // largest channel difference allowed
};

// Scene 3's machine room draws every frame afresh. Scene 5's ring is fed
// back through its targets from its start at 82285 ms; 8 s in, faint light
// from its first seconds is still in the feedback, so a range there must be
// drawn from the scene's start to match.
const TRangeCase RangeCases[] = {
    {"scene 3", 64000, 64100, {64000, 64050}, 0},
    {"scene 5 with feedback", 90000, 90100, {90000, 90050}, 0},
    {"scene 1 handing over to scene 2", 41100, 41250, {41133, 41150, 41166}, 0},
};

TEST(CapturedRanges, FramesAreTheWholeShowsFramesAtTheSameTimes) {
  std::vector<unsigned> all;
  for (const TRangeCase& c : RangeCases) all.insert(all.end(), c.frames.begin(), c.frames.end());
  const fs::path whole = Scratch("whole");
  ASSERT_EQ(CaptureShow(whole, all, Width, Height, Fps), "");
  for (const TRangeCase& c : RangeCases) {
    SCOPED_TRACE(c.what);
    const fs::path range = Scratch("range");
    fs::remove_all(range);
    ASSERT_EQ(RunProgram(RangeArguments(range, c.from, c.to, Fps)), "");
    for (unsigned time : c.frames) {
      const CapturedPicture played = ReadCapturedPicture(CapturedFramePath(whole, time), Width, Height);
      const CapturedPicture ranged = ReadCapturedPicture(CapturedFramePath(range, time), Width, Height);
      ASSERT_TRUE(played.Ok && ranged.Ok) << "frame " << time;
      EXPECT_LE(LargestChannelDifference(played, ranged), c.tolerance) << "frame " << time;
    }
    // Only the range: its first frame is the first file, nothing after its end.
    EXPECT_FALSE(fs::exists(CapturedFramePath(range, c.from - 16)));
    EXPECT_FALSE(fs::exists(CapturedFramePath(range, c.to)));
    fs::remove_all(range);
  }
  fs::remove_all(whole);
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
    // One second of the show; the sound ends with the last frame's start and
    // its encoder pads a little.
    EXPECT_NEAR(std::stod(line.substr(comma + 1)), 1.0, 0.1) << line;
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"audio", "video"}));
  fs::remove(video);
  fs::remove(report);
}

}  // namespace
