// Tests of the settings step without a display: the offered mode list, the
// mode "Run" takes, and the adapter checks on the recording backend.
#include <gtest/gtest.h>

#include <cstdlib>

#include <stdexcept>

#include "gl_direct3d.h"
#include "recording_direct3d.h"
#include "sSetup.h"

namespace {

TEST(SetupModes, OffersWideEnoughModesInOrderAndPreselectsTheLast800) {
  // A rate of 0 is one the adapter does not know: the item names no rate.
  const TDisplayMode adapter[] = {{319, 200, 70}, {320, 200, 70},  {640, 480, 60},  {800, 600, 60},
                                  {800, 600, 75}, {800, 600, 85},  {1024, 768, 60}, {1280, 1024, 75},
                                  {1024, 768, 0}};
  const DisplayModeOffer offer = OfferDisplayModes(adapter);
  const std::vector<std::string> expectedItems = {"320x200 70Hz",  "640x480 60Hz",  "800x600 60Hz",   "800x600 75Hz",
                                                  "800x600 85Hz", "1024x768 60Hz", "1280x1024 75Hz", "1024x768"};
  EXPECT_EQ(offer.Items, expectedItems);
  ASSERT_EQ(offer.Modes.size(), expectedItems.size());
  EXPECT_EQ(offer.Modes[0].Width, 320);
  EXPECT_EQ(offer.Selected, 4);
  EXPECT_EQ(offer.Items[static_cast<size_t>(offer.Selected)], "800x600 85Hz");
}

// What the GL adapter makes of SDL's list, as the dialog receives it.
std::vector<TDisplayMode> AdapterOrder(std::vector<D3DDISPLAYMODE> sdlModes) {
  std::vector<TDisplayMode> modes;
  for (const D3DDISPLAYMODE& mode : AscendingDisplayModes(std::move(sdlModes)))
    modes.push_back({static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height),
                     static_cast<int32_t>(mode.RefreshRate)});
  return modes;
}

TEST(SetupModes, SdlsLargestFirstListIsOfferedAscendingWith800x600AtItsHighestRate) {
  // SDL's order: width, height and refresh rate all falling; a size appears
  // once per 32-bit pixel format.
  constexpr D3DFORMAT X = D3DFMT_X8R8G8B8;
  const std::vector<D3DDISPLAYMODE> sdl = {{1280, 1024, 75, X}, {1280, 1024, 60, X}, {1024, 768, 75, X},
                                           {1024, 768, 60, X},  {800, 600, 85, X},   {800, 600, 85, X},
                                           {800, 600, 75, X},   {800, 600, 60, X},   {640, 480, 60, X}};
  const DisplayModeOffer offer = OfferDisplayModes(AdapterOrder(sdl), TDisplayMode{1280, 1024, 75});
  const std::vector<std::string> expectedItems = {"640x480 60Hz",  "800x600 60Hz",   "800x600 75Hz",
                                                  "800x600 85Hz",  "1024x768 60Hz",  "1024x768 75Hz",
                                                  "1280x1024 60Hz", "1280x1024 75Hz"};
  EXPECT_EQ(offer.Items, expectedItems);
  ASSERT_GE(offer.Selected, 0);
  EXPECT_EQ(offer.Items[static_cast<size_t>(offer.Selected)], "800x600 85Hz");
}

TEST(SetupModes, WithoutAn800WideModeTheDesktopsModeIsPreselected) {
  struct Case {
    std::vector<TDisplayMode> modes;
    std::optional<TDisplayMode> desktop;
    int selected;
  };
  const Case kCases[] = {
      {{{1024, 768, 60}}, TDisplayMode{1024, 768, 60}, 0},  // a single-mode X server
      {{{640, 480, 60}, {1024, 768, 60}, {1280, 1024, 60}}, TDisplayMode{1024, 768, 60}, 1},
      {{{1024, 768, 60}, {1024, 768, 75}, {1280, 1024, 60}}, TDisplayMode{1024, 768, 0}, 1},  // rate not listed
      {{{1024, 768, 60}, {1280, 1024, 60}}, TDisplayMode{1920, 1080, 60}, 0},  // desktop not listed: the first
      {{{1024, 768, 60}, {1280, 1024, 60}}, std::nullopt, 0},
      {{}, TDisplayMode{1024, 768, 60}, -1},  // nothing to select
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selected);
    EXPECT_EQ(OfferDisplayModes(c.modes, c.desktop).Selected, c.selected);
  }
}

