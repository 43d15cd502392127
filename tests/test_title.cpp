// Title scene (scene 2) on the recording backend with a manual clock: the
// blur ramp and pulse, the rain's drops on and off the plate, the drop pool,
// the rain at two frame rates, the sparkles, the backdrop's own camera and
// the scene's timeline.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "qorGlobals.h"
#include "sGlobals.h"
#include "sPart5.h"
#include "ShowTimeline.h"
#include "spine_fixture.h"

namespace {

constexpr uint32_t Scene2Start = 41140;
constexpr float PlateFront = -0.3f;

class TitleTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ResetSharedState();
    TitlePulseTime = SparkleSpawnTime = 0;
    MakeEngine();
    UseTimeline(ShowTimeline);
    CreateTitleScene();
  }

  void TearDown() override {
    FreeTitleScene();
    RecordingEngineTest::TearDown();
  }

  // Installs scene 2 and renders its first frame at demo time `start`.
  void StartScene(uint32_t start = Scene2Start) {
    Engine->SetScene(Scene2Update, Scene2Render);
    Engine->Time = start;
    Engine->ResyncClock();
    FrameAfter(0);
  }
  void FrameAt(uint32_t time) { FrameAfter(time - Engine->Time); }

  // Engine time set by hand, for the procedures that read only that.
  void SetTime(uint32_t now) {
    Engine->Time = now;
    Engine->D3D->Time = now;
  }

  static int CountDrops(uint8_t state) {
    return static_cast<int>(
        std::count_if(Drops.begin(), Drops.end(), [&](const TDrop& drop) { return drop.State == state; }));
  }
};

// A seed from which the next draws come out as `drawsMatch` wants, so a test
// spawns exactly the drop it needs wherever the shared sequence stands.
uint32_t SeedWhere(const std::function<bool()>& drawsMatch) {
  for (uint32_t seed = 1; seed < (1u << 24); ++seed) {
    SetRandomSeed(seed);
    if (drawsMatch()) {
      SetRandomSeed(seed);
      return seed;
    }
  }
  ADD_FAILURE() << "no seed gives these draws";
  return 0;
}

// The next spawn is a plate drop at x = spot / 100 - 4.
void NextDropOnPlate(int32_t spot) {
  SeedWhere([&] { return RandomInt(20) == 1 && RandomInt(800) == spot; });
}

TEST_F(TitleTest, BlurRampsFor200MsThenPulsesEvery857Ms) {
  StartScene();
  EXPECT_EQ(CurrentScene, 2);
  EXPECT_FLOAT_EQ(BlurLevel, 0.01f);

  struct Step {
    uint32_t Elapsed;
    float Blur;
    uint32_t Pulse;  // TitlePulseTime - Scene2Start after the frame, 0 = not started
  };
  const Step steps[] = {
      {100, 100 / 150.0f + 0.01f, 0},
      {199, 199 / 150.0f + 0.01f, 0},   // still ramping
      {200, 200 / 150.0f + 0.01f, 200},  // the last ramp value; the pulse starts now
      {216, 1.5f + 16 / 400.0f, 200},
      {1056, 1.5f + 856 / 400.0f, 200},
      {1057, 1.5f + 857 / 400.0f, 1057},  // the level from the old pulse, then the next
      {1060, 1.5f + 3 / 400.0f, 1057},
      {3060, 1.5f + 2003 / 400.0f, 1914},  // a long frame moves one pulse only
      {3061, 1.5f + 1147 / 400.0f, 2771},  // catching up
      {3062, 1.5f + 291 / 400.0f, 2771},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Elapsed);
    FrameAt(Scene2Start + step.Elapsed);
    EXPECT_FLOAT_EQ(BlurLevel, step.Blur);
    EXPECT_EQ(TitlePulseTime, step.Pulse == 0 ? 0 : Scene2Start + step.Pulse);
  }
  EXPECT_EQ(PostEffect, 1);
}

