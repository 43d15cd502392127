// Frame checks of scene 4: the show captured headless on the GL backend in
// both pictures of a step and in the dark phase between them, each picture
// read back and checked for what it must show: the green-cloud backdrop
// behind the screens, a black-out, the gold cubes over the circuit floor
// without the backdrop, and at the end the white veil lifting the blacks.
#include <gtest/gtest.h>

#include <array>

#include "frame_counts.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;
constexpr int BandPixels = Width * (Height - 2 * BarRows);

constexpr PixelRegion Band{0, BarRows, Width, Height - BarRows};

// The backdrop's cloud: green clearly over red and blue.
bool Green(int r, int g, int b) { return g > r + 8 && g > b + 8; }
// Warm: red over green over blue, blue well below red.
bool Gold(int r, int g, int b) { return r > 30 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3; }
// What the veil would lift.
bool NearBlack(int r, int g, int b) { return r + g + b <= 6; }
constexpr std::array<PixelTest, 3> BandTests{Green, Gold, NearBlack};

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
    const auto band = CountRegion(picture, Band, BandTests);
    const auto [green, gold, nearBlack] = band.Passing;
    const int percent = BandPixels / 100;
    switch (shot.Shows) {
      case Picture::Screens:
        EXPECT_GT(green, 40 * percent) << "the green cloud fills the view";
        EXPECT_LT(gold, 5 * percent) << "no cube field behind it";
        break;
      case Picture::BlackOut:
        EXPECT_LT(band.Mean.Level(), 8.0) << "the light has gone";
        EXPECT_GT(nearBlack, 25 * percent);
        break;
      case Picture::CubeField:
        EXPECT_GT(gold, 4 * percent) << "gold cubes and traces";
        EXPECT_LT(green, 40 * percent) << "the backdrop is gone";
        EXPECT_GT(nearBlack, 5 * percent) << "black above the floor";
        break;
      case Picture::VeiledField:
        EXPECT_GT(gold, 4 * percent) << "gold cubes and traces";
        EXPECT_LT(nearBlack, percent / 2) << "the veil lifts the black above the floor";
        break;
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
