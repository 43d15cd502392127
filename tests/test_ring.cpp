// The ring of scene 5 on the recording backend with a manual clock: the
// first frame's set-up and ring step, the two veils and the relaxing blur,
// the base angle's wrap, the layout snapping between two rings and one, and
// the two feedback pictures taking turns.
#include <algorithm>
#include <cmath>

#include "qorGlobals.h"
#include "sPart1.h"
#include "sSequencer.h"
#include "show_fixture.h"

namespace {

constexpr uint32_t SceneStart = 82285;

class RingTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    MakeShow();
    OpenArchiveAndBuild();
  }

  // The model and the shaders come from the generated archive, as at load.
  void OpenArchiveAndBuild() {
    Resource = std::make_unique<TqorResource>();
    ASSERT_TRUE(Resource->Open(ShowFilePath("Ferrolith.qrs"))) << Resource->ErrorText;
    CreateRingScene();
    LoadShaders();
    Resource.reset();
    ASSERT_TRUE(BogancsModel->VertexBuffer) << "the model came from the archive";
  }

  // Installs scene 5 and renders its first frame at demo time `time`.
  void StartAt(uint32_t time) {
    Engine->SetScene(Scene5Update, Scene5Render);
    Engine->Time = time;
    Engine->ResyncClock();
    FrameAfter(0);
  }
  void FrameAtElapsed(uint32_t elapsed) { FrameAt(SceneStart + elapsed); }

  static std::shared_ptr<IDirect3DSurface9> SurfaceOf(const TqorRenderTarget& target) {
    std::shared_ptr<IDirect3DSurface9> surface;
    target.Texture->GetSurfaceLevel(0, surface);
    return surface;
  }
  // The draws of the last logged frame that went into `target`.
  std::vector<const RecordedDraw*> DrawsInto(const TqorRenderTarget& target) const {
    const std::shared_ptr<IDirect3DSurface9> surface = SurfaceOf(target);
    std::vector<const RecordedDraw*> draws;
    for (const RecordedDraw& draw : Device->Draws())
      if (draw.RenderTarget == surface) draws.push_back(&draw);
    return draws;
  }

  // The even copies follow the base angle in steps of 60 degrees, the odd
  // ones its mirror image the other way round.
  static void ExpectTwoRings(int32_t base) {
    for (int32_t k = 0; k < RingCopies; ++k) {
      const int32_t expected = k % 2 == 0 ? (base + 30 * k) % 360 : ((359 - base) - 30 * (k - 1) + 720) % 360;
      EXPECT_EQ(RingAngles[k], expected) << "copy " << k;
    }
  }
  static void ExpectOneRing(int32_t base) {
    for (int32_t k = 0; k < RingCopies; ++k) EXPECT_EQ(RingAngles[k], (base + 30 * k) % 360) << "copy " << k;
  }
};

void ExpectTranslation(const D3DMATRIX& world, float x, float y, float z) {
  EXPECT_NEAR(world._41, x, 1e-5f);
  EXPECT_NEAR(world._42, y, 1e-5f);
  EXPECT_NEAR(world._43, z, 1e-5f);
}