TEST_F(TitleTest, LateFirstFrameRampsFromTheNominalStartAndStopsAt3) {
  struct Case {
    uint32_t FirstElapsed;
    float Blur;
    bool PulseStarted;
  };
  for (const Case& c : {Case{60, 60 / 150.0f + 0.01f, false}, Case{500, 3.0f, true}}) {
    SCOPED_TRACE(c.FirstElapsed);
    TitlePulseTime = 0;
    SceneStep = 0;
    StartScene(Scene2Start + c.FirstElapsed);
    EXPECT_EQ(SceneStartTime, Scene2Start);
    EXPECT_FLOAT_EQ(BlurLevel, c.Blur);
    EXPECT_EQ(TitlePulseTime != 0, c.PulseStarted);
  }
}

TEST_F(TitleTest, FirstFrameSetsFogLightsAndTheOpeningCameraAndTheSceneHandsOverAt13715) {
  Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  Device->LightEnable(1, TRUE);
  StartScene();
  const D3D9StateBlock& state = Device->State();
  EXPECT_EQ(state.RenderStates[D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(state.RenderStates[D3DRS_LIGHTING], static_cast<DWORD>(TRUE));
  EXPECT_EQ(state.RenderStates[D3DRS_AMBIENT], 0x00FFFFFFu);
  EXPECT_FALSE(state.Lights.at(1).Enabled);
  ASSERT_TRUE(state.Lights.at(0).Enabled);
  const D3DLIGHT9& light = state.Lights.at(0).Light;
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  const float angle = D3DXToRadian(100.0f);
  const float length = std::sqrt(std::cos(angle) * std::cos(angle) + 0.25f + std::sin(angle) * std::sin(angle));
  EXPECT_NEAR(light.Direction.x, std::cos(angle) / length, 1e-6f);
  EXPECT_NEAR(light.Direction.y, -0.5f / length, 1e-6f);
  EXPECT_NEAR(light.Direction.z, std::sin(angle) / length, 1e-6f);
  // The path starts on this frame without moving the camera.
  const TqorD3D& d3d = *Engine->D3D;
  EXPECT_EQ(d3d.CameraPos.z, -9.0f);
  EXPECT_EQ(d3d.CameraYaw, 0.0f);

  FrameAt(Scene2Start + 16);
  EXPECT_NEAR(d3d.CameraPos.z, -4.0f - 16.0f / 3220.0f, 1e-5f) << "on the path from the second frame";

  // Each key is reached up to a frame late; at 60 frames a second the path
  // still ends before the scene does.
  Device->SetLogging(false);
  for (uint32_t k = 2; k * 1000 / 60 < 13714; ++k) FrameAt(Scene2Start + k * 1000 / 60);
  FrameAt(Scene2Start + 13714);
  EXPECT_EQ(SceneStep, 1u);
  EXPECT_EQ(TitleCameraPath->State, 2) << "the 13480-ms path has ended";
  EXPECT_FLOAT_EQ(d3d.CameraPos.z, -8.0f);
  EXPECT_FLOAT_EQ(d3d.CameraYaw, D3DXToRadian(15.0f));
  EXPECT_EQ(d3d.CameraPitch, 0.0f);
  FrameAt(Scene2Start + 13715);
  EXPECT_EQ(SceneStep, 0u) << "scene 3 installed";
}

TEST_F(TitleTest, PlateDropLandsOnTheUpperEdgeRunsDownAndDripsOff) {
  struct Case {
    int32_t Spot;
    float X;
    float TopY;
  };
  for (const Case& c : {Case{0, -4.0f, 0.8246211f}, Case{400, 0.0f, 1.8f}}) {
    SCOPED_TRACE(c.X);
    Drops.fill({});
    const uint32_t t0 = 300000;
    SetTime(t0);
    NextDropOnPlate(c.Spot);
    UpdateDrops();
    const TDrop& drop = Drops[0];
    ASSERT_TRUE(drop.OnPlate);
    EXPECT_EQ(drop.State, DropState::Falling);
    EXPECT_EQ(drop.X, c.X);
    EXPECT_EQ(drop.Z, PlateFront);
    EXPECT_NEAR(drop.TopY, c.TopY, 1e-6f);
    EXPECT_FLOAT_EQ(drop.BottomY, -drop.TopY - 0.09f) << "the splash's height below the lower edge";
    EXPECT_GE(drop.RunTime, 400.0f);
    EXPECT_LT(drop.RunTime, 600.0f);

    // Follow it in 1-ms frames; the other drops spawned meanwhile go elsewhere.
    uint32_t now = t0;
    while (drop.State == DropState::Falling) {
      SetTime(++now);
      UpdateDrops();
    }
    const uint32_t landing = now;
    EXPECT_NEAR(static_cast<float>(landing - t0), (3 - drop.TopY) * 100, 1.0f) << "falls ten units a second";
    EXPECT_EQ(drop.State, DropState::Running);
    EXPECT_EQ(drop.StartTime, landing);

    SetTime(now += 100);
    UpdateDrops();
    EXPECT_FLOAT_EQ(drop.Y, drop.TopY - 100 / drop.RunTime);

    while (drop.State == DropState::Running) {
      SetTime(++now);
      UpdateDrops();
    }
    EXPECT_NEAR(static_cast<float>(now - landing), (drop.TopY - drop.BottomY) * drop.RunTime, 1.5f);
    EXPECT_EQ(drop.StartTime, now) << "drips from the lower edge";
    const uint32_t dripStart = now;
    while (drop.State == DropState::Dripping) {
      SetTime(++now);
      UpdateDrops();
    }
    EXPECT_NEAR(static_cast<float>(now - dripStart), (3 + drop.BottomY) * 200, 1.5f);
    EXPECT_EQ(drop.State, DropState::Free);
  }
}

TEST_F(TitleTest, DropsNotAimedAtThePlateNeverRunDownIt) {
  // Straight down the plate's middle, both from the sequence and placed by
  // hand right on the plate's face.
  const uint32_t t0 = 300000;
  SetTime(t0);
  SeedWhere([] { return RandomInt(20) != 1 && RandomInt(1000) == 500; });
  UpdateDrops();
  Drops[1] = {DropState::Falling, 0.0f, 3.0f, PlateFront, t0, false, 1.8f, -1.89f, 500};
  ASSERT_FALSE(Drops[0].OnPlate);
  EXPECT_EQ(Drops[0].X, 0.0f);
  for (uint32_t now = t0; now <= t0 + 601; ++now) {
    SetTime(now);
    UpdateDrops();
    for (const TDrop* drop : {&Drops[0], &Drops[1]}) {
      ASSERT_NE(drop->State, DropState::Running) << now - t0;
      ASSERT_NE(drop->State, DropState::Dripping) << now - t0;
    }
    if (now < t0 + 600) {
      ASSERT_EQ(Drops[0].State, DropState::Falling);
    }
  }
  EXPECT_EQ(Drops[0].State, DropState::Free) << "gone below y = -3";
  EXPECT_EQ(Drops[1].State, DropState::Free);
}

TEST_F(TitleTest, SpawnedDropsFallInFrontOfOrBehindThePlateAndOneInTwentyOnIt) {
  SetRandomSeed(12345);
  uint32_t now = 300000;
  int onPlate = 0, spawned = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    SetTime(now += 5);
    UpdateDrops();
    for (const TDrop& drop : Drops) {
      if (drop.State != DropState::Falling || drop.StartTime != now) continue;
      ++spawned;
      EXPECT_EQ(drop.Y, 3.0f);
      if (drop.OnPlate) {
        ++onPlate;
        EXPECT_GE(drop.X, -4.0f);
        EXPECT_LT(drop.X, 4.0f);
        EXPECT_EQ(drop.Z, PlateFront);
      } else {
        EXPECT_GE(drop.X, -5.0f);
        EXPECT_LT(drop.X, 5.0f);
        EXPECT_TRUE((drop.Z <= -0.5f && drop.Z > -2.0f) || (drop.Z >= 0.5f && drop.Z < 2.5f)) << drop.Z;
      }
    }
  }
  EXPECT_EQ(spawned, 2000) << "one drop per update";
  EXPECT_GT(onPlate, 60);
  EXPECT_LT(onPlate, 150);
}

TEST_F(TitleTest, NoDropSpawnsWhileAll500RecordsAreBusy) {
  const uint32_t t0 = 300000;
  for (TDrop& drop : Drops) drop = {DropState::Falling, 1.0f, 3.0f, -1.0f, t0, false, 0, 0, 0};
  SetTime(t0 + 10);
  SetRandomSeed(777);
  UpdateDrops();
  EXPECT_EQ(RandomSeed(), 777u) << "nothing drawn for a spawn that found no record";
  EXPECT_EQ(CountDrops(DropState::Falling), static_cast<int>(DropCount));
  EXPECT_TRUE(std::all_of(Drops.begin(), Drops.end(), [&](const TDrop& drop) { return drop.StartTime == t0; }));

  // The first record to come free is the one the next spawn takes.
  Drops[321].State = DropState::Free;
  SetTime(t0 + 20);
  UpdateDrops();
  EXPECT_NE(RandomSeed(), 777u);
  EXPECT_EQ(Drops[321].StartTime, t0 + 20);
  EXPECT_EQ(CountDrops(DropState::Free), 0);
}

TEST_F(TitleTest, RainFollowsTheClockWhileItsDensityFollowsTheFrameRate) {
  // The same sequence at 60 and at 30 frames a second over one second.
  struct Run {
    std::vector<float> FirstDropY;  // every 100 ms
    int Spawned = 0;
  };
  const auto play = [&](uint32_t fps) {
    Run run;
    Drops.fill({});
    NextDropOnPlate(250);
    const uint32_t t0 = 400000;
    for (uint32_t k = 0; k <= fps; ++k) {
      const uint32_t now = t0 + k * 1000 / fps;
      SetTime(now);
      UpdateDrops();
      if ((now - t0) % 100 == 0) run.FirstDropY.push_back(Drops[0].Y);
    }
    run.Spawned = static_cast<int>(DropCount) - CountDrops(DropState::Free);
    return run;
  };
  const Run fast = play(60), slow = play(30);
  ASSERT_EQ(fast.FirstDropY.size(), 11u);
  ASSERT_EQ(slow.FirstDropY.size(), 11u);
  for (size_t i = 0; i < fast.FirstDropY.size(); ++i) {
    EXPECT_FLOAT_EQ(fast.FirstDropY[i], slow.FirstDropY[i]) << i * 100 << " ms";
  }
  // Drops live 600 ms unless they hit the plate: about 36 against 18 alive.
  EXPECT_GT(fast.Spawned, slow.Spawned * 3 / 2);
}

TEST_F(TitleTest, SparklesSpawnAtMostEvery51MsAndRiseTenUnitsIn1500Ms) {
  const uint32_t t0 = 200000;
  SetTime(t0);
  UpdateSparkles();
  EXPECT_EQ(SparkleSpawnTime, t0) << "the first call starts the timer";

  std::vector<uint32_t> spawns;
  for (uint32_t now = t0 + 1; now <= t0 + 300; ++now) {
    SetTime(now);
    const uint32_t before = SparkleSpawnTime;
    UpdateSparkles();
    if (SparkleSpawnTime != before) spawns.push_back(now - t0);
  }
  EXPECT_EQ(spawns, (std::vector<uint32_t>{51, 102, 153, 204, 255}));

  const TqorPointParticle& first = Sparkles->Particles[0];
  EXPECT_EQ(first.State, 1);
  EXPECT_EQ(first.StartTime, t0 + 51);
  EXPECT_EQ(first.Blend, 1.0f);
  EXPECT_GE(first.Position.x, -3.0f);
  EXPECT_LT(first.Position.x, 3.0f);
  EXPECT_TRUE((first.Position.z >= -3.0f && first.Position.z < -1.0f) ||
              (first.Position.z >= 2.0f && first.Position.z < 6.0f));

  // 1500 ms old: at the top, still rising; a millisecond later, parked.
  SetTime(t0 + 51 + 1500);
  SparkleSpawnTime = t0 + 51 + 1500;
  UpdateSparkles();
  EXPECT_FLOAT_EQ(first.Position.y, 5.0f);
  EXPECT_EQ(first.State, 1);
  SetTime(t0 + 51 + 1501);
  UpdateSparkles();
  EXPECT_EQ(first.State, 0);
  EXPECT_EQ(first.Position.x, 10000.0f);
  EXPECT_EQ(first.Blend, 0.0f);

  // With every sparkle rising a spawn finds none and draws nothing.
  for (TqorPointParticle& sparkle : Sparkles->Particles) {
    sparkle.State = 1;
    sparkle.StartTime = Engine->Time;
  }
  SetRandomSeed(99);
  const uint32_t lastSpawn = SparkleSpawnTime;
  SetTime(Engine->Time + 100);
  UpdateSparkles();
  EXPECT_EQ(RandomSeed(), 99u);
  EXPECT_EQ(SparkleSpawnTime, lastSpawn);
}

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-5f) return false;
  return true;
}

