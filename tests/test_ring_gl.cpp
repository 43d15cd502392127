// The ring's smoke feedback on the GL backend, headless: a bright spot put
// once into the feedback pictures is carried from frame to frame through the
// archive's smoke blur, leaving a trail that rises and fades instead of
// vanishing at once or building up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Demo.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart1.h"

namespace {

constexpr int Width = 160, Height = 120;
constexpr RECT Spot{72, 72, 88, 88};

class RingFeedbackGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
    ResetSharedState();
    CreateShowEngine(Width, Height, 0, false, false);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    Device = Engine->D3D->Device.get();
    Resource = std::make_unique<TqorResource>();
    ASSERT_TRUE(Resource->Open(ShowFilePath("Ferrolith.qrs"))) << Resource->ErrorText;
    LoadShaders();
    Resource.reset();
    ASSERT_TRUE(SmokePixelShader);
    // Built with the archive closed: the model stays empty, so only the spot
    // is ever in the pictures.
    CreateRingScene();
    // The texture table leaves sampler 0 filtering linearly, as the show has it.
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SmokeLevel = 0.95f;
  }

  void TearDown() override {
    FreeRingScene();
    ResetSharedState();
    Engine.reset();
  }

  // The picture FeedbackIndex names, copied unshaded to the back buffer and
  // read back as the red channel.
  std::vector<int> ShownPicture() {
    Device->BeginScene();
    Engine->D3D->Clear(0);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    FeedbackTargets[FeedbackIndex]->Draw();
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device->EndScene();
    std::vector<D3DCOLOR> pixels;
    UINT w = 0, h = 0;
    EXPECT_EQ(ToolsOf(*Device).ReadBackBuffer(pixels, &w, &h), D3D_OK);
    std::vector<int> red;
    for (D3DCOLOR c : pixels) red.push_back(static_cast<int>((c >> 16) & 0xFF));
    return red;
  }

  static int At(const std::vector<int>& red, int x, int y) { return red[static_cast<size_t>(y) * Width + x]; }
  static long Total(const std::vector<int>& red) {
    long sum = 0;
    for (int v : red) sum += v;
    return sum;
  }
  // The brightness-weighted mean row: smaller is higher up.
  static double MeanRow(const std::vector<int>& red) {
    double weighted = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) weighted += static_cast<double>(y) * At(red, x, y);
    return weighted / static_cast<double>(Total(red));
  }
  static int BrightestAbove(const std::vector<int>& red, int row) {
    int best = 0;
    for (int y = 0; y < row; ++y)
      for (int x = 0; x < Width; ++x) best = std::max(best, At(red, x, y));
    return best;
  }

  IDirect3DDevice9* Device = nullptr;
};

TEST_F(RingFeedbackGlTest, ASpotLeavesARisingTrailThatFades) {
  Device->BeginScene();
  TqorRenderTarget& first = *FeedbackTargets[FeedbackIndex];
  first.BeginCapture();
  Device->Clear(1, &Spot, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  first.EndCapture();
  Device->EndScene();
  const std::vector<int> start = ShownPicture();
  ASSERT_EQ(At(start, 80, 80), 255);
  ASSERT_EQ(At(start, 80, 60), 0);

  // Each pass keeps most of the light (about the smoke level's 95 %) and
  // moves it up; nothing sinks below the spot.
  std::vector<int> last = start;
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    Device->BeginScene();
    RenderFeedback();
    Device->EndScene();
    const std::vector<int> now = ShownPicture();
    EXPECT_LT(Total(now), Total(last) * 0.98);
    EXPECT_GT(Total(now), Total(last) * 0.90);
    EXPECT_LT(MeanRow(now), MeanRow(last) - 0.5);
    EXPECT_LE(At(now, 80, Spot.bottom + 4), 2);
    last = now;
  }
  // Thirty frames on, the spot itself has faded out and its smoke hangs
  // well above it.
  EXPECT_LT(At(last, 80, 80), 5);
  EXPECT_GT(BrightestAbove(last, Spot.top - 10), 5);
}

}  // namespace
