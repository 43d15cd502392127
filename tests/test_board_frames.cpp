// Frame checks of scene 1: the show captured headless on the GL backend at
// a moment of each of its phases, each picture read back and checked for
// what that phase shows between the black letterbox bars: black at the
// start, the board rising out of the fade, the lit board under the shots
// and the pulses, bright sparks over the open chip, the wash to white.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "captured_frames.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

using Picture = CapturedPicture;

Picture ReadPicture(const std::filesystem::path& path) { return ReadCapturedPicture(path, Width, Height); }

// What a frame shows, counted over the band between the bars.
struct FrameCounts {
  double MeanLevel = 0;
  int Darkest = 255;  // the darkest channel anywhere in the band
  int Glowing = 0;    // near-white pixels: sparks over the chip
  int Warm = 0;       // bright yellow-orange pixels: the pulses' flares
  int BarLit = 0;     // pixels of the bars that are not black
};

FrameCounts Count(const Picture& picture) {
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
      // The quad's edge rows may meet the bars; the wash is judged inside.
      if (y > BarRows + 1 && y < Height - BarRows - 2) counts.Darkest = std::min({counts.Darkest, r, g, b});
      if (r > 200 && g > 200 && b > 150) ++counts.Glowing;
      if (r > 150 && g > 110 && r > b + 40) ++counts.Warm;
    }
  counts.MeanLevel = static_cast<double>(sum) / (3.0 * bandPixels);
  return counts;
}

struct Shot {
  unsigned Time;
  double MinMean, MaxMean;  // band brightness
  int MinGlowing;           // near-white pixels at least
  int MinWarm;              // yellow-orange flare pixels at least
  int MinDarkest;           // the wash lifts every pixel
  const char* What;
};

constexpr Shot Shots[] = {
    {0, 0, 0.5, 0, 0, 0, "the first frame: black"},
    {2500, 1, 7, 0, 0, 0, "circling, the board half out of the fade"},
    {6000, 4, 30, 0, 0, 0, "circling, the board lit by the warm light"},
    {9000, 8, 80, 0, 0, 0, "a quick shot across the board"},
    {18000, 6, 60, 0, 40, 0, "pulses running along the traces"},
    {30000, 20, 120, 1000, 0, 0, "the lid open, sparks and objects rising"},
    {40500, 30, 200, 200, 0, 20, "the wash to white"},
};

TEST(BoardFrames, CapturedFramesShowEachPhaseOfTheOpening) {
  const std::filesystem::path out = CaptureFolder("ferrolith_board_frames");
  std::vector<unsigned> times;
  for (const Shot& shot : Shots) times.push_back(shot.Time);
  ASSERT_EQ(CaptureShow(out, times, Width, Height, 20), "");

  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    const Picture picture = ReadPicture(CapturedFramePath(out, shot.Time));
    ASSERT_TRUE(picture.Ok) << shot.Time;
    const FrameCounts counts = Count(picture);
    EXPECT_EQ(counts.BarLit, 0) << "the letterbox bars stay black";
    EXPECT_GE(counts.MeanLevel, shot.MinMean);
    EXPECT_LE(counts.MeanLevel, shot.MaxMean);
    EXPECT_GE(counts.Glowing, shot.MinGlowing);
    EXPECT_GE(counts.Warm, shot.MinWarm);
    EXPECT_GE(counts.Darkest, shot.MinDarkest);
  }
  std::filesystem::remove_all(out);
}

}  // namespace
