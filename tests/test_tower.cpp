// Scene 7 on the recording backend with a manual clock: what the load
// builds, the panels' drop slots and turn, the step change that lifts them
// and brings the next greetings, the cards' starts, slides and fades, the
// echo copies and the picture they read, both cameras, and the end.
#include <cmath>
#include <vector>

#include "Tower.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sPart3.h"
#include "sTextures.h"
#include "ShowTimeline.h"
#include "spine_fixture.h"

namespace {

constexpr uint32_t Scene7Start = 109715;
constexpr uint32_t Period = 3429;
constexpr uint32_t StepStart(uint32_t step) { return (step - 1) * Period; }  // elapsed

class TowerTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ResetSharedState();
    PostProcessEnabled = true;
    MakeEngine();
    UseTimeline(ShowTimeline);
    // Distinct stand-ins for the greetings, so a panel's picture can be told apart.
    for (TTextureSlot& greet : GreetTextures)
      Engine->D3D->Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, greet);
    CreatePostTarget();
    CreateTowerScene();
  }

  void TearDown() override {
    FreeTowerScene();
    for (TTextureSlot& greet : GreetTextures) greet.reset();
    ResetSharedState();
    PostProcessEnabled = false;
    RecordingEngineTest::TearDown();
  }

  void StartScene() {
    Engine->SetScene(Scene7Update, Scene7Render);
    Engine->Time = Scene7Start;
    Engine->ResyncClock();
    FrameAfter(0);
  }
  // One frame at scene-elapsed time `elapsed`.
  void FrameAt(uint32_t elapsed) { FrameAfter(Scene7Start + elapsed - Engine->Time); }
  // Frames every `step` ms up to `elapsed`, the last one exactly there,
  // with the log off (a long run would keep every draw).
  void RunTo(uint32_t elapsed, uint32_t step = 50) {
    Device->SetLogging(false);
    while (Engine->Time - Scene7Start + step < elapsed) FrameAfter(step);
    Device->SetLogging(true);
    FrameAt(elapsed);
  }

  static float PanelY(int panel) { return Panels[panel - 1]->LocalPosition.y; }
  static float CardX(int card) { return Cards[card - 1]->Position.x; }
  static float CardAlpha(int card) { return Cards[card - 1]->Material.Diffuse.a; }
};

IDirect3DSurface9* SurfaceOf(const TqorRenderTarget& target) {
  std::shared_ptr<IDirect3DSurface9> surface;
  target.Texture->GetSurfaceLevel(0, surface);
  return surface.get();
}

