// Frame checks of the machine room: the show captured headless on the GL
// backend at moments of scenes 3 and 6, each picture read back and checked
// for a lit room between black letterbox bars, with the gold of the room and
// the orange cube frame where the camera faces them.
#include <gtest/gtest.h>

#include <array>

#include "frame_counts.h"

namespace {

constexpr int Width = 400, Height = 300;

// Warm: red over green over blue, blue well below red.
bool Gold(int r, int g, int b) { return r > 30 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3; }
// The frame's lit orange: saturated, green clearly under red.
bool Orange(int r, int g, int b) { return r > 60 && g * 2 >= r && g * 20 <= r * 17 && b * 10 < r * 3; }
constexpr std::array<PixelTest, 2> BandTests{Gold, Orange};

struct Shot {
  unsigned Time;
  bool CubeFrameInView;
  const char* What;
};

// Scene 3 from 54855 ms, scene 6 from 96000 ms.
constexpr Shot Shots[] = {
    {56000, false, "scene 3, the corner view over the two floors"},
    {60000, false, "scene 3, the gear train"},
    {64000, true, "scene 3, the platform from the front, the frame above it"},
    {98000, true, "scene 6, the flight's first drift"},
    {106000, true, "scene 6, over the platform, the frame split apart"},
};

TEST(MachineRoomFrames, CapturedFramesShowTheLitRoomBetweenTheBars) {
  const std::filesystem::path out = CaptureFolder("ferrolith_machineroom_frames");
  std::vector<unsigned> times;
  for (const Shot& shot : Shots) times.push_back(shot.Time);
  const std::string failed = CaptureShow(out, times, Width, Height, 20);
  ASSERT_TRUE(failed.empty()) << failed;

  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    const CapturedPicture picture = ReadCapturedPicture(CapturedFramePath(out, shot.Time), Width, Height);
    ASSERT_TRUE(picture.Ok) << shot.Time;
    const auto band = CountRegion(picture, BandWithEdges(picture), BandTests);
    const auto [gold, orange] = band.Passing;
    EXPECT_GT(band.Mean.Level(), 12.0) << "the band is lit";
    EXPECT_EQ(LitBarPixels(picture), 0) << "the letterbox bars stay black";
    EXPECT_GT(gold, Width * Height / 100) << "gold in the room";
    if (shot.CubeFrameInView) {
      EXPECT_GT(orange, Width * Height / 200) << "the orange cube frame";
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
