// Frame checks of scene 7: the show captured headless on the GL backend at
// moments of the panel, card and echo steps, each picture read back and
// checked for the tower lit in the middle between black bars with its warm
// flares, the alternating blue and yellow greeting panels, the text cards'
// glow where the cards slide, and the echo copies of the last card below
// any place a card is drawn itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "frame_counts.h"

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

using Picture = CapturedPicture;

Picture ReadPicture(const std::filesystem::path& path) { return ReadCapturedPicture(path, Width, Height); }

// A part of the picture in fractions of its width and height.
constexpr PixelRegion Area(double x0, double y0, double x1, double y1) {
  return {static_cast<int>(x0 * Width), static_cast<int>(y0 * Height), static_cast<int>(x1 * Width),
          static_cast<int>(y1 * Height)};
}

// The flares' hot orange-white cores.
bool Flare(int r, int g, int b) { return r >= 150 && g >= 100 && b * 4 < r * 3; }
// The cards' orange glow around their white letters.
bool CardGlow(int r, int g, int b) { return r >= 50 && r * 10 > g * 13 && r * 10 > b * 12; }

constexpr PixelRegion Band = Area(0, 0.125, 1, 0.875);
constexpr PixelRegion Middle = Area(0.35, 0.35, 0.65, 0.65);
constexpr PixelRegion LeftEdge = Area(0, 0.125, 0.15, 0.875);
constexpr PixelRegion RightEdge = Area(0.85, 0.125, 1, 0.875);
// "You" in the upper left while it fades out, 569 ms into step 5.
constexpr PixelRegion CardOne = Area(0.14, 0.29, 0.25, 0.37);
// "Are" above the tower's left rim, 326 ms after it started in step 6.
constexpr PixelRegion CardTwo = Area(0.20, 0.40, 0.29, 0.45);
// The lowest card ends at 0.7 of the height; only magnified copies reach below.
constexpr PixelRegion BelowTheCards = Area(0, 0.73, 1, 0.87);

// A panel's upper part, above the flares circling the tower's middle: near
// flares light the panels' lower parts warm.
PixelRegion Quarter(int q) { return Area(q / 4.0, 0.15, (q + 1) / 4.0, 0.40); }

enum class Layer { PanelsDown, PanelsTurning, Cards, Echoes };

struct Shot {
  unsigned Time;
  Layer Front;
  const char* What;
};

// Scene 7 runs from 109715 ms in steps of 3429 ms.
constexpr Shot Shots[] = {
    {110500, Layer::PanelsDown, "step 1: panels 1 to 3 down, panel 4 still above"},
    {112500, Layer::PanelsTurning, "step 1: the row turning"},
    {115000, Layer::PanelsDown, "step 2: the second greetings, all four down"},
    {119000, Layer::PanelsTurning, "step 3: the row turning"},
    {124000, Layer::Cards, "step 5: \"You\" fading out"},
    {128000, Layer::Cards, "step 6: \"Are\" at full strength"},
    {131000, Layer::Echoes, "step 7: one copy behind the picture"},
    {134000, Layer::Echoes, "step 8: card 1 and its copy"},
    {136500, Layer::Echoes, "step 8: four cards started, four copies"},
};

TEST(TowerFrames, CapturedFramesShowTheTowerPanelsCardsAndEchoes) {
  const std::filesystem::path out = CaptureFolder("ferrolith_tower_frames");
  std::vector<unsigned> times;
  for (const Shot& shot : Shots) times.push_back(shot.Time);
  ASSERT_EQ(CaptureShow(out, times, Width, Height, 20), "");

  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    const Picture picture = ReadPicture(CapturedFramePath(out, shot.Time));
    ASSERT_TRUE(picture.Ok) << shot.Time;

    EXPECT_EQ(LitBarPixels(picture), 0) << "black bars";
    const double middle = MeanOf(picture, Middle).Level();
    EXPECT_GT(middle, 1.5 * std::max(MeanOf(picture, LeftEdge).Level(), MeanOf(picture, RightEdge).Level()))
        << "the lit tower in the middle";
    EXPECT_GT(CountPassing(picture, Band, Flare), Width * Height / 2000) << "the flares";

    if (shot.Front == Layer::PanelsDown) {
      // Panels 1 and 3 are tinted blue, 2 and 4 yellow.
      for (int q = 0; q < 4; ++q) {
        if (shot.Time == 110500 && q == 3) continue;
        const ChannelMeans tint = MeanOf(picture, Quarter(q));
        if (q % 2 == 0)
          EXPECT_GT(tint.B, std::max(tint.R, tint.G)) << "blue panel " << q + 1;
        else
          EXPECT_LT(tint.B, tint.G) << "yellow panel " << q + 1;
      }
    }
    if (shot.Time == 110500) {
      EXPECT_LT(MeanOf(picture, Quarter(3)).Level(), 0.5 * MeanOf(picture, Quarter(0)).Level())
          << "panel 4 has not dropped yet";
    }

    if (shot.Front == Layer::Cards) {
      // A near flare's glow may reach a few pixels into the band; a copy is
      // a card's worth of glow.
      EXPECT_LT(CountPassing(picture, BelowTheCards, CardGlow), 10) << "no copies before step 7";
      const bool youShowing = shot.Time == 124000;
      if (youShowing) {
        EXPECT_GT(CountPassing(picture, CardOne, CardGlow), 100) << "\"You\"";
      } else {
        EXPECT_EQ(CountPassing(picture, CardOne, CardGlow), 0) << "\"You\" has faded out";
        EXPECT_GT(CountPassing(picture, CardTwo, CardGlow), 80) << "\"Are\"";
      }
    }
    if (shot.Time == 124000) {
      // The nearest flare asks for more than 64 pixels here; its glow
      // reaches further than a sprite cut at 64 could.
      EXPECT_GT(LitExtentOfBrightest(picture, BarRows, Height - BarRows, 150).Down, 64) << "the near flare's size";
    }
    if (shot.Time == 136500) {
      EXPECT_GT(CountPassing(picture, BelowTheCards, CardGlow), 50) << "the copies of \"By computers\"";
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