TEST_F(TowerTest, LoadBuildsTheTablesAndDrawsThreeNumbersPerStar) {
  ASSERT_EQ(TowerSet->Objects.size(), 5u + 16u);
  const TzepObject& topRim = *TowerSet->Objects[0];
  const TzepObject& body = *TowerSet->Objects[1];
  const TzepObject& ball = *TowerSet->Objects[4];
  EXPECT_EQ(body.Material.Diffuse.r, 1.0f);
  EXPECT_EQ(body.Material.Ambient.g, 0.04f);
  EXPECT_EQ(topRim.Material.Ambient.b, 0.0f) << "the rims share the tower's colours";
  EXPECT_TRUE(topRim.AlphaBlend);
  EXPECT_EQ(ball.Material.Ambient.b, 0.05f) << "the ball keeps the default material";
  EXPECT_EQ(TowerSet->Objects[2]->EnvTexCoordIndex, static_cast<DWORD>(D3DTSS_TCI_SPHEREMAP));
  EXPECT_EQ(TowerSet->Objects[3]->EnvTexCoordIndex, static_cast<DWORD>(D3DTSS_TCI_CAMERASPACENORMAL));
  // Bars alternate upper and lower, each pair turned 45 degrees further.
  for (int i = 1; i <= 8; ++i) {
    const TzepObject& upper = *TowerSet->Objects[5 + 2 * (i - 1)];
    const TzepObject& lower = *TowerSet->Objects[6 + 2 * (i - 1)];
    EXPECT_FLOAT_EQ(upper.LocalPosition.y, 0.425f);
    EXPECT_FLOAT_EQ(lower.LocalPosition.y, -0.425f);
    EXPECT_FLOAT_EQ(upper.Rotation.y, D3DXToRadian(45.0f * static_cast<float>(i - 1)));
    EXPECT_EQ(lower.Rotation.y, upper.Rotation.y);
  }

  ASSERT_EQ(FlareRing->Count, 8);
  for (int i = 0; i < 8; ++i) {
    const TqorPointParticle& flare = FlareRing->Particles[i];
    EXPECT_FLOAT_EQ(flare.Angle, D3DXToRadian(45.0f * static_cast<float>(i) + 22.5f));
    EXPECT_NEAR(std::hypot(flare.Position.x, flare.Position.z), 3.01f, 1e-5f);
  }

  // The star field is the scene's only user of the shared sequence: three
  // draws per star, angle first, then radius, then height.
  const uint32_t seed = 12345;
  FreeTowerScene();
  SetRandomSeed(seed);
  CreateTowerScene();
  const uint32_t after = RandomSeed();
  SetRandomSeed(seed);
  const float angle = D3DXToRadian(static_cast<float>(RandomInt(36000)) / 100.0f);
  const float radius = static_cast<float>(RandomInt(350)) / 100.0f + 3.0f;
  const float y = static_cast<float>(RandomInt(1000)) / 100.0f - 5.0f;
  for (int star = 1; star < 800; ++star)
    for (int draw = 0; draw < 3; ++draw) RandomInt(2);
  EXPECT_EQ(RandomSeed(), after) << "exactly 2400 draws";
  const TqorPointParticle& first = StarField->Particles[0];
  EXPECT_EQ(first.Angle, angle);
  EXPECT_EQ(first.Radius, radius);
  EXPECT_EQ(first.Position.y, y);
  for (const TqorPointParticle& star : StarField->Particles) {
    EXPECT_GE(star.Radius, 3.0f);
    EXPECT_LT(star.Radius, 6.5f);
    EXPECT_EQ(star.Blend, 0.1f);
  }

  // Panels: a row of four, 1 wide and 3H/W high, only panel 1 down.
  for (int i = 1; i <= 4; ++i) {
    const TzepObject& panel = *Panels[i - 1];
    EXPECT_FLOAT_EQ(panel.LocalPosition.x, static_cast<float>(i) - 2.5f);
    EXPECT_EQ(panel.LocalPosition.y, i == 1 ? 0.0f : 2.3f);
    EXPECT_FLOAT_EQ(panel.Param2, 3.0f * 480 / 640);
    EXPECT_EQ(panel.Material.Diffuse.a, 0.4f);
    EXPECT_EQ(panel.Material.Diffuse.b, i % 2 == 1 ? 1.0f : 0.5f);
    EXPECT_EQ(panel.Texture, GreetTextures[i - 1]);
    EXPECT_FLOAT_EQ(Cards[i - 1]->Position.y, 1.8f - 0.7f * static_cast<float>(i));
    EXPECT_EQ(CardAlpha(i), 0.0f);
  }
  EXPECT_EQ(CardState, (std::array<int32_t, 4>{FadeState::FadingIn, 0, 0, 0}));
  EXPECT_EQ(EchoPlane->Texture, EchoTarget->Texture);
  EXPECT_NE(EchoTarget->Texture, PostTarget->Texture);

  FreeTowerScene();
  FreeTowerScene();  // a second free finds nothing to free
  EXPECT_FALSE(TowerSet);
  EXPECT_FALSE(EchoTarget);
}

TEST_F(TowerTest, StepOnePanelsDropOneSlotAfterAnotherThenTurn) {
  struct Moment {
    uint32_t Elapsed;
    std::array<float, 4> Y;
    int32_t Index;
    float Yaw;  // of every panel in place
  };
  const float up = 2.3f;
  const Moment moments[] = {
      {0, {0, up, up, up}, 2, 0},  // panel 1 alone in the row, panel 2 starts its fall
      {200, {0, up - 200 / 150.0f, up, up}, 2, 0},
      {344, {0, up - 344 / 150.0f, up, up}, 2, 0},
      {345, {0, 0, up, up}, 2, 0},  // panel 2 reaches the row
      {428, {0, 0, up, up}, 3, 0},
      {600, {0, 0, up - 172 / 150.0f, up}, 3, 0},
      {856, {0, 0, 0, up}, 4, 0},
      {1000, {0, 0, 0, up - 144 / 150.0f}, 4, 0},
      {1284, {0, 0, 0, 0}, 5, 0},
      {1711, {0, 0, 0, 0}, 5, 0},  // nothing moves while the index is 5
      {1712, {0, 0, 0, 0}, 1, 0},  // all four in place, the turn begins
      {2812, {0, 0, 0, 0}, 1, 1.0f},
      {3428, {0, 0, 0, 0}, 1, 1716 / 1100.0f},
  };
  StartScene();
  EXPECT_EQ(PanelTimer, Scene7Start);
  for (const Moment& m : moments) {
    FrameAt(m.Elapsed);
    SCOPED_TRACE(m.Elapsed);
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(PanelY(i), m.Y[i - 1], 1e-5f) << "panel " << i;
    EXPECT_EQ(PanelIndex, m.Index);
    for (int i = 1; i <= 4; ++i) {
      if (PanelY(i) == 0) {
        EXPECT_NEAR(Panels[i - 1]->Rotation.y, m.Yaw, 1e-5f) << "panel " << i;
      }
    }
  }
  EXPECT_EQ(PanelTimer, Scene7Start + 3 * 428);
}

