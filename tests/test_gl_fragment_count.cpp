// test_gl_fragment_count.cpp: the fragments the GL device counts for the
// benchmark's fill figures: what every draw of a frame writes, into the back
// buffer and render targets alike, and nothing that was not drawn; and what
// the rasteriser shades, written or not.
#include <functional>

#include "gl_device_fixture.h"

namespace {

constexpr UINT64 Full = UINT64{TargetSize} * TargetSize;

class GlFragmentCount : public GlDeviceTest {
 protected:
  // The fragments of one counted frame that `draw` makes on a cleared
  // target and depth buffer.
  UINT64 CountedFrame(const std::function<void()>& draw) {
    ClearTarget();
    Tools().SetCountFragments(true);
    EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 0u);
    draw();
    EXPECT_EQ(Device().Present(), D3D_OK);
    Tools().SetCountFragments(false);
    return Tools().TakeStatistics().FragmentsWritten;
  }
};

}  // namespace

TEST_F(GlFragmentCount, CountsWhatTheFramesDrawsWrite) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    UINT64 fragments;
  };
  const Case cases[] = {
      {"a quad over the whole target", [this] { DrawFullScreen(0xFFFFFFFF); }, Full},
      {"two overlapping quads count their sum",
       [this] {
         DrawFullScreen(0xFFFFFFFF);
         DrawScreenQuad(ScreenQuad(16, 16, 48, 48, 0xFFFF0000));
       },
       Full + 32 * 32},
      {"a quad behind the one drawn first fails the depth test",
       [this] {
         DrawScreenQuad(QuadAtDepth(0.2f, 0xFFFFFFFF));
         DrawScreenQuad(QuadAtDepth(0.8f, 0xFFFF0000));
       },
       Full},
      {"a render target's fragments count with the back buffer's",
       [this] {
         const SquareTarget target = MakeSquareTarget(32);
         ASSERT_EQ(Device().SetRenderTarget(0, target.Surface), D3D_OK);
         DrawScreenQuad(ScreenQuad(0, 0, 32, 32, 0xFFFFFFFF));
         ASSERT_EQ(Device().SetRenderTarget(0, target.BackBuffer), D3D_OK);
         DrawFullScreen(0xFFFFFFFF);
       },
       32 * 32 + Full},
      {"clears write no fragment",
       [this] {
         ClearTarget();
         DrawScreenQuad(ScreenQuad(0, 0, 8, 8, 0xFFFFFFFF));
         ClearTarget();
       },
       8 * 8},
      {"discarded draws write none",
       [this] {
         Tools().SetDrawMode(DrawMode::Unseen);
         DrawFullScreen(0xFFFFFFFF);
         Tools().SetDrawMode(DrawMode::Drawn);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountedFrame(c.draw), c.fragments);
  }
}

// Off, nothing is counted; turned off, what was counted so far stays to be
// read; a read hands the count over once, frames since the last read summed.
TEST_F(GlFragmentCount, TheSwitchAndTheReadBracketTheCount) {
  DrawFullScreen(0xFFFFFFFF);
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 0u);

  Tools().SetCountFragments(true);
  DrawFullScreen(0xFFFFFFFF);
  ASSERT_EQ(Device().Present(), D3D_OK);
  DrawScreenQuad(ScreenQuad(0, 0, 10, 10, 0xFFFFFFFF));
  Tools().SetCountFragments(false);
  DrawFullScreen(0xFFFFFFFF);
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, Full + 10 * 10);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 0u);
}

// A frame's count arrives with the Present after its own, so reading never
// waits for the frame just presented; a frame that draws nothing counts 0.
TEST_F(GlFragmentCount, AFramesCountArrivesWithTheNextPresent) {
  Tools().SetCountFragments(true);
  DrawFullScreen(0xFFFFFFFF);
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 0u);
  DrawScreenQuad(ScreenQuad(0, 0, 8, 8, 0xFFFFFFFF));
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, Full);
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 8u * 8);
  ASSERT_EQ(Device().Present(), D3D_OK);
  EXPECT_EQ(Tools().TakeStatistics().FragmentsWritten, 0u);
  Tools().SetCountFragments(false);
}

// A back buffer of another size than the window is blitted there at
// Present: the blit is presenting, not drawing, and writes no fragment.
TEST_F(GlFragmentCount, PresentingABackBufferOfItsOwnCountsNothing) {
  ASSERT_EQ(Device().EndScene(), D3D_OK);
  D3DPRESENT_PARAMETERS params = Parameters();
  params.BackBufferWidth = 32;
  params.BackBufferHeight = 48;
  ASSERT_EQ(Device().Reset(&params), D3D_OK);
  ASSERT_EQ(Device().BeginScene(), D3D_OK);
  EXPECT_EQ(CountedFrame([&] { DrawScreenQuad(ScreenQuad(0, 0, 32, 48, 0xFFFFFFFF)); }), 32u * 48);
}

// Shaded counts the fragment program's work: a fragment the alpha test
// discards is shaded though never written, and a draw cut to the reach of
// its visible texels shades only that part.
TEST_F(GlFragmentCount, ShadedCountsWhatTheRasteriserRanTheProgramFor) {
  const auto countedFrame = [this](const std::function<void()>& draw) {
    ClearTarget();
    Tools().SetCountFragments(true);
    draw();
    EXPECT_EQ(Device().Present(), D3D_OK);
    Tools().SetCountFragments(false);
    const DeviceStatistics counted = Tools().TakeStatistics();
    return std::pair{counted.FragmentsWritten, counted.FragmentsShaded};
  };
  const auto [written, shaded] = countedFrame([this] { DrawFullScreen(0xFFFFFFFF); });
  EXPECT_EQ(written, Full);
  if (shaded == 0) GTEST_SKIP() << "this GL cannot count the fragments it shades";
  EXPECT_GE(shaded, Full);

  // A texture visible in its middle eighth only, alpha-tested.
  const auto texture = MakeTexture(64, 64, [](UINT x, UINT y) -> D3DCOLOR {
    return x >= 28 && x < 36 && y >= 28 && y < 36 ? 0xFFFFFFFF : 0x00FFFFFF;
  });
  SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  SetRenderState(D3DRS_ALPHAREF, 0);
  const auto [cutWritten, cutShaded] = countedFrame([&] {
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    DrawFullScreen(0xFFFFFFFF);
  });
  EXPECT_GE(cutWritten, 8u * 8);
  EXPECT_LE(cutWritten, 10u * 10);
  EXPECT_GE(cutShaded, cutWritten);
  EXPECT_LT(cutShaded, Full / 4) << "the draw is cut to the reach of the visible texels";

  // A render target the device cannot see into: the whole quad is shaded,
  // and (a cleared target being transparent black) nothing written.
  const SquareTarget target = MakeSquareTarget(64);
  const auto [uncutWritten, uncutShaded] = countedFrame([&] {
    ASSERT_EQ(Device().SetTexture(0, target.Texture), D3D_OK);
    DrawFullScreen(0xFFFFFFFF);
  });
  EXPECT_GE(uncutShaded, Full);
  EXPECT_LT(uncutWritten, uncutShaded);
}
