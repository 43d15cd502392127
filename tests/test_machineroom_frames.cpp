// Frame checks of the machine room: the show captured headless on the GL
// backend at moments of scenes 3 and 6, each picture read back and checked
// for a lit room between black letterbox bars, with the gold of the room and
// the orange cube frame where the camera faces them.
#include <gtest/gtest.h>

#include "captured_frames.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

// What a frame shows, counted over the band between the bars.
struct FrameCounts {
  double MeanLevel = 0;
  int Gold = 0;    // warm: red over green over blue, blue well below red
  int Orange = 0;  // the frame's lit orange: saturated, green clearly under red

  int BarLit = 0;   // pixels of the bars that are not black
};

FrameCounts Count(const CapturedPicture& picture) {
  FrameCounts counts;
  long long sum = 0;
  int bandPixels = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const png_byte* p = picture.At(x, y);
      const int r = p[0], g = p[1], b = p[2];
      const bool inBar = y < BarRows - 1 || y > Height - BarRows + 1;
      if (inBar) {
        if (r + g + b > 12) ++counts.BarLit;
        continue;
      }
      sum += r + g + b;
      ++bandPixels;
      if (r > 30 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3) ++counts.Gold;
      if (r > 60 && g * 2 >= r && g * 20 <= r * 17 && b * 10 < r * 3) ++counts.Orange;
    }
  counts.MeanLevel = static_cast<double>(sum) / (3.0 * bandPixels);
  return counts;
}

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
    const FrameCounts counts = Count(picture);
    EXPECT_GT(counts.MeanLevel, 12.0) << "the band is lit";
    EXPECT_EQ(counts.BarLit, 0) << "the letterbox bars stay black";
    EXPECT_GT(counts.Gold, Width * Height / 100) << "gold in the room";
    if (shot.CubeFrameInView) {
      EXPECT_GT(counts.Orange, Width * Height / 200) << "the orange cube frame";
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