TEST_F(TowerTest, EachStepStartsOneSlotBehindWithTheNextGreetingsAndCardsFollowFromStep5) {
  StartScene();
  RunTo(StepStart(2));
  EXPECT_EQ(SceneStep, 2u);
  EXPECT_EQ(PanelTimer, Scene7Start + StepStart(2) - 428);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(PanelY(i), 3.0f) << "lifted out of view";
    EXPECT_EQ(Panels[i - 1]->Texture, GreetTextures[4 + i - 1]);
  }
  FrameAt(StepStart(2) + 16);
  EXPECT_EQ(PanelY(1), 0.0f) << "panel 1 snaps into place on the first frame";
  EXPECT_EQ(Panels[0]->Rotation.y, 0.0f);
  EXPECT_EQ(PanelIndex, 2);
  EXPECT_EQ(PanelTimer, Scene7Start + StepStart(2));
  EXPECT_EQ(PanelY(2), 3.0f);
  FrameAt(StepStart(2) + 100);
  EXPECT_NEAR(PanelY(2), 2.3f - 100 / 150.0f, 1e-5f) << "panel 2 falls from 2.3";

  RunTo(StepStart(4));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panels[i - 1]->Texture, GreetTextures[12 + i - 1]);
  RunTo(StepStart(4) + 1712);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(PanelY(i), 0.0f);

  RunTo(StepStart(5));
  EXPECT_EQ(SceneStep, 5u);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(PanelY(i), 3.0f);
    EXPECT_EQ(Panels[i - 1]->Texture, GreetTextures[12 + i - 1]) << "step 4's greetings stay";
  }
  RunTo(StepStart(5) + 1800);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(PanelY(i), 3.0f) << "the panels stay lifted from step 5 on";
}

TEST_F(TowerTest, CardsStartAtTheirDelaysSlideLeftAndFadeInAndOut) {
  StartScene();
  RunTo(StepStart(5));
  const uint32_t stepStart = Scene7Start + StepStart(5);
  EXPECT_EQ(StepStartTime, stepStart);
  EXPECT_EQ(CardState, (std::array<int32_t, 4>{FadeState::FadingIn, 0, 0, 0}));
  EXPECT_EQ(CardFadeTime, (std::array<uint32_t, 4>{stepStart, 0, 0, 0}));
  EXPECT_EQ(CardCount, 1);

  struct Moment {
    uint32_t StepTime;
    int Card;
    float X, Alpha;
    int32_t State;
    int32_t Count;
  };
  const Moment moments[] = {
      {1, 1, -2.3f - 1 / 2000.0f, 1 / 300.0f, FadeState::FadingIn, 1},  // card 1 fades in from -2.3
      {150, 1, -2.3f - 150 / 2000.0f, 0.5f, FadeState::FadingIn, 1},
      {301, 1, -2.3f - 301 / 2000.0f, 1.0f, FadeState::FadingOut, 1},
      {551, 1, -2.3f - 551 / 2000.0f, 0.5f, FadeState::FadingOut, 1},
      {801, 1, -2.3f - 801 / 2000.0f, 0.0f, FadeState::Idle, 1},
      {900, 1, -2.3f - 801 / 2000.0f, 0.0f, FadeState::Idle, 2},  // idle cards stop where they are
      // A late frame starts card 2 from its delay, not from the frame.
      {900, 2, -2.0f - 86 / 2000.0f, 86 / 300.0f, FadeState::FadingIn, 2},
      {2529, 4, 0.0f, 0.0f, FadeState::Idle, 3},
      {2530, 4, 0.8f, 0.0f, FadeState::FadingIn, 4},  // card 4, 2530 ms after card 1
      {3000, 4, 0.8f - 470 / 2000.0f, 1.0f, FadeState::FadingOut, 4},  // a late frame ends the fade-in at once
      {3428, 3, 0.3f - 1717 / 2000.0f, 0.0f, FadeState::Idle, 4},
  };
  for (const Moment& m : moments) {
    if (Engine->Time != stepStart + m.StepTime) FrameAt(StepStart(5) + m.StepTime);
    SCOPED_TRACE(m.StepTime);
    EXPECT_NEAR(CardX(m.Card), m.X, 1e-5f) << "card " << m.Card;
    EXPECT_NEAR(CardAlpha(m.Card), m.Alpha, 1e-5f) << "card " << m.Card;
    EXPECT_EQ(CardState[m.Card - 1], m.State) << "card " << m.Card;
    EXPECT_EQ(CardCount, m.Count);
  }
  EXPECT_EQ(CardMoveStart[3], stepStart + 2530);

  FrameAt(StepStart(6));
  EXPECT_EQ(CardState, (std::array<int32_t, 4>{FadeState::FadingIn, 0, 0, 0})) << "a new step starts card 1 again";
  EXPECT_EQ(CardCount, 1);
}

