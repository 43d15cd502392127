// test_show_frame.cpp: the frame bracket every scene draws through: when the
// post target captures, which shader runs with which constant, where the
// letterbox bars go, and what the shaders get once after loading.
#include <algorithm>

#include "sTextures.h"
#include "show_fixture.h"

namespace {
// Kind and value must both match, so a SetPixelShader call that carries another value than 1 does
// not count as a bound shader.
size_t Count(const std::vector<RecordedCall>& calls, CallKind kind, DWORD value) {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const RecordedCall& call) {
    return call.Kind == kind && call.Value == value;
  }));
}
}  // namespace

class FrameBracketTest : public ShowTest {
 protected:
  struct TFrameRecord {
    size_t RenderTargetChanges;
    size_t Draws;
    size_t ShadersBound;
  };

  // One frame of a scene body that draws nothing itself.
  TFrameRecord Frame() {
    // Clearing first limits the counts to this one frame. The log is left filled afterwards, so a
    // test can still read the frame's calls from Device->Calls() once this returns.
    Device->ClearLog();
    Engine->D3D->Device->BeginScene();
    BeginSceneFrame();
    EndSceneFrame();
    Engine->D3D->Device->EndScene();
    return {Device->CountCalls(CallKind::SetRenderTarget), Device->Draws().size(),
            Count(Device->Calls(), CallKind::SetPixelShader, 1)};
  }

  // The ASSERT leaves only this helper when the archive does not open; the calling test runs on,
  // without shaders. The archive has to stay open until LoadShaders has returned.
  void LoadShadersFromArchive() {
    Resource = std::make_unique<TqorResource>();
    ASSERT_TRUE(Resource->Open(ShowFilePath("Ferrolith.qrs"))) << Resource->ErrorText;
    LoadShaders();
    Resource.reset();
  }
};

TEST_F(FrameBracketTest, CaptureStartsAtTheFourthFrameAndBarsStopAfterIt) {
  MakeShow();
  LoadShadersFromArchive();
  PostEffect = 1;
  // Frames 0-2: the quad shows the black target, bars on top; frame 3
  // captures and still draws the bars; then only the quad.
  const size_t barDraws = 2, quadDraws = 1;
  // Frame 2 gives no target change and 1 + 2 = 3 draws, frame 3 gives two changes and still 3
  // draws, frame 4 two changes and 1 draw. The shader is bound in all six, even before anything is
  // captured.
  for (uint32_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const TFrameRecord record = Frame();
    EXPECT_EQ(record.RenderTargetChanges, frame >= 3 ? 2u : 0u);
    EXPECT_EQ(record.Draws, quadDraws + (frame <= 3 ? barDraws : 0));
    EXPECT_EQ(record.ShadersBound, 1u);
  }
}

TEST_F(FrameBracketTest, EffectsOutsideTheTableAndSwitchedOffPostProcessing) {
  struct TCase {
    bool Enabled;
    uint8_t Effect;
    size_t RenderTargetChanges, Draws, ShadersBound;
  };
  // Draws tell the two paths apart: 2 are the bars without the quad, 1 is the quad without bars.
  // Two target changes mark a captured frame.
  const TCase cases[] = {
      {true, 0, 0, 2, 0},   // no effect: straight into the back buffer, bars every frame
      {true, 4, 2, 1, 0},   // unknown effect: captured and drawn back without a shader
      {false, 1, 0, 2, 0},  // post-processing off: the effect plays no part
  };
  MakeShow();
  LoadShadersFromArchive();
  // Past the opening frames, where bars are drawn over the quad as well; at a count of 3 or less
  // the second case would give 3 draws instead of 1.
  FrameCounter = 10;
  for (const TCase& c : cases) {
    // The braces turn the uint8_t into an int, which would otherwise be printed as a character.
    SCOPED_TRACE(testing::Message() << "enabled " << c.Enabled << ", effect " << int{c.Effect});
    PostProcessEnabled = c.Enabled;
    PostEffect = c.Effect;
    const TFrameRecord record = Frame();
    EXPECT_EQ(record.RenderTargetChanges, c.RenderTargetChanges);
    EXPECT_EQ(record.Draws, c.Draws);
    EXPECT_EQ(record.ShadersBound, c.ShadersBound);
  }
}

TEST_F(FrameBracketTest, BarsAndBandFollowTheBackBufferHeight) {
  struct TCase {
    int32_t Width, Height;
    int32_t BarHeight, BandTop, BandBottom, LowerBarTop;
  };
  // A bar is an eighth of the height and the lower edge lies one past the remainder: 480 / 8 = 60
  // and 480 - 60 + 1 = 421.
  const TCase cases[] = {{640, 480, 60, 60, 421, 421}, {800, 600, 75, 75, 526, 526}, {1024, 768, 96, 96, 673, 673}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    MakeShow(c.Width, c.Height);
    EXPECT_EQ(LetterboxSprite->Width, c.Width);
    EXPECT_EQ(LetterboxSprite->Height, c.BarHeight);
    EXPECT_FLOAT_EQ(PostTarget->Vertices[0].Y, static_cast<float>(c.BandTop));
    EXPECT_FLOAT_EQ(PostTarget->Vertices[3].Y, static_cast<float>(c.BandBottom));
    EXPECT_FLOAT_EQ(PostTarget->Vertices[0].V, 0.125f);
    // The texture coordinate leaves out that extra one: 420 / 480 = 0.875, while Y is 421.
    EXPECT_FLOAT_EQ(PostTarget->Vertices[3].V, 0.875f);
    PostEffect = 0;
    Frame();
    // One sprite serves both bars, so after a frame its Y is that of the lower one. Effect 0 makes
    // sure the bars are drawn.
    EXPECT_FLOAT_EQ(LetterboxSprite->Y, static_cast<float>(c.LowerBarTop));
    ReleaseAll();
  }
}