TEST_F(RingTest, FirstFrameSetsEverythingUpBeforeItDrawsUnderANearlyBlackVeil) {
  FadeSprite->SetAlpha(0);
  FlashSprite->SetAlpha(90);
  BlurLevel = 4;
  StartAt(SceneStart + 15);

  EXPECT_EQ(CurrentScene, 5);
  EXPECT_EQ(SceneStep, 1u);
  EXPECT_EQ(SceneStartTime, SceneStart);
  EXPECT_EQ(PostEffect, 1);
  EXPECT_FLOAT_EQ(BlurLevel, 1.5f);
  EXPECT_FLOAT_EQ(SmokeLevel, 0.95f);
  EXPECT_EQ(FadeSprite->Alpha, 254);
  EXPECT_EQ(FlashSprite->Alpha, 0);
  EXPECT_EQ(FrameCounter, 1u) << "the frame was drawn";
  EXPECT_NEAR(Light0.Direction.x, -0.122788f, 1e-5f);
  EXPECT_NEAR(Light0.Direction.y, -0.707107f, 1e-5f);
  EXPECT_NEAR(Light0.Direction.z, 0.696364f, 1e-5f);
  EXPECT_EQ(Engine->D3D->CameraPos.z, -10.0f);

  // The ring in that frame was drawn lit, without fog, from the first step's
  // layout, through the scene's camera.
  const std::vector<const RecordedDraw*> ring = DrawsInto(*FeedbackTargets[1]);
  ASSERT_EQ(ring.size(), static_cast<size_t>(RingCopies));
  const float radius = 34.0f / 30.0f;
  for (int32_t k = 0; k < RingCopies; ++k) {
    const RecordedDraw& draw = *ring[k];
    EXPECT_EQ(draw.State.RenderStates[D3DRS_LIGHTING], static_cast<DWORD>(TRUE));
    EXPECT_EQ(draw.State.RenderStates[D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(draw.State.RenderStates[D3DRS_ZWRITEENABLE], static_cast<DWORD>(FALSE));
    EXPECT_NEAR(draw.State.View._43, 10.0f, 1e-5f);
    const float angle = D3DXToRadian(static_cast<float>(RingAngles[k]));
    ExpectTranslation(draw.State.World, std::cos(angle) * radius, std::sin(angle) * radius, 0);
  }
}

TEST_F(RingTest, FirstStepLaysOutTwoRingsAndTheFourthSecondSnapsToOneRing) {
  StartAt(SceneStart + 15);
  EXPECT_EQ(RingRadius, 34);
  EXPECT_EQ(RingAngles[0], 18);
  EXPECT_EQ(RingAngles[1], 341);
  EXPECT_EQ(RingAngles[2], 78);
  EXPECT_EQ(RingAngles[3], 281);
  ExpectTwoRings(18);

  // The layout changes with the first ring step of each 4-s phase.
  FrameAtElapsed(3979);
  ExpectTwoRings(RingAngles[0]);
  FrameAtElapsed(4000);
  ExpectOneRing(RingAngles[0]);
  FrameAtElapsed(7979);
  ExpectOneRing(RingAngles[0]);
  FrameAtElapsed(8000);
  ExpectTwoRings(RingAngles[0]);
}

TEST_F(RingTest, BaseAngleWrapsBothWaysAndStepsNeedMoreThan20Ms) {
  struct Case {
    int32_t From;
    bool Falling;
    int32_t To;
  };
  const Case cases[] = {{357, false, 0}, {356, false, 359}, {3, true, 359}, {4, true, 1}, {0, false, 3}};
  SceneStartTime = SceneStart;
  uint32_t now = SceneStart + 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << (c.Falling ? " down" : " up"));
    RingAngles[0] = c.From;
    AngleFalling = c.Falling;
    AngleCountdown = 10;
    StepTimer = now;
    Engine->Time = now + 20;
    AnimateRing();
    EXPECT_EQ(RingAngles[0], c.From) << "20 ms are not enough for a step";
    Engine->Time = now + 21;
    AnimateRing();
    EXPECT_EQ(RingAngles[0], c.To);
    EXPECT_EQ(StepTimer, now + 21);
    now += 100;
  }
}