class TowerEchoTest : public TowerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TowerEchoTest, EchoCopiesReadTheFinishedPictureAndReachThePresentedFrame) {
  PostProcessEnabled = GetParam();
  StartScene();
  RunTo(StepStart(7) - 100);
  EXPECT_EQ(SceneStep, 6u);
  Device->ClearLog();
  FrameAt(StepStart(7) - 50);
  for (const RecordedDraw& draw : Device->Draws())
    EXPECT_NE(draw.State.Textures[0], EchoTarget->Texture) << "no echoes before step 7";

  IDirect3DSurface9* picture = SurfaceOf(*EchoTarget);
  IDirect3DSurface9* post = SurfaceOf(*PostTarget);
  IDirect3DSurface9* frame = &Device->BackBuffer();
  // With two cards started only copies 1 and 2 join the base copy.
  struct Moment {
    uint32_t StepTime;
    int32_t Cards;
  };
  for (const Moment m : {Moment{16, 1}, Moment{900, 2}, Moment{1800, 3}, Moment{2600, 4}}) {
    RunTo(StepStart(7) + m.StepTime - 16);
    Device->ClearLog();
    FrameAt(StepStart(7) + m.StepTime);
    SCOPED_TRACE(m.StepTime);
    ASSERT_EQ(SceneStep, 7u);
    ASSERT_EQ(CardCount, m.Cards);

    const std::vector<RecordedDraw>& draws = Device->Draws();
    std::vector<size_t> echoes;
    for (size_t i = 0; i < draws.size(); ++i)
      if (draws[i].State.Textures[0] == EchoTarget->Texture) echoes.push_back(i);
    ASSERT_EQ(echoes.size(), static_cast<size_t>(1 + m.Cards));
    for (size_t k = 0; k < echoes.size(); ++k) {
      const RecordedDraw& echo = draws[echoes[k]];
      EXPECT_NEAR(echo.State.Material.Diffuse.a, 1.0f - 0.2f * static_cast<float>(k), 1e-6f);
      EXPECT_NEAR(echo.State.World._43, -0.5f * static_cast<float>(k), 1e-6f);
      EXPECT_EQ(echo.RenderTarget.get(), PostProcessEnabled ? post : frame);
    }
    // The whole picture went into the echo target before the first copy,
    // and nothing is drawn into it afterwards: the copies read a finished picture.
    ASSERT_GT(echoes.front(), 4u);
    for (size_t i = 0; i < draws.size(); ++i)
      EXPECT_EQ(draws[i].RenderTarget.get() == picture, i < echoes.front()) << "draw " << i;
    if (PostProcessEnabled) {
      // The post target, copies and all, is what reaches the back buffer.
      const RecordedDraw& last = draws.back();
      EXPECT_EQ(last.State.Textures[0], PostTarget->Texture);
      EXPECT_EQ(last.RenderTarget.get(), frame);
    }
    EXPECT_EQ(Device->CurrentRenderTarget().get(), frame) << "both captures closed";
  }
}

