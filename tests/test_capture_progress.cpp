// test_capture_progress.cpp: the capture's progress on a terminal and in a
// log, paced by a wall clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CaptureProgress.h"

namespace {
using namespace std::chrono_literals;
constexpr uint32_t ShowLengthMs = 160645;

// A FILE* writing into memory, and a clock that only moves when told.
class ProgressFixture : public testing::Test {
 protected:
  void SetUp() override { Out = open_memstream(&Buffer, &Size); }
  void TearDown() override {
    if (Out) std::fclose(Out);
    std::free(Buffer);
  }
  std::string Written() {
    std::fflush(Out);
    return std::string(Buffer, Size);
  }
  TCaptureProgress Progress(bool terminal) {
    return TCaptureProgress(Out, terminal, ShowLengthMs, [this] { return Now; });
  }
  // One frame per wall second at 60 fps of demo time, up to a little past the show's end.
  void PlayFrames(TCaptureProgress& progress, int seconds) {
    for (int i = 1; i <= seconds; ++i) {
      Now += 1s;
      progress.Frame(std::min<uint32_t>(static_cast<uint32_t>(i) * 20000u, ShowLengthMs + 55), static_cast<uint64_t>(i));
    }
  }

  std::FILE* Out = nullptr;
  char* Buffer = nullptr;
  size_t Size = 0;
  std::chrono::steady_clock::time_point Now{};
};

TEST_F(ProgressFixture, ALogGetsALineEveryFewSecondsAndNoCarriageReturns) {
  TCaptureProgress progress = Progress(false);
  PlayFrames(progress, 12);
  progress.Finish(12, "frames/");
  const std::string text = Written();
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_EQ(text,
            "capture: 100.0 s of 160.6 s, 5 frames written\n"
            "capture: 160.6 s of 160.6 s, 10 frames written\n"
            "capture: 12 frames written to frames/ in 12.0 s\n");
}

TEST_F(ProgressFixture, ATerminalGetsOneLineRewrittenInPlaceThenTheClosingLine) {
  TCaptureProgress progress = Progress(true);
  PlayFrames(progress, 9);
  progress.Finish(9, "show.mp4");
  const std::string text = Written();
  const size_t closing = text.rfind("\ncapture: 9 frames written to show.mp4 in 9.0 s\n");
  ASSERT_NE(closing, std::string::npos) << text;
  // Before the closing line: carriage returns only, one per update and one
  // for the final figure, which never passes the show's length.
  const std::string running = text.substr(0, closing);
  EXPECT_EQ(std::count(running.begin(), running.end(), '\n'), 0);
  EXPECT_EQ(std::count(running.begin(), running.end(), '\r'), 10);
  EXPECT_TRUE(running.ends_with("\rcapture: 160.6 s of 160.6 s, 9 frames written")) << running;
}

}  // namespace