bool HasDiffuse(const RecordedDraw& draw, float r, float g, float b) {
  const D3DCOLORVALUE& d = draw.State.Material.Diffuse;
  return d.r == r && d.g == g && d.b == b;
}

TEST_F(TitleTest, BackdropDrawsFromItsOwnCameraAndTheSceneCameraComesBack) {
  D3DXMATRIX backdropView;
  const D3DXVECTOR3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 1, 0};
  D3DXMatrixLookAtLH(&backdropView, &eye, &at, &up);

  StartScene();
  FrameAt(Scene2Start + 2000);
  struct Shot {
    uint32_t Time;
    float SquareAlpha;  // Time / 30 against the 180-step triangle
  };
  for (const Shot& shot : {Shot{51300, 0.1f}, Shot{52650, 0.55f}, Shot{54000, 1.0f}}) {
    SCOPED_TRACE(shot.Time);
    Device->ClearLog();
    FrameAt(shot.Time);
    const TqorD3D& d3d = *Engine->D3D;
    const auto& draws = Device->Draws();
    ASSERT_GT(draws.size(), 25u);

    const RecordedDraw& square = draws[0];
    EXPECT_TRUE(HasDiffuse(square, 0, 0.5f, 0));
    EXPECT_FLOAT_EQ(square.State.Material.Diffuse.a, shot.SquareAlpha);
    const float squareRoll = -static_cast<float>(shot.Time) / 10000.0f;
    EXPECT_NEAR(square.State.World._11, std::cos(squareRoll), 1e-4f);
    EXPECT_NEAR(square.State.World._12, std::sin(squareRoll), 1e-4f);
    for (int i = 1; i <= 20; ++i) {
      SCOPED_TRACE(i);
      const RecordedDraw& ring = draws[i];
      EXPECT_TRUE(HasDiffuse(ring, 0.8f, 0.8f, 0));
      EXPECT_FLOAT_EQ(ring.State.Material.Diffuse.a, 0.1f);
      EXPECT_FLOAT_EQ(ring.State.World._43, -static_cast<float>(i) / 1000.0f);
      // 18 i degrees plus the turn, twice as fast for the odd copies.
      const float roll = D3DXToRadian(18.0f * static_cast<float>(i)) +
                         static_cast<float>(shot.Time) / (i % 2 == 1 ? 6000.0f : 12000.0f);
      EXPECT_NEAR(ring.State.World._11, std::cos(roll), 1e-4f);
      EXPECT_NEAR(ring.State.World._12, std::sin(roll), 1e-4f);
    }
    for (int i = 0; i <= 20; ++i) {
      EXPECT_TRUE(SameMatrix(draws[i].State.View, backdropView)) << i;
      EXPECT_EQ(draws[i].State.RenderStates[D3DRS_ZWRITEENABLE], static_cast<DWORD>(FALSE)) << i;
    }

    // Everything after the backdrop sees the path's camera and writes depth.
    EXPECT_TRUE(HasDiffuse(draws[21], 1, 0.8f, 0)) << "the gold rim follows";
    D3DXMATRIX pathView;
    const D3DXVECTOR3 pathEye{0, 0, TitleCameraPath->Values[CameraChannel::PosZ]};
    EXPECT_EQ(d3d.CameraPos.z, pathEye.z);
    EXPECT_EQ(d3d.CameraYaw, TitleCameraPath->Values[CameraChannel::Yaw]);
    EXPECT_EQ(d3d.CameraPitch, TitleCameraPath->Values[CameraChannel::Pitch]);
    D3DXMatrixLookAtLH(&pathView, &pathEye, &at, &up);
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, d3d.CameraYaw, d3d.CameraPitch, 0);
    D3DXMatrixMultiply(&pathView, &turn, &pathView);
    for (size_t i = 21; i < draws.size(); ++i) {
      if (draws[i].UserPointer) continue;  // the post-process quad
      EXPECT_TRUE(SameMatrix(draws[i].State.View, pathView)) << i;
    }
    EXPECT_EQ(draws[21].State.RenderStates[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(Device->State().RenderStates[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));
  }
}

