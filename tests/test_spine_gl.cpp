// Engine spine on the GL backend, headless: the render target's quad maps
// the chosen band of its texture onto the chosen screen rows, a letterbox
// sprite covers exactly its rectangle, and the frame-rate text lands at
// (0, 80) and nowhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "qorEngine.h"
#include "qorSprite.h"

namespace {
constexpr int ScreenWidth = 640, ScreenHeight = 480;
constexpr D3DCOLOR White = 0xFFFFFFFF, Black = 0xFF000000, Magenta = 0xFFFF00FF;

class SpineGlTest : public ::testing::Test {
 protected:
  // Driver and backend are chosen before the engine is made, as its device exists once the
  // constructor returns. If the ASSERT fails, gtest skips the test body, so no test runs on null
  // pointers.
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
    Engine = std::make_unique<TqorEngine>(nullptr, ScreenWidth, ScreenHeight, 0, true, "Ferrolith", nullptr, nullptr,
                                          false, true, true, false, false, true, 0, 0);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    D3D = Engine->D3D.get();
    Device = D3D->Device.get();
  }
  void TearDown() override { Engine.reset(); }

  std::vector<D3DCOLOR> BackBuffer() {
    std::vector<D3DCOLOR> pixels;
    UINT width = 0, height = 0;
    EXPECT_EQ(ToolsOf(*Device).ReadBackBuffer(pixels, &width, &height), D3D_OK);
    EXPECT_EQ(width, static_cast<UINT>(ScreenWidth));
    EXPECT_EQ(height, static_cast<UINT>(ScreenHeight));
    return pixels;
  }
  // Alpha is forced to opaque, so tests compare colours only, whatever alpha the back buffer
  // holds.
  static D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y) * ScreenWidth + x] | 0xFF000000;
  }

  // Borrowed from Engine, so both dangle once TearDown resets it. Targets and sprites local to a
  // test body are destroyed before that.
  TqorD3D* D3D = nullptr;
  IDirect3DDevice9* Device = nullptr;
};

// Each texture row carries its own index in red and green, so the screen
// shows which row landed where.
TEST_F(SpineGlTest, RenderTargetBandLandsOnTheScreenRowsBetweenTheBars) {
  TqorRenderTarget target(D3D, ScreenWidth, ScreenHeight);
  ASSERT_TRUE(target.Texture);
  Device->BeginScene();
  target.BeginCapture();
  // Row 300 becomes red 44 and green 1, as 300 is 256 + 44. Blue stays 0 while magenta has blue
  // 255, which tells covered pixels from bare ones below.
  for (int row = 0; row < ScreenHeight; ++row) {
    const RECT line{0, row, ScreenWidth, row + 1};
    Device->Clear(1, &line, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, row & 0xFF, row >> 8, 0), 1.0f, 0);
  }
  target.EndCapture();
  D3D->Clear(Magenta);
  // Blending neighbours would garble the index: from row 255 to row 256 red falls from 255 to 0 as
  // green goes from 0 to 1.
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  target.SetTextureRect(0, 0.125f, 1, 0.875f);
  // 480 / 8 is 60, so the quad starts at row 60 and is 480 - 120 + 1 = 361 rows high, ending with
  // row 420.
  target.SetScreenRect(0, ScreenHeight / 8, ScreenWidth, ScreenHeight - 2 * (ScreenHeight / 8) + 1);
  target.Draw();
  Device->EndScene();

  const std::vector<D3DCOLOR> pixels = BackBuffer();
  for (int x : {0, 320, 639}) {
    EXPECT_EQ(At(pixels, x, 59), Magenta);
    EXPECT_EQ(At(pixels, x, 421), Magenta);
    for (int y = 60; y <= 420; ++y) {
      const D3DCOLOR c = At(pixels, x, y);
      ASSERT_EQ(c & 0xFF, 0u) << "not a texture row at " << x << "," << y;
      const int textureRow = static_cast<int>(((c >> 16) & 0xFF) | (((c >> 8) & 0xFF) << 8));
      // Row y's centre samples v = 0.125 + 0.75 (y - 60) / 361.
      const double expected = (0.125 + 0.75 * (y - 60) / 361.0) * ScreenHeight;
      // At y = 240 the expected value is about 239.5, between two whole rows, so an integer index
      // needs some tolerance.
      EXPECT_NEAR(textureRow, expected, 1.0) << "screen row " << y;
    }
  }
}

TEST_F(SpineGlTest, FreshRenderTargetDrawsBlackOverTheWholeScreen) {
  TqorRenderTarget target(D3D, ScreenWidth, ScreenHeight);
  Device->BeginScene();
  // White first, so that black on the screen has to come from the target's quad.
  D3D->Clear(White);
  target.Draw();
  Device->EndScene();
  const std::vector<D3DCOLOR> pixels = BackBuffer();
  for (int y : {0, 240, 479})
    for (int x : {0, 320, 639}) EXPECT_EQ(At(pixels, x, y), Black) << x << "," << y;
}

TEST_F(SpineGlTest, LetterboxSpriteCoversExactlyItsBar) {
  TqorSprite sprite(D3D);
  std::shared_ptr<IDirect3DTexture9> texture;
  sprite.CreateTexture(ScreenWidth, ScreenHeight / 8, D3DFMT_A8R8G8B8, texture);
  ASSERT_TRUE(sprite.FillColor(0, 0, 0));
  // The bar is 480 / 8 = 60 rows high, so from y = 100 it fills rows 100 to 159.
  sprite.SetY(100);
  Device->BeginScene();
  D3D->Clear(White);
  sprite.Draw();
  Device->EndScene();
  const std::vector<D3DCOLOR> pixels = BackBuffer();
  for (int x : {0, 1, 320, 638, 639}) {
    EXPECT_EQ(At(pixels, x, 99), White);
    for (int y = 100; y < 160; ++y) ASSERT_EQ(At(pixels, x, y), Black) << x << "," << y;
    EXPECT_EQ(At(pixels, x, 160), White);
  }
}

TEST_F(SpineGlTest, FpsTextIsDrawnAtItsCornerAndNowhereElse) {
  // The scene has no update and only clears to black, so whatever isn't black belongs to the text.
  Engine->SetScene(nullptr, [this](int32_t) { D3D->Clear(Black); });
  Engine->ShowFps = true;
  Engine->RenderFrame();
  const std::vector<D3DCOLOR> pixels = BackBuffer();
  int lit = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      if (At(pixels, x, y) == Black) continue;
      ++lit;
      // "FPS:" and a number in a 10-pixel font: a small box from (0, 80).
      ASSERT_GE(y, 80) << x << "," << y;
      ASSERT_LT(y, 100) << x << "," << y;
      ASSERT_LT(x, 80) << x << "," << y;
    }
  // Without this a frame with no text at all would pass, as the bounds are checked only on lit
  // pixels.
  EXPECT_GT(lit, 20);
}
}  // namespace
