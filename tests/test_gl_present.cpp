// test_gl_present.cpp: the back buffer drawn straight into the window, or
// into a framebuffer of its own when the sizes differ: rows read back top
// first before and after Present, a frame starts black wherever it draws
// nothing (the letterbox bars), a frame that draws nothing at all shows the
// last picture again, and Direct3D's one depth buffer outlives the swap and
// follows the drawing between the window and render targets.
#include <epoxy/gl.h>

#include "gl_device_fixture.h"

namespace {

constexpr D3DCOLOR Black = 0xFF000000;

struct BackBufferCase {
  const char* name;
  UINT width, height;
  bool window;  // drawn into the window itself
};

constexpr BackBufferCase BackBufferCases[] = {
    {"the window's size: drawn into the window", TargetSize, TargetSize, true},
    {"another size: a framebuffer blitted at Present", 32, 48, false},
};

}  // namespace

class GlPresent : public GlDeviceTest {
 protected:
  std::vector<D3DCOLOR> ReadBackOf(UINT width, UINT height) {
    std::vector<D3DCOLOR> pixels;
    UINT w = 0, h = 0;
    EXPECT_EQ(Tools().ReadBackBuffer(pixels, &w, &h), D3D_OK);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    pixels.resize(size_t{width} * height);
    return pixels;
  }

  // A back buffer of the case's size, in a scene, drawn without depth.
  void StartOver(const BackBufferCase& c) {
    ASSERT_EQ(Device().EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS params = Parameters();
    params.BackBufferWidth = c.width;
    params.BackBufferHeight = c.height;
    ASSERT_EQ(Device().Reset(&params), D3D_OK);
    ASSERT_EQ(Device().BeginScene(), D3D_OK);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  }

  // How many pixels of the read-back differ from picture(x, y).
  template <typename Picture>
  int WrongPixels(const BackBufferCase& c, Picture picture) {
    const auto pixels = ReadBackOf(c.width, c.height);
    int wrong = 0;
    for (UINT y = 0; y < c.height; ++y)
      for (UINT x = 0; x < c.width; ++x) wrong += pixels[y * c.width + x] != picture(x, y);
    return wrong;
  }

  void PresentFrame() {
    ASSERT_EQ(Device().EndScene(), D3D_OK);
    ASSERT_EQ(Device().Present(), D3D_OK);
    ASSERT_EQ(Device().BeginScene(), D3D_OK);
  }

  static GLint DrawFramebuffer() {
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return bound;
  }
};

TEST_F(GlPresent, BackBufferReadsTopRowFirstAndStartsEachFrameBlack) {
  for (const BackBufferCase& c : BackBufferCases) {
    SCOPED_TRACE(c.name);
    StartOver(c);
    const auto picture = [&c](UINT x, UINT y) { return QuadrantTexel(x * 2 / c.width * 32, y * 2 / c.height * 32, 64); };
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    DrawScreenQuad(ScreenQuad(0, 0, w / 2, h / 2, QuadrantRed));
    DrawScreenQuad(ScreenQuad(w / 2, 0, w, h / 2, QuadrantGreen));
    DrawScreenQuad(ScreenQuad(0, h / 2, w / 2, h, QuadrantBlue));
    DrawScreenQuad(ScreenQuad(w / 2, h / 2, w, h, QuadrantWhite));
    EXPECT_EQ(DrawFramebuffer() == 0, c.window);

    // Before the swap (the pixel tests) and after it (capture) alike.
    for (const char* when : {"before Present", "after Present"}) {
      SCOPED_TRACE(when);
      EXPECT_EQ(WrongPixels(c, picture), 0);
      if (std::string(when) == "before Present") PresentFrame();
    }

    // The next frame draws only a band: the window's rows above and below
    // are black; a framebuffer of its own keeps the last frame there.
    const UINT bar = c.height / 8;
    DrawScreenQuad(ScreenQuad(0, static_cast<float>(bar), w, h - static_cast<float>(bar), 0xFF808080));
    const RECT topRows{0, 0, static_cast<int32_t>(c.width), 2};
    ASSERT_EQ(Device().Clear(1, &topRows, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0), D3D_OK);
    const auto pixels = ReadBackOf(c.width, c.height);
    for (UINT y : {0u, 1u, 2u, bar - 1, bar, c.height - bar - 1, c.height - bar, c.height - 1}) {
      SCOPED_TRACE(testing::Message() << "row " << y);
      const D3DCOLOR outside = c.window ? Black : picture(3, y);
      const D3DCOLOR expected = y < 2 ? 0xFFFFFF00 : (y >= bar && y < c.height - bar) ? 0xFF808080 : outside;
      EXPECT_EQ(Hex(pixels[y * c.width + 3]), Hex(expected));
    }
  }
}

// A frame that draws nothing shows the last picture again rather than
// what the discarding swap left: the window is not swapped, and the
// read-back (capture) keeps the picture, whether the back buffer is the
// window or a framebuffer of its own. Draws discarded by a fast-forward
// draw nothing either, and the next frame that draws shows its own picture.
TEST_F(GlPresent, AFrameThatDrawsNothingShowsTheLastPictureAgain) {
  for (const BackBufferCase& c : BackBufferCases) {
    SCOPED_TRACE(c.name);
    StartOver(c);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const auto wrongPixels = [&](D3DCOLOR upperHalf, D3DCOLOR lowerHalf) {
      return WrongPixels(c, [&](UINT, UINT y) { return y < c.height / 2 ? upperHalf : lowerHalf; });
    };
    DrawScreenQuad(ScreenQuad(0, 0, w, h / 2, QuadrantRed));
    DrawScreenQuad(ScreenQuad(0, h / 2, w, h, QuadrantBlue));
    PresentFrame();
    EXPECT_EQ(wrongPixels(QuadrantRed, QuadrantBlue), 0);

    PresentFrame();
    EXPECT_EQ(wrongPixels(QuadrantRed, QuadrantBlue), 0) << "after a frame that drew nothing";

    Tools().SetDrawMode(DrawMode::Unseen);
    ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, QuadrantGreen, 1.0f, 0), D3D_OK);
    DrawFullScreen(QuadrantWhite);
    PresentFrame();
    Tools().SetDrawMode(DrawMode::Drawn);
    PresentFrame();
    EXPECT_EQ(wrongPixels(QuadrantRed, QuadrantBlue), 0) << "after a discarded frame and one that drew nothing";

