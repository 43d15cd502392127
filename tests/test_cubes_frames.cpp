// Frame checks of scene 4: the show captured headless on the GL backend in
// both pictures of a step and in the dark phase between them, each picture
// read back and checked for what it must show: the green-cloud backdrop
// behind the screens, a black-out, the gold cubes over the circuit floor
// without the backdrop, and at the end the white veil lifting the blacks.
#include <gtest/gtest.h>

#include "captured_frames.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;
constexpr int BandPixels = Width * (Height - 2 * BarRows);

// What a frame shows, counted over the band between the bars.
struct FrameCounts {
  double MeanLevel = 0;
  int Green = 0;      // the backdrop's cloud: green clearly over red and blue
  int Gold = 0;       // warm: red over green over blue, blue well below red
  int NearBlack = 0;  // what the veil would lift
};

FrameCounts Count(const CapturedPicture& picture) {
  FrameCounts counts;
  long long sum = 0;
  for (int y = BarRows; y < Height - BarRows; ++y)
    for (int x = 0; x < Width; ++x) {
      const png_byte* p = picture.At(x, y);
      const int r = p[0], g = p[1], b = p[2];
      sum += r + g + b;
      if (g > r + 8 && g > b + 8) ++counts.Green;
      if (r > 30 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3) ++counts.Gold;
      if (r + g + b <= 6) ++counts.NearBlack;
    }
  counts.MeanLevel = static_cast<double>(sum) / (3.0 * BandPixels);
  return counts;
}

enum class Picture { Screens, BlackOut, CubeField, VeiledField };

struct Shot {
  unsigned Time;
  Picture Shows;
  const char* What;
};

// Scene 4 from 68570 ms; steps every 3429 ms, the screens for 2145 ms of each.
constexpr Shot Shots[] = {
    {69500, Picture::Screens, "step 1, the screens over the digits"},
    {70800, Picture::BlackOut, "step 1, just after the light went out"},
    {71950, Picture::CubeField, "step 1, the cubes in the returning light"},
    {73500, Picture::Screens, "step 2, the screens again"},
    {81950, Picture::VeiledField, "step 4, the cube field under the white veil"},
};

TEST(CubeFrames, CapturedFramesShowBothPicturesTheDarkAndTheVeil) {
  const std::filesystem::path out = CaptureFolder("ferrolith_cubes_frames");
  std::vector<unsigned> times;
  for (const Shot& shot : Shots) times.push_back(shot.Time);
  const std::string failed = CaptureShow(out, times, Width, Height, 20);
  ASSERT_TRUE(failed.empty()) << failed;

  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    const CapturedPicture picture = ReadCapturedPicture(CapturedFramePath(out, shot.Time), Width, Height);
    ASSERT_TRUE(picture.Ok) << shot.Time;
    const FrameCounts counts = Count(picture);
    const int percent = BandPixels / 100;
    switch (shot.Shows) {
      case Picture::Screens:
        EXPECT_GT(counts.Green, 40 * percent) << "the green cloud fills the view";
        EXPECT_LT(counts.Gold, 5 * percent) << "no cube field behind it";
        break;
      case Picture::BlackOut:
        EXPECT_LT(counts.MeanLevel, 8.0) << "the light has gone";
        EXPECT_GT(counts.NearBlack, 25 * percent);
        break;
      case Picture::CubeField:
        EXPECT_GT(counts.Gold, 4 * percent) << "gold cubes and traces";
        EXPECT_LT(counts.Green, 40 * percent) << "the backdrop is gone";
        EXPECT_GT(counts.NearBlack, 5 * percent) << "black above the floor";
        break;
      case Picture::VeiledField:
        EXPECT_GT(counts.Gold, 4 * percent) << "gold cubes and traces";
        EXPECT_LT(counts.NearBlack, percent / 2) << "the veil lifts the black above the floor";
        break;
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