TEST_F(RingTest, CountdownsFlipTheRadiusAndTheAngleDirection) {
  SceneStartTime = SceneStart;
  uint32_t now = SceneStart + 1000;
  // The radius countdown runs once per frame, even without a step; at zero
  // it flips the direction and starts over.
  RadiusCountdown = 2;
  RadiusFalling = false;
  StepTimer = now;
  Engine->Time = now + 5;
  AnimateRing();
  EXPECT_EQ(RadiusCountdown, 1);
  EXPECT_EQ(RingRadius, 30) << "no step within 20 ms";
  Engine->Time = now + 10;
  AnimateRing();
  EXPECT_TRUE(RadiusFalling);
  EXPECT_EQ(RadiusCountdown, 43);
  EXPECT_EQ(RadiusTimer, now + 10);
  Engine->Time = now + 29;
  AnimateRing();
  EXPECT_EQ(RadiusCountdown, 43) << "the countdown waits 20 ms after a flip";
  Engine->Time = now + 30;
  AnimateRing();
  EXPECT_EQ(RadiusCountdown, 42);
  EXPECT_EQ(RingRadius, 26) << "falling by 4";

  // The radius turns at its ends.
  RadiusCountdown = 43;
  RingRadius = 138;
  RadiusFalling = false;
  now = Engine->Time;
  Engine->Time = now + 21;
  AnimateRing();
  EXPECT_EQ(RingRadius, 142);
  EXPECT_TRUE(RadiusFalling);
  RingRadius = 2;
  Engine->Time = now + 42;
  AnimateRing();
  EXPECT_EQ(RingRadius, -2);
  EXPECT_FALSE(RadiusFalling);

  // The angle countdown counts steps and flips the turning sense at zero.
  AngleCountdown = 1;
  AngleFalling = false;
  RingAngles[0] = 30;
  Engine->Time = now + 63;
  AnimateRing();
  EXPECT_TRUE(AngleFalling);
  EXPECT_EQ(AngleCountdown, 43);
  EXPECT_EQ(RingAngles[0], 27);
}

TEST_F(RingTest, BlackVeilLiftsIn2550MsAndStaysGone) {
  StartAt(SceneStart + 15);
  FrameAtElapsed(1000);
  EXPECT_EQ(FadeSprite->Alpha, 155);
  // Past the first four frames, which carry the letterbox bars as well.
  FrameAtElapsed(2000);
  FrameAtElapsed(2500);
  Device->ClearLog();
  FrameAtElapsed(2549);
  EXPECT_EQ(FadeSprite->Alpha, 1);
  const size_t drawsWithVeil = Device->Draws().size();
  FrameAtElapsed(2550);
  EXPECT_EQ(FadeSprite->Alpha, 0);
  // Once gone it stays gone and is no longer drawn.
  for (uint32_t elapsed : {2600u, 6000u}) {
    Device->ClearLog();
    FrameAtElapsed(elapsed);
    EXPECT_EQ(FadeSprite->Alpha, 0);
    EXPECT_EQ(Device->Draws().size(), drawsWithVeil - 1);
  }
}

TEST_F(RingTest, ClosingFadeStartsOnTheFirstFrameFrom11300AndRelaxesTheBlurFromTheNext) {
  StartAt(SceneStart + 15);
  FrameAtElapsed(11299);
  EXPECT_EQ(RingFadeTime, 0u);
  FrameAtElapsed(11310);
  EXPECT_EQ(RingFadeTime, SceneStart + 11310);
  EXPECT_FLOAT_EQ(BlurLevel, 1.5f) << "the first frame only notes the time";
  EXPECT_EQ(FlashSprite->Alpha, 0);

  struct Step {
    uint32_t Since;
    float Blur;
    uint8_t Veil;
  };
  for (const Step& s : {Step{1, 1.4994f, 0}, Step{149, 1.4106f, 0}, Step{150, 1.41f, 1}, Step{1000, 0.9f, 6},
                        Step{2400, 0.06f, 16}}) {
    FrameAt(RingFadeTime + s.Since);
    SCOPED_TRACE(s.Since);
    EXPECT_NEAR(BlurLevel, s.Blur, 1e-4f);
    EXPECT_EQ(FlashSprite->Alpha, s.Veil);
    EXPECT_EQ(RingFadeTime, SceneStart + 11310) << "noted once";
  }
  FrameAtElapsed(13714);
  EXPECT_EQ(SceneStep, 1u);
  FrameAtElapsed(13715);
  EXPECT_EQ(SceneStep, 0u) << "scene 6 installed";
  EXPECT_EQ(FlashSprite->Alpha, 16) << "the veil is handed over as it stands";
}

TEST_F(RingTest, BlurNeverRelaxesBelowItsFloor) {
  StartAt(SceneStart + 11300);
  ASSERT_EQ(RingFadeTime, SceneStart + 11300);
  FrameAt(RingFadeTime + 2490);
  EXPECT_FLOAT_EQ(BlurLevel, 0.01f);
}

