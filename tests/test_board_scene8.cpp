// Scene 8 on the recording backend with a manual clock: the falling that
// stops when the lid shuts, the lid's exact stop that ends the drawing of
// sparks and objects, the camera's toggles, the credits' fades and glide,
// and the whole show run by the engine's own loop until it closes itself.
#include <vector>

#include "board_fixture.h"
#include "sPart7.h"
#include "sTextures.h"

namespace {

constexpr uint32_t Scene8Start = 137145;

class Scene8Test : public BoardTest {
 protected:
  // Installs scene 8 and renders its first frame at its nominal start.
  void StartScene8At(uint32_t time = Scene8Start) {
    Engine->SetScene(Scene8Update, Scene8Render);
    Engine->Time = time;
    Engine->ResyncClock();
    FrameAfter(0);
  }
  // Frames of `step` ms up to elapsed `until`, without recording the draws.
  void PlayUntil(uint32_t until, uint32_t step = 40) {
    Device->SetLogging(false);
    while (Engine->Time + step < Scene8Start + until) FrameAfter(step);
    Device->SetLogging(true);
    FrameAt(Scene8Start + until);
  }
  size_t PointDraws() const {
    return static_cast<size_t>(std::count_if(Device->Draws().begin(), Device->Draws().end(),
                                             [](const RecordedDraw& d) { return d.Type == D3DPT_POINTLIST; }));
  }
  bool LookingUp() const { return Engine->D3D->CameraTarget.y == 10.0f; }
};

TEST_F(Scene8Test, OpensOnTheOpenLidWithoutItsPictureAndTheFallingReady) {
  ChipLid->Rotation.x = D3DXToRadian(90);
  StartScene8At();
  EXPECT_EQ(CurrentScene, 8);
  EXPECT_EQ(ChipLid->Rotation.x, D3DXToRadian(320));
  EXPECT_TRUE(ChipLid->Textured);
  EXPECT_FALSE(ChipLid->Texture) << "drawn untextured until it shuts";
  EXPECT_EQ(SparkCloud->Particles[0].State, ChipSpark::Resting);
  EXPECT_EQ(Engine->D3D->CameraPos.y, 5.0f);
  EXPECT_EQ(Engine->D3D->CameraTarget, (D3DXVECTOR3{0, 0, 0}));
  EXPECT_EQ(Device->State().RenderStates[D3DRS_FOGEND], FloatBits(9.0f));
}

TEST_F(Scene8Test, FallingStopsForGoodAt20500AndTheLidStopsExactlyShut) {
  StartScene8At();
  PlayUntil(20400);
  const float lastSparkY = SparkCloud->Particles[499].Position.y;
  FrameAt(Scene8Start + 20499);
  EXPECT_EQ(LidCloseTime, 0u);
  EXPECT_LT(SparkCloud->Particles[499].Position.y, lastSparkY) << "the last spark still falls at 20499";
  FrameAt(Scene8Start + 20500);
  const uint32_t closing = Engine->Time;
  EXPECT_EQ(LidCloseTime, closing);
  EXPECT_EQ(ChipLid->Texture, SharedTexture("QzChipTop"));
  const uint32_t lastLaunch = SparkLaunchTime;
  const std::vector<TqorPointParticle> sparks = SparkCloud->Particles;

  struct Case {
    uint32_t T;  // ms since the lid began to shut
    float Pitch;
    uint8_t Fade;
    bool SparksDrawn;
  };
  for (const Case& c : {Case{40, D3DXToRadian(320) + 1.0f, 4, true}, Case{90, D3DXToRadian(320) + 2.25f, 9, true},
                        Case{91, D3DXToRadian(90), 9, false}, Case{2550, D3DXToRadian(90), 255, false},
                        Case{2990, D3DXToRadian(90), 255, false}}) {
    SCOPED_TRACE(c.T);
    Device->ClearLog();
    FrameAt(closing + c.T);
    EXPECT_FLOAT_EQ(ChipLid->Rotation.x, c.Pitch);
    EXPECT_EQ(FadeSprite->Alpha, c.Fade);
    EXPECT_FLOAT_EQ(Engine->D3D->CameraPos.z, static_cast<float>(c.T) / 1000 - 4);
    EXPECT_EQ(PointDraws() > 0, c.SparksDrawn) << "sparks drawn only while the lid moves";
    EXPECT_EQ(SparkLaunchTime, lastLaunch) << "nothing falls any more";
  }
  EXPECT_EQ(ChipLid->Rotation.x, D3DXToRadian(90)) << "the very value, so the test for shut holds";
  EXPECT_EQ(SparkCloud->Particles[499].Position.y, sparks[499].Position.y);
}

TEST_F(Scene8Test, CameraLooksUpAtSteps2And4AndStaysOnTheBoardFrom14Seconds) {
  StartScene8At();
  struct Case {
    uint32_t Elapsed;
    uint32_t Step;
    bool Up;
  };
  // Frames every 40 ms; each step's toggle falls on its first frame.
  for (const Case& c : {Case{3428, 1, false}, Case{3440, 2, true}, Case{5000, 2, true}, Case{6900, 3, false},
                        Case{10300, 4, true}, Case{13760, 5, false}, Case{17160, 6, false}, Case{20600, 7, false}}) {
    SCOPED_TRACE(c.Elapsed);
    PlayUntil(c.Elapsed);
    EXPECT_EQ(SceneStep, c.Step);
    EXPECT_EQ(LookingUp(), c.Up);
    const TqorD3D& camera = *Engine->D3D;
    EXPECT_EQ(camera.CameraPos.y, 5.0f);
    if (c.Up) {
      EXPECT_EQ(camera.CameraPos.z, -0.5f);
      EXPECT_EQ(camera.CameraYaw, 0.0f) << "no circling while looking up";
    } else if (c.Elapsed < 20500) {
      EXPECT_EQ(camera.CameraPos.z, -4.0f);
      EXPECT_FLOAT_EQ(camera.CameraYaw, static_cast<float>(c.Elapsed) / 4400);
    }
  }
}

TEST_F(Scene8Test, CreditsFadeInAndOutOnceAndTheSecondFollowsTheFirst) {
  StartScene8At();
  PlayUntil(6858);
  ASSERT_EQ(SceneStep, 3u);
  const uint32_t step3 = StepStartTime;
  EXPECT_EQ(step3, Scene8Start + 6858);
  struct Case {
    uint32_t T;  // ms into step 3
    int32_t State1, State2;
    float Alpha1;
  };
  for (const Case& c : {Case{0, 1, 0, 0}, Case{400, 1, 0, 0.5f}, Case{800, 1, 0, 1}, Case{801, 2, 0, 1},
                        Case{814, 2, 1, 1 - 13.0f / 1800}, Case{1701, 2, 2, 0.5f}, Case{2601, 0, 2, 0},
                        Case{3000, 0, 2, 0}}) {
    SCOPED_TRACE(c.T);
    FrameAt(step3 + c.T);
    EXPECT_EQ(CreditState[0], c.State1);
    EXPECT_EQ(CreditState[1], c.State2);
    EXPECT_NEAR(CreditPlanes[0]->Material.Diffuse.a, c.Alpha1, 1e-6f);
    if (c.State1 > 0) {
      EXPECT_FLOAT_EQ(CreditPlanes[0]->Position.x, static_cast<float>(c.T) / 700 - 8);
    }
    if (c.State2 > 0) {
      EXPECT_EQ(CreditMoveStart[1], step3 + 814);
      EXPECT_EQ(CreditPlanes[1]->Position.x, CreditPlanes[0]->Position.x) << "at the first one's x";
    }
  }
  EXPECT_EQ(CreditPhaseStart[0], step3 + 801);
  FrameAt(step3 + 3428);
  EXPECT_EQ(CreditState[0], 0) << "a faded credit never starts again";

  // Step 5: the second pair from the right.
  PlayUntil(13716 + 400);
  ASSERT_EQ(SceneStep, 5u);
  EXPECT_EQ(CreditState[0], 0);
  EXPECT_EQ(CreditState[2], 1);
  EXPECT_FLOAT_EQ(CreditPlanes[2]->Position.x, 7.5f - 400.0f / 700);
  EXPECT_NEAR(CreditPlanes[2]->Material.Diffuse.a, 0.5f, 1e-6f);
}

// A clock that moves 40 ms on at every reading and notes which scene was
// current, so the engine's own loop can run the show on its own.
class SteppingClock final : public TimeSource {
 public:
  uint32_t Now() override {
    if (Scenes.empty() || Scenes.back() != CurrentScene) Scenes.push_back(CurrentScene);
    return Time += 40;
  }
  void Sleep(uint32_t milliseconds) override { Time += milliseconds; }

  uint32_t Time = 500000;
  std::vector<int32_t> Scenes;
};

TEST_F(Scene8Test, TheWholeShowRunsInOrderAndEndsItsLoopByItself) {
  auto clock = std::make_shared<SteppingClock>();
  UseTimeSource(clock);
  Device->SetLogging(false);
  Engine->ResyncClock();
  Engine->Run();
  EXPECT_EQ(clock->Scenes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_GE(Engine->Time, Scene8Start + 23500u);
  EXPECT_LT(Engine->Time, Scene8Start + 23500u + 200u);
  EXPECT_EQ(ChipLid->Rotation.x, D3DXToRadian(90)) << "the lid shut";
  EXPECT_EQ(FadeSprite->Alpha, 255) << "faded to black";
  EXPECT_NE(SceneStep, 0u);
}

}  // namespace