INSTANTIATE_TEST_SUITE_P(PostProcessing, TowerEchoTest, ::testing::Bool());

TEST_F(TowerTest, MainLayerTiltsFromTheSecondFrameAndTheFrontLayerStaysLevelAfterADepthClear) {
  CurrentScene = 6;
  Scene7Render(16);
  EXPECT_TRUE(Device->Draws().empty()) << "the hand-over frame draws nothing";

  StartScene();
  const D3DLIGHT9& light = Device->State().Lights.at(0).Light;
  EXPECT_NEAR(light.Direction.x, -0.122788f, 1e-5f);
  EXPECT_NEAR(light.Direction.y, -0.707107f, 1e-5f);
  EXPECT_NEAR(light.Direction.z, 0.696364f, 1e-5f);
  EXPECT_EQ(Device->State().RenderStates[D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));

  for (uint32_t elapsed : {0u, 429u, 3000u}) {
    if (elapsed != 0) {
      Device->ClearLog();
      FrameAt(elapsed);
    }
    SCOPED_TRACE(elapsed);
    const uint32_t previous = Engine->Time - (elapsed == 0 ? 0 : Engine->FrameTime);
    // The pitch this frame's tower layer used was set at the end of the last frame.
    const float pitch = elapsed == 0 ? 0.0f
                                     : D3DXToRadian(320.0f) +
                                           static_cast<float>(TriangleWave(previous / 34.0, 100)) / 100.0f;
    // The tower layer's draws come before the second depth clear, the front layer's after it.
    size_t clears = 0;
    int towerDraws = 0, frontDraws = 0;
    for (const RecordedCall& call : Device->Calls()) {
      if (call.Kind == CallKind::Clear && (call.State & D3DCLEAR_ZBUFFER)) ++clears;
      if (call.Kind != CallKind::DrawPrimitive && call.Kind != CallKind::DrawPrimitiveUP) continue;
      const D3DMATRIX& view = Device->Draws()[call.Target].State.View;
      if (call.Kind == CallKind::DrawPrimitiveUP) continue;  // the post quad
      if (clears == 1) {
        ++towerDraws;
        EXPECT_NEAR(view._43, 10.0f, 1e-4f);
        EXPECT_NEAR(view._22, std::cos(pitch), 1e-5f);
      } else {
        ++frontDraws;
        EXPECT_NEAR(view._43, 3.65f, 1e-4f);
        EXPECT_NEAR(view._22, 1.0f, 1e-6f);
      }
    }
    EXPECT_EQ(clears, 2u);
    EXPECT_GT(towerDraws, 20);
    EXPECT_GT(frontDraws, 3);

    const float yaw = static_cast<float>(elapsed) / 429.0f;
    EXPECT_FLOAT_EQ(TowerSet->Rotation.y, yaw);
    EXPECT_FLOAT_EQ(BogancsMesh->Rotation.y, yaw / 2);
    for (const TqorPointParticles* cloud : {FlareRing.get(), StarField.get()}) {
      const TqorPointParticle& p = cloud->Particles[7];
      EXPECT_NEAR(p.Position.x, p.Radius * std::cos(p.Angle - yaw), 1e-5f);
      EXPECT_NEAR(p.Position.z, p.Radius * std::sin(p.Angle - yaw), 1e-5f);
    }
    // Ready for the next frame: the main camera, tilted by this frame's time.
    const TqorD3D& d3d = *Engine->D3D;
    EXPECT_EQ(d3d.CameraPos, D3DXVECTOR3(0, 0, -10));
    EXPECT_FLOAT_EQ(d3d.CameraPitch, D3DXToRadian(320.0f) +
                                         static_cast<float>(TriangleWave(Engine->Time / 34.0, 100)) / 100.0f);
  }
}

TEST_F(TowerTest, SceneEndsAtElapsed27430TwoMsBeforeTheEighthStepWouldEnd) {
  StartScene();
  RunTo(27429, 200);
  EXPECT_EQ(SceneStep, 8u);
  EXPECT_EQ(CurrentScene, 7);
  EXPECT_EQ(StepStartTime, Scene7Start + StepStart(8));
  FrameAt(27430);
  EXPECT_EQ(SceneStep, 0u) << "scene 8 installed";
}

}  // namespace