    DrawFullScreen(QuadrantGreen);
    PresentFrame();
    EXPECT_EQ(wrongPixels(QuadrantGreen, QuadrantGreen), 0) << "the next frame that draws";
  }
}

// Depth written in the window survives the swap, holds for a render target
// drawn next, and what the target wrote holds back in the window.
TEST_F(GlPresent, DepthBufferOutlivesPresentAndFollowsTheTarget) {
  const auto [target, surface, backBuffer] = MakeSquareTarget(TargetSize);
  ASSERT_TRUE(surface && backBuffer);

  DrawScreenQuad(QuadAtDepth(0.2f, QuadrantRed));
  PresentFrame();
  DrawScreenQuad(QuadAtDepth(0.5f, QuadrantGreen));  // behind what the last frame left
  EXPECT_TRUE(ColourNear(Pixel(32, 32), Black));

  ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, QuadrantBlue, 1.0f, 0), D3D_OK);
  DrawScreenQuad(QuadAtDepth(0.5f, QuadrantGreen));  // still behind: the target stays blue
  DrawScreenQuad(AtDepth(ScreenQuad(32, 0, TargetSize, TargetSize, QuadrantWhite), 0.1f));

  ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
  DrawScreenQuad(QuadAtDepth(0.15f, QuadrantRed));  // in front of 0.2 on the left, behind 0.1 on the right
  const auto pixels = ReadBack();
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 8], QuadrantRed));
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 56], Black));

  SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(Device().SetTexture(0, target), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(8, 32), QuadrantBlue));
  EXPECT_TRUE(ColourNear(Pixel(56, 32), QuadrantWhite));
}

// A render target keeps the sprite's top at the top, as the window does.
TEST_F(GlPresent, PointSpriteInARenderTargetStartsAtItsTopLeft) {
  const auto [target, surface, backBuffer] = MakeSquareTarget(TargetSize);
  ASSERT_TRUE(surface && backBuffer);
  ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Black, 1.0f, 0), D3D_OK);
  DrawQuadrantPointSprite();

  SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
  ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
  ASSERT_EQ(Device().SetTexture(0, target), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  ExpectUprightQuadrants(ReadBack());
}
