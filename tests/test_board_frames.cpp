// Frame checks of scene 1: the show captured headless on the GL backend at
// a moment of each of its phases, each picture read back and checked for
// what that phase shows between the black letterbox bars: black at the
// start, the board rising out of the fade, the lit board under the shots
// and the pulses, bright sparks over the open chip, the wash to white.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "frame_counts.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

using Picture = CapturedPicture;

Picture ReadPicture(const std::filesystem::path& path) { return ReadCapturedPicture(path, Width, Height); }

// Near-white pixels: sparks over the chip.
bool Glowing(int r, int g, int b) { return r > 200 && g > 200 && b > 150; }
// Bright yellow-orange pixels: the pulses' flares.
bool Warm(int r, int g, int b) { return r > 150 && g > 110 && r > b + 40; }
constexpr std::array<PixelTest, 2> BandTests{Glowing, Warm};
// The quad's edge rows may meet the bars; the wash is judged inside.
constexpr PixelRegion Inside{0, BarRows + 2, Width, Height - BarRows - 2};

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
    EXPECT_EQ(LitBarPixels(picture), 0) << "the letterbox bars stay black";
    const auto band = CountRegion(picture, BandWithEdges(picture), BandTests);
    const auto [glowing, warm] = band.Passing;
    EXPECT_GE(band.Mean.Level(), shot.MinMean);
    EXPECT_LE(band.Mean.Level(), shot.MaxMean);
    EXPECT_GE(glowing, shot.MinGlowing);
    EXPECT_GE(warm, shot.MinWarm);
    EXPECT_GE(DarkestOf(picture, Inside), shot.MinDarkest) << "the darkest channel inside the band";
  }
  std::filesystem::remove_all(out);
}

}  // namespace