// Drawing into the post target is cut to what its shaders can read: the
// band and PostReachRows rows around it, within the target.
TEST_F(FrameBracketTest, DrawsIntoThePostTargetStopAtTheRowsItsShadersRead) {
  struct TCase {
    int32_t Width, Height, Top, Bottom;
  };
  const TCase cases[] = {{800, 600, 75 - PostReachRows, 526 + PostReachRows}, {320, 120, 0, 120}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    MakeShow(c.Width, c.Height);
    FrameCounter = 10;
    PostEffect = 1;
    Device->ClearLog();
    Engine->D3D->Device->BeginScene();
    BeginSceneFrame();
    std::vector<TqorRenderTarget::TVertex> quad(std::begin(PostTarget->Vertices), std::end(PostTarget->Vertices));
    Engine->D3D->Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof quad[0]);
    EndSceneFrame();
    Engine->D3D->Device->EndScene();
    ASSERT_GE(Device->Draws().size(), 2u);
    const std::optional<RECT>& area = Device->Draws()[0].State.ShownArea;
    ASSERT_TRUE(area);
    EXPECT_EQ(std::vector<int32_t>({area->left, area->top, area->right, area->bottom}),
              std::vector<int32_t>({0, c.Top, c.Width, c.Bottom}));
    // The pass that shows the band draws into the back buffer uncut.
    EXPECT_FALSE(Device->Draws()[1].State.ShownArea);
    ReleaseAll();
  }
}

// The rows kept around the band hold every tap of every blur the show asks
// for: a scene that blurred harder would need more of them.
TEST_F(FrameBracketTest, TheShowsBlurNeverReadsPastTheRowsKeptAroundTheBand) {
  MakeShow();
  Device->SetLogging(false);
  float strongest = 0;
  bool first = true;
  while (Engine->PumpMessages()) {
    FrameAfter(first ? 0 : 20);
    first = false;
    if (PostEffect == 1) strongest = std::max(strongest, BlurLevel);
  }
  EXPECT_GT(strongest, 5.0f);  // the show does blur hard
  EXPECT_LE(BlurReachRows(strongest), static_cast<float>(PostReachRows)) << "strongest blur " << strongest;
}

TEST_F(FrameBracketTest, SmokeShaderGetsItsTexelWidthOnceAndItsLevelEveryFrame) {
  MakeShow(640, 480);
  // From here the log holds only what loading the shaders sends.
  Device->ClearLog();
  LoadShadersFromArchive();
  ASSERT_TRUE(SmokePixelShader && SmokeConstants);
  const auto floatsSet = [&] {
    std::vector<float> values;
    for (const RecordedCall& call : Device->Calls())
      if (call.Kind == CallKind::SetPixelShaderConstantF) values.push_back(call.Floats.at(0));
    return values;
  };
  // Comparing the whole list also proves that loading sets a single constant, 1 / 640 = 0.0015625.
  EXPECT_EQ(floatsSet(), std::vector<float>{1.0f / 640});
  PostEffect = 2;
  SmokeLevel = 0.25f;
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    // Frame() cleared the log, so one entry means the level is sent again in each frame and the
    // texel width is not.
    EXPECT_EQ(floatsSet(), std::vector<float>{0.25f});
    EXPECT_EQ(Count(Device->Calls(), CallKind::SetPixelShader, 1), 1u);
  }
}

TEST_F(FrameBracketTest, TextureTableLoadsEveryKeyInOrder) {
  const std::vector<std::string> keys = TextureKeys();
  // Stops the test before the fixed indexes below could reach past a shorter table.
  ASSERT_EQ(keys.size(), TextureCount);
  EXPECT_EQ(keys.front(), "nyak");
  EXPECT_EQ(keys[23], "KosmEnv");
  EXPECT_EQ(keys[30], "Greet7");
  EXPECT_EQ(keys[40], "You");
  EXPECT_EQ(keys.back(), "QzChipTop");

  MakeShow();
  Resource = std::make_unique<TqorResource>();
  ASSERT_TRUE(Resource->Open(ShowFilePath("Ferrolith.qrs")));
  LoadTextures();
  Resource.reset();
  EXPECT_EQ(Device->CountCalls(CallKind::CreateTexture), TextureCount);
  EXPECT_TRUE(GreetTextures[6]);
  EXPECT_TRUE(SharedTexture("Chip1Top"));
  EXPECT_NE(SharedTexture("Chip1Top"), SharedTexture("QzChipTop"));
  // The seventh greeting is held in GreetTextures[6], counted from zero, and cannot be looked up
  // by its key.
  EXPECT_THROW(SharedTexture("Greet7"), std::out_of_range);
  EXPECT_EQ(Engine->D3D->ErrorText, "");
}
