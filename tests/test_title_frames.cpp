// Frame checks of the title scene: the show captured headless on the GL
// backend at moments of each of the camera's four slow moves, each picture
// read back and checked for the lit title between black letterbox bars: the
// steel of the plate, the gold of its lettering and rim, the green backdrop,
// and a camera that moves from one shot to the next.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frame_counts.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

using Picture = CapturedPicture;

Picture ReadPicture(const std::filesystem::path& path) { return ReadCapturedPicture(path, Width, Height); }

// The plate's blue-grey metal.
bool Steel(int r, int g, int b) { return b > 60 && b >= r + 10 && b >= g; }
// The backdrop's green metal.
bool Green(int r, int g, int b) { return g > 40 && g * 10 > r * 13 && g * 10 > b * 13; }
// Lettering and rim: red over green, little blue.
bool Gold(int r, int g, int b) { return r > 80 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3; }
constexpr std::array<PixelTest, 3> BandTests{Steel, Green, Gold};

// Share of the band's pixels that changed clearly between two pictures.
double ChangedShare(const Picture& a, const Picture& b) {
  int changed = 0, pixels = 0;
  for (int y = BarRows; y < Height - BarRows; ++y)
    for (int x = 0; x < Width; ++x) {
      const png_byte* p = a.At(x, y);
      const png_byte* q = b.At(x, y);
      ++pixels;
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
    }
  return static_cast<double>(changed) / pixels;
}

struct Shot {
  unsigned Time;
  bool WholePlate;  // the rim in view on both sides
  const char* What;
};

// Scene 2 from 41140 ms; slow moves from 0, 3420, 6840 and 10260 ms in.
constexpr Shot Shots[] = {
    {41500, false, "first move: the plate's edge from the side"},
    {43000, false, "first move, swinging towards the face"},
    {45500, false, "second move: the face from the upper left"},
    {48000, false, "third move: close over the lettering from above"},
    {50500, false, "third move, further round"},
    {53000, true, "fourth move: backing off to the level view"},
    {54500, true, "fourth move's end: the whole plate"},
};

TEST(TitleFrames, CapturedFramesShowThePlateTheBackdropAndAMovingCamera) {
  const std::filesystem::path out = CaptureFolder("ferrolith_title_frames");
  std::vector<unsigned> times;
  for (const Shot& shot : Shots) times.push_back(shot.Time);
  ASSERT_EQ(CaptureShow(out, times, Width, Height, 30), "");

  Picture previous;
  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    Picture picture = ReadPicture(CapturedFramePath(out, shot.Time));
    ASSERT_TRUE(picture.Ok) << shot.Time;
    const PixelRegion bandRows = BandWithEdges(picture);
    const auto counts = CountRegion(picture, bandRows, BandTests);
    const auto [steel, green, gold] = counts.Passing;
    const int band = Width * (Height - 2 * BarRows);
    EXPECT_GT(counts.Mean.Level(), 30.0) << "the band is lit";
    EXPECT_EQ(LitBarPixels(picture), 0) << "the letterbox bars stay black";
    EXPECT_GT(steel, band * 3 / 100) << "the plate's metal";
    EXPECT_GT(gold, band / 250) << "gold lettering or rim";
    EXPECT_GT(green, band / 125) << "the green backdrop";
    if (shot.WholePlate) {
      // Gold in the outer thirds.
      const PixelRegion left{0, bandRows.Top, Width / 3, bandRows.Bottom};
      const PixelRegion right{Width * 2 / 3, bandRows.Top, Width, bandRows.Bottom};
      EXPECT_GT(CountPassing(picture, left, Gold), band / 500) << "the rim's left end";
      EXPECT_GT(CountPassing(picture, right, Gold), band / 500) << "the rim's right end";
    }
    if (shot.Time == 45500) {
      // A sparkle near the camera asks for more than 64 pixels; its hot
      // core alone spreads wider than a sprite cut at 64 would show it.
      EXPECT_GT(LitExtentOfBrightest(picture, BarRows, Height - BarRows, 300).Across, 50) << "the near sparkle's size";
    }
    if (previous.Ok) {
      EXPECT_GT(ChangedShare(previous, picture), 0.15) << "the camera has moved since the last shot";
    }
    previous = std::move(picture);
  }
  std::filesystem::remove_all(out);
}

}  // namespace