TEST(SetupModes, RunTakesTheSelectedModeOrAFallback) {
  const std::vector<TDisplayMode> modes = {{640, 480, 60}, {800, 600, 85}};
  struct Case {
    std::vector<TDisplayMode> modes;
    int selected;
    TDisplayMode expected;
  };
  const Case kCases[] = {
      {modes, 1, {800, 600, 85}},
      {modes, -1, {640, 480, 60}},  // nothing selected: the first listed
      {modes, 7, {640, 480, 60}},   // out of range: the first listed
      {{}, -1, {640, 480, 0}},      // empty list: 640x480 at the default rate
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selected);
    const TDisplayMode chosen = ChosenDisplayMode(c.modes, c.selected);
    EXPECT_EQ(chosen.Width, c.expected.Width);
    EXPECT_EQ(chosen.Height, c.expected.Height);
    EXPECT_EQ(chosen.RefreshRate, c.expected.RefreshRate);
  }
}

class SetupOnRecordingAdapter : public testing::Test {
 protected:
  void SetUp() override {
    SelectGraphicsBackend(GraphicsBackend::Recording);
    ResetRecordingAdapter();
    PostProcessEnabled = false;
  }
  void TearDown() override { ResetRecordingAdapter(); }
};

TEST_F(SetupOnRecordingAdapter, PostProcessNeedsPixelShader2) {
  struct Case {
    DWORD version;
    bool enabled;
  };
  constexpr Case kCases[] = {{D3DPS_VERSION(1, 4), false}, {D3DPS_VERSION(2, 0), true}, {D3DPS_VERSION(3, 0), true},
                             {0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.version);
    RecordingAdapter().Caps.PixelShaderVersion = c.version;
    PostProcessEnabled = !c.enabled;
    EXPECT_TRUE(CheckCapabilities());
    EXPECT_EQ(PostProcessEnabled, c.enabled);
  }
}

TEST_F(SetupOnRecordingAdapter, ListsOnlyThe32BitModesOfTheAdapter) {
  RecordingAdapter().Modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                              {800, 600, 70, D3DFMT_R5G6B5},
                              {319, 240, 60, D3DFMT_X8R8G8B8},
                              {1024, 768, 60, D3DFMT_X8R8G8B8}};
  TfrmSetup form;
  std::vector<TDisplayMode> modes;
  ListDisplayModes(form, modes);
  EXPECT_EQ(form.cmbResolution.Items, (std::vector<std::string>{"800x600 60Hz", "1024x768 60Hz"}));
  EXPECT_EQ(form.cmbResolution.ItemIndex, 0);
  EXPECT_EQ(modes.size(), 2u);

  // No 800-wide mode: the desktop's mode, as the adapter reports it.
  RecordingAdapter().Modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_X8R8G8B8}};
  RecordingAdapter().DesktopMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
  ListDisplayModes(form, modes);
  EXPECT_EQ(form.cmbResolution.ItemIndex, 1);
}

TEST(SetupWithoutAdapter, UnreadableCapabilitiesLeavePostProcessOff) {
  // No video driver: the GL adapter cannot be made. No display either, so the
  // message box goes to stderr instead of waiting for a click.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  SelectGraphicsBackend(GraphicsBackend::OpenGL);
  PostProcessEnabled = false;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CheckCapabilities());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Ferrolith: Error during GetDeviceCaps!\n Demo will be run with lower details.\n");
  EXPECT_FALSE(PostProcessEnabled);
  // No display is no reason to quit quietly as "Quit" does: it is an error.
  EXPECT_THROW(RunSetup(), std::runtime_error);
}

}  // namespace