TEST_F(TitleTest, RunningDropLeavesAFadingStreakAboveItselfAndPushesTheSplash) {
  StartScene();
  Drops.fill({});
  SeedWhere([] { return RandomInt(20) != 1 && RandomInt(1000) < 10; });  // this frame's spawn stays far left
  const uint32_t now = Scene2Start + 3000;
  const uint32_t running = now - 1000;
  // Record 0 will be the frame's new spawn; record 1 runs down the plate.
  Drops[1] = {DropState::Running, -1.0f, 0.5f, PlateFront, running, true, 0.5f, -0.59f, 1e9f};  // barely moves
  Device->ClearLog();
  FrameAt(now);

  std::vector<const RecordedDraw*> streak, splash;
  for (const RecordedDraw& draw : Device->Draws()) {
    const D3DMATRIX& world = draw.State.World;
    if (std::fabs(world._41 + 1.0f) > 1e-4f) continue;  // only what stands at x = -1
    if (draw.State.Material.Diffuse.a == 0.2f)
      splash.push_back(&draw);
    else
      streak.push_back(&draw);
  }
  ASSERT_EQ(streak.size(), 5u) << "five pieces, one draw each";
  const float fadeIn = 1000.0f / 7000.0f;
  const float alphas[] = {0.14f, 0.10f, 0.06f, 0.03f, 0.01f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(streak[i]->State.Material.Diffuse.a, std::min(fadeIn, alphas[i]));
    EXPECT_NEAR(streak[i]->State.World._42, 0.5f + 0.2f * static_cast<float>(i + 1), 1e-5f);
    EXPECT_FLOAT_EQ(streak[i]->State.World._43, PlateFront);
  }
  ASSERT_FALSE(splash.empty());
  EXPECT_NEAR(splash[0]->State.World._42, 0.55f, 1e-5f);
  EXPECT_FLOAT_EQ(splash[0]->State.World._43, PlateFront);
}

}  // namespace
