// Frame checks of the title scene: the show captured headless on the GL
// backend at moments of each of the camera's four slow moves, each picture
// read back and checked for the lit title between black letterbox bars: the
// steel of the plate, the gold of its lettering and rim, the green backdrop,
// and a camera that moves from one shot to the next.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_frames.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

using Picture = CapturedPicture;

Picture ReadPicture(const std::filesystem::path& path) { return ReadCapturedPicture(path, Width, Height); }

bool InBar(int y) { return y < BarRows - 1 || y > Height - BarRows + 1; }

// What a frame shows, counted over the band between the bars.
struct FrameCounts {
  double MeanLevel = 0;
  int Steel = 0;                      // the plate's blue-grey metal
  int Gold = 0;                       // lettering and rim: red over green, little blue
  int GoldLeft = 0, GoldRight = 0;    // gold in the outer thirds
  int Green = 0;                      // the backdrop's green metal
  int BarLit = 0;                     // pixels of the bars that are not black
};

FrameCounts Count(const Picture& picture) {
  FrameCounts counts;
  long long sum = 0;
  int bandPixels = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const png_byte* p = picture.At(x, y);
      const int r = p[0], g = p[1], b = p[2];
      if (InBar(y)) {
        if (r + g + b > 12) ++counts.BarLit;
        continue;
      }
      sum += r + g + b;
      ++bandPixels;
      if (b > 60 && b >= r + 10 && b >= g) ++counts.Steel;
      if (g > 40 && g * 10 > r * 13 && g * 10 > b * 13) ++counts.Green;
      if (r > 80 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3) {
        ++counts.Gold;
        if (x < Width / 3) ++counts.GoldLeft;
        if (x >= Width * 2 / 3) ++counts.GoldRight;
      }
    }
  counts.MeanLevel = static_cast<double>(sum) / (3.0 * bandPixels);
  return counts;
}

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
  std::filesystem::remove_all(out);
  std::string times;
  for (const Shot& shot : Shots) times += (times.empty() ? "" : ",") + std::to_string(shot.Time);
  // The child's leak report is the show's own tests' business; this test
  // judges the pictures.
  const std::string size = std::to_string(Width) + "x" + std::to_string(Height);
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + FERROLITH_PROGRAM + "\" --capture \"" +
                              out.string() + "\" --fps 30 --size " + size + " --at " + times + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  Picture previous;
  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    char name[32];
    std::snprintf(name, sizeof name, "%07u.png", shot.Time);
    Picture picture = ReadPicture(out / name);
    ASSERT_TRUE(picture.Ok) << name;
    const FrameCounts counts = Count(picture);
    const int band = Width * (Height - 2 * BarRows);
    EXPECT_GT(counts.MeanLevel, 30.0) << "the band is lit";
    EXPECT_EQ(counts.BarLit, 0) << "the letterbox bars stay black";
    EXPECT_GT(counts.Steel, band * 3 / 100) << "the plate's metal";
    EXPECT_GT(counts.Gold, band / 250) << "gold lettering or rim";
    EXPECT_GT(counts.Green, band / 125) << "the green backdrop";
    if (shot.WholePlate) {
      EXPECT_GT(counts.GoldLeft, band / 500) << "the rim's left end";
      EXPECT_GT(counts.GoldRight, band / 500) << "the rim's right end";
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