TEST_F(RingTest, PicturesTakeTurnsAndTheRingGoesIntoTheOneNotShown) {
  StartAt(SceneStart + 15);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    const int32_t drawnInto = FeedbackIndex;
    const int32_t shown = drawnInto == 1 ? 2 : 1;
    Device->ClearLog();
    FrameAfter(16);
    EXPECT_EQ(FeedbackIndex, shown);

    // The ring, over last frame's picture: no clear of that picture.
    const std::vector<const RecordedDraw*> ring = DrawsInto(*FeedbackTargets[drawnInto]);
    ASSERT_EQ(ring.size(), static_cast<size_t>(RingCopies));
    // One quad of the whole picture into the other one, through the smoke blur.
    const std::vector<const RecordedDraw*> smoke = DrawsInto(*FeedbackTargets[shown]);
    ASSERT_EQ(smoke.size(), 1u);
    const RecordedDraw& quad = *smoke[0];
    EXPECT_EQ(quad.State.Textures[0], FeedbackTargets[drawnInto]->Texture);
    EXPECT_EQ(quad.State.PixelShader, SmokePixelShader);
    EXPECT_TRUE(SmokePixelShader);
    EXPECT_EQ(quad.State.RenderStates[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(FALSE)) << "replaces, not blends";
    EXPECT_EQ(quad.VertexCount(), 4u);
    const auto corner = quad.VertexAs<TqorRenderTarget::TVertex>(3);
    EXPECT_EQ(corner.X, 800.0f);
    EXPECT_EQ(corner.Y, 600.0f);
    EXPECT_EQ(corner.U, 1.0f);
    EXPECT_EQ(corner.V, 1.0f);

    // Everything else goes into the frame; the shards show the new picture,
    // blended by its alpha.
    size_t shardDraws = 0;
    for (const RecordedDraw& draw : Device->Draws())
      if (draw.State.Textures[0] == FeedbackTargets[shown]->Texture &&
          draw.State.RenderStates[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA &&
          draw.State.RenderStates[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA)
        ++shardDraws;
    EXPECT_EQ(shardDraws, static_cast<size_t>(ShardCount));
    size_t clears = 0;
    for (const RecordedCall& call : Device->Calls())
      if (call.Kind == CallKind::Clear && (call.State & D3DCLEAR_TARGET)) ++clears;
    EXPECT_EQ(clears, 1u) << "only the frame is cleared, neither picture";
  }
}

TEST_F(RingTest, ShardsSwingInOppositeSensesAndLieFlatAtTheMiddleOfTheSwing) {
  // At elapsed 1600 the swing is at 40: every shard faces the camera.
  struct Case {
    uint32_t Elapsed;
    float OddYaw, EvenYaw;  // degrees
  };
  StartAt(SceneStart + 15);
  for (const Case& c : {Case{1600, 360, 0}, Case{3200, 320, 40}, Case{6400, 400, -40}}) {
    Device->ClearLog();
    FrameAtElapsed(c.Elapsed);
    SCOPED_TRACE(c.Elapsed);
    for (size_t k = 1; k <= Shards.size(); ++k) {
      const float yaw = D3DXToRadian(k % 2 == 1 ? c.OddYaw : c.EvenYaw);
      EXPECT_NEAR(std::cos(Shards[k - 1]->Rotation.y), std::cos(yaw), 1e-5f) << "shard " << k;
      EXPECT_NEAR(std::sin(Shards[k - 1]->Rotation.y), std::sin(yaw), 1e-5f) << "shard " << k;
    }
  }
  // Seen from 7 units while they draw, from 10 again afterwards.
  EXPECT_EQ(Engine->D3D->CameraPos.z, -10.0f);
  const auto shard = std::find_if(Device->Draws().begin(), Device->Draws().end(), [&](const RecordedDraw& draw) {
    return draw.State.Textures[0] == FeedbackTargets[FeedbackIndex]->Texture;
  });
  ASSERT_NE(shard, Device->Draws().end());
  EXPECT_NEAR(shard->State.View._43, 7.0f, 1e-5f);
}

TEST_F(RingTest, ACollapsedRingSitsAtTheOrigin) {
  StartAt(SceneStart + 15);
  RingRadius = 0;
  const int32_t drawnInto = FeedbackIndex;
  Device->ClearLog();
  Engine->D3D->Device->BeginScene();
  RenderFeedback();
  Engine->D3D->Device->EndScene();
  const std::vector<const RecordedDraw*> ring = DrawsInto(*FeedbackTargets[drawnInto]);
  ASSERT_EQ(ring.size(), static_cast<size_t>(RingCopies));
  for (const RecordedDraw* draw : ring) ExpectTranslation(draw->State.World, 0, 0, 0);
}

TEST_F(RingTest, PicturesFollowTheBackBufferSizeOfEachRun) {
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
    SCOPED_TRACE(width);
    ReleaseAll();
    ResetSharedState();
    MakeShow(width, height);
    OpenArchiveAndBuild();
    for (size_t i = 1; i <= 2; ++i) {
      D3DSURFACE_DESC desc{};
      ASSERT_EQ(FeedbackTargets[i]->Texture->GetLevelDesc(0, &desc), D3D_OK);
      EXPECT_EQ(desc.Width, static_cast<UINT>(width));
      EXPECT_EQ(desc.Height, static_cast<UINT>(height));
    }
    StartAt(SceneStart + 15);
    Device->ClearLog();
    FrameAfter(16);
    const std::vector<const RecordedDraw*> smoke = DrawsInto(*FeedbackTargets[FeedbackIndex]);
    ASSERT_EQ(smoke.size(), 1u);
    const auto corner = smoke[0]->VertexAs<TqorRenderTarget::TVertex>(3);
    EXPECT_EQ(corner.X, static_cast<float>(width));
    EXPECT_EQ(corner.Y, static_cast<float>(height));
  }
}

TEST_F(RingTest, ShardsCutTheWholePictureIntoPiecesAndEachDrawsOneNumber) {
  // Building takes exactly one number per shard from the shared sequence.
  FreeRingScene();
  SetRandomSeed(0);
  for (int32_t k = 0; k < ShardCount; ++k) RandomInt(1);
  const uint32_t afterShards = RandomSeed();
  SetRandomSeed(0);
  CreateRingScene();
  EXPECT_EQ(RandomSeed(), afterShards);

  // The texture triangles lie in the unit square and together cover it once.
  StartAt(SceneStart + 15);
  Device->ClearLog();
  FrameAfter(16);
  double area = 0;
  size_t shards = 0;
  for (const RecordedDraw& draw : Device->Draws()) {
    if (draw.State.Textures[0] != FeedbackTargets[FeedbackIndex]->Texture ||
        draw.State.RenderStates[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA)
      continue;
    ++shards;
    ASSERT_EQ(draw.VertexCount(), 3u);
    ShapeVertex v[3];
    for (UINT i = 0; i < 3; ++i) {
      v[i] = draw.VertexAs<ShapeVertex>(i);
      EXPECT_EQ(v[i].Position.z, 0.0f);
      EXPECT_EQ(v[i].Normal.z, -1.0f);
      EXPECT_TRUE(v[i].U >= 0 && v[i].U <= 1 && v[i].V >= 0 && v[i].V <= 1);
    }
    area += std::fabs((v[1].U - v[0].U) * (v[2].V - v[0].V) - (v[2].U - v[0].U) * (v[1].V - v[0].V)) / 2;
  }
  EXPECT_EQ(shards, static_cast<size_t>(ShardCount));
  EXPECT_NEAR(area, 1.0, 1e-5);
}

TEST_F(RingTest, FreeingTwiceFindsNothingLeft) {
  FreeRingScene();
  FreeRingScene();
  EXPECT_FALSE(BogancsModel);
  EXPECT_FALSE(FeedbackTargets[1]);
  EXPECT_FALSE(Shards[0]);
  EXPECT_FALSE(CircuitPlane);
  // The frame of an unbuilt scene draws nothing of it.
  StartAt(SceneStart + 15);
  EXPECT_EQ(FrameCounter, 1u);
}

}  // namespace
