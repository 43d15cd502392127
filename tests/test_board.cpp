// The circuit board and scene 1 on the recording backend with a manual
// clock and the generated archive's textures and meshes: the load order's
// random draws, the board's drawing, the rising and falling sparks and
// objects, the signals, the smoke, the shots, the lid, and the hand-over
// with the borrowed objects given back.
#include <algorithm>
#include <cmath>
#include <vector>

#include "BoardLayout.h"
#include "board_fixture.h"
#include "d3d9_state.h"
#include "sTextures.h"

namespace {

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

D3DXVECTOR3 Translation(const RecordedDraw& draw) {
  return {draw.State.World._41, draw.State.World._42, draw.State.World._43};
}

TEST_F(BoardTest, LoadDrawsThreeNumbersPerSparkAndNothingElse) {
  // x, z and the orbit's phase for each of the 500 sparks, before any
  // other unit draws.
  SetRandomSeed(0);
  std::vector<int32_t> expected;
  for (int i = 0; i < 500; ++i) {
    expected.push_back(RandomInt(105));
    expected.push_back(RandomInt(100));
    expected.push_back(RandomInt(3600));
  }
  EXPECT_EQ(RandomSeed(), SeedAfterBoard);
  for (int i : {0, 1, 499}) {
    SCOPED_TRACE(i);
    const TqorPointParticle& spark = SparkCloud->Particles[i];
    EXPECT_NEAR(spark.Position.x, static_cast<float>(expected[3 * i]) / 100 + 0.075f, 1e-5f);
    EXPECT_NEAR(spark.Position.z, static_cast<float>(expected[3 * i + 1]) / 100 - 1.13f, 1e-5f);
    EXPECT_EQ(spark.Position.y, 0.25f);
    EXPECT_EQ(spark.State, ChipSpark::Ready);
    EXPECT_NEAR(SparkOrbits[i].Phase, static_cast<float>(expected[3 * i + 2]) / 10, 1e-4f);
    EXPECT_EQ(SparkOrbits[i].Radius, 0.01f);
  }
  // The meshes came from the archive; the pool waits with nothing active.
  EXPECT_GT(DuckMesh->FaceCount, 0);
  EXPECT_GT(TorusMesh->FaceCount, 0);
  EXPECT_TRUE(std::all_of(FlyingObjects.begin(), FlyingObjects.end(),
                          [](const TFlyingObject& o) { return o.Kind == 1 && o.Active == 0; }));
  // The engine's normals light the duck and the torus from outside: they
  // point away from the mesh's middle (the torus: away from its ring),
  // all but a few on the duck's beak and tail.
  for (const TqorV3D* mesh : {DuckMesh.get(), TorusMesh.get()}) {
    const bool ring = mesh == TorusMesh.get();
    D3DXVECTOR3 centre{};
    for (const D3DXVECTOR3& v : mesh->Vertices) centre = centre + v * (1.0f / static_cast<float>(mesh->VertexCount));
    int outward = 0;
    for (int32_t i = 0; i < mesh->VertexCount; ++i) {
      D3DXVECTOR3 from = mesh->Vertices[i] - centre;
      if (ring) {
        D3DXVECTOR3 onRing{from.x, 0, from.z};
        D3DXVec3Normalize(&onRing, &onRing);
        from = from - onRing * (0.3f / 1.38f);  // the ring's radius after scaling to 0.3
      }
      if (D3DXVec3Dot(&from, &mesh->Normals[i]) > 0) ++outward;
    }
    EXPECT_GT(outward, mesh->VertexCount * 3 / 4) << (ring ? "torus" : "duck");
  }
  // The climb's target: the chip's far left edge.
  EXPECT_NEAR(BoardCameraPath->Keys[1]->TargetX, -0.45f, 1e-6f);
  EXPECT_NEAR(BoardCameraPath->Keys[1]->PosX, -0.55f, 1e-6f);
}

TEST_F(BoardTest, FogOnlyForTheBoardScenes) {
  Device->ClearLog();
  SetupFog(3);
  EXPECT_TRUE(Device->Calls().empty());
  SetupFog(8);
  EXPECT_EQ(Device->State().RenderStates[D3DRS_FOGSTART], FloatBits(4.0f));
  EXPECT_EQ(Device->State().RenderStates[D3DRS_FOGEND], FloatBits(9.0f));
  EXPECT_EQ(Device->State().RenderStates[D3DRS_RANGEFOGENABLE], static_cast<DWORD>(TRUE));
}

TEST_F(BoardTest, EveryCylindricalCopyStartsTexturedOnTheBoard) {
  Device->ClearLog();
  DrawInScene(DrawBoard);
  const auto drawsAt = [&](const D3DXVECTOR3& at) {
    std::vector<const RecordedDraw*> found;
    for (const RecordedDraw& draw : Device->Draws()) {
      const D3DXVECTOR3 t = Translation(draw);
      if (std::fabs(t.x - at.x) < 1e-5f && std::fabs(t.y - at.y) < 1e-5f && std::fabs(t.z - at.z) < 1e-5f)
        found.push_back(&draw);
    }
    return found;
  };
  const auto dioda = SharedTexture("Dioda");
  ASSERT_TRUE(dioda);
  // Copy 4 is a sunken part: drawn 0.2 lower with only its reflection.
  const TCanCopy& sunken = CanCopies[3];
  ASSERT_EQ(sunken.Kind, CanKind::Sunken);
  EXPECT_TRUE(drawsAt({sunken.X, 0, sunken.Z}).empty());
  const auto sunkenDraws = drawsAt({sunken.X, -0.2f, sunken.Z});
  ASSERT_EQ(sunkenDraws.size(), 1u) << "the body's reflection pass only";
  EXPECT_EQ(sunkenDraws[0]->State.Textures[0], SharedTexture("SmallLitEnv"));
  // Copy 5 right after it stands on the board again with its picture.
  const TCanCopy& next = CanCopies[4];
  ASSERT_EQ(next.Kind, CanKind::Dioda);
  const auto nextDraws = drawsAt({next.X, 0, next.Z});
  ASSERT_EQ(nextDraws.size(), 2u) << "picture, then reflection";
  EXPECT_EQ(nextDraws[0]->State.Textures[0], dioda);
  EXPECT_TRUE(drawsAt({next.X, -0.2f, next.Z}).empty());
}

TEST_F(BoardTest, OpeningFadesOutOfBlackUnderTheOrbitingWarmLight) {
  struct Case {
    uint32_t Elapsed;
    uint8_t Fade;
  };
  FrameAfter(0);
  for (const Case& c : {Case{0, 255}, Case{19, 255}, Case{20, 254}, Case{2500, 130}, Case{5099, 1},
                        Case{5100, 0}, Case{6800, 0}}) {
    SCOPED_TRACE(c.Elapsed);
    FrameAt(c.Elapsed);
    ASSERT_LE(SceneStep, 8u);
    EXPECT_EQ(FadeSprite->Alpha, c.Fade);
    const float a = static_cast<float>(c.Elapsed) / 280.0f;
    D3DLIGHT9 light{};
    Device->GetLight(1, &light);
    ExpectVector({light.Position.x, light.Position.y, light.Position.z}, {30 * std::cos(a), 6, 10 * std::sin(a)}, 1e-4f);
    EXPECT_FLOAT_EQ(Camera().CameraYaw, D3DXToRadian(300) + static_cast<float>(c.Elapsed) / 4000);
  }
  BOOL on = FALSE;
  Device->GetLightEnable(1, &on);
  EXPECT_TRUE(on);
  Device->GetLightEnable(0, &on);
  EXPECT_FALSE(on) << "the white light comes with the shots";
}

TEST_F(BoardTest, ShotsFollowOneAnotherEvery426MsAndWrapAfterSixteen) {
  PlayScene1Until(6857);
  ASSERT_EQ(SceneStep, 9u);
  FrameAt(6860);
  EXPECT_EQ(ShotStart, 6860u);
  EXPECT_EQ(ShotIndex, 1);
  BOOL on = FALSE;
  Device->GetLightEnable(0, &on);
  EXPECT_TRUE(on);

  // 71-ms frames: six to a shot, so each switch falls on a frame.
  std::vector<int32_t> shown{ShotIndex};
  while (SceneStep == 9) {
    FrameAfter(71);
    if (SceneStep != 9) break;
    const uint32_t t = Engine->Time - ShotStart;
    if (ShotIndex != shown.back()) {
      shown.push_back(ShotIndex);
      EXPECT_EQ(t, 0u) << "the next shot starts on the 426-ms grid";
      EXPECT_EQ(Camera().CameraYaw, 0.0f) << "a new shot starts unturned";
    } else {
      EXPECT_FLOAT_EQ(BlurLevel, static_cast<float>(t) / 70 + 1.5f);
    }
    EXPECT_EQ((ShotStart - 6860) % 426, 0u);
  }
  std::vector<int32_t> expected;
  for (int32_t s = 1; s <= 16; ++s) expected.push_back(s);
  expected.push_back(1);
  EXPECT_EQ(shown, expected) << "sixteen shots and part of a seventeenth";

  // Each shot drifts along its axis and turns its way from its own start.
  struct Drift {
    int32_t Shot;
    D3DXVECTOR3 Position;
    float Yaw;
  };
  for (const Drift& d : {Drift{1, {-1, 1, 3}, 0.213f}, Drift{2, {3 - 0.426f, 0.3f, -1}, 0},
                         Drift{3, {0, 0.5f, -4.8f - 0.426f}, -0.213f}, Drift{16, {-3, 1 + 0.426f, 0}, -0.213f}}) {
    SCOPED_TRACE(d.Shot);
    ApplyShot(d.Shot);
    MoveShot(d.Shot, 213);
    ExpectVector(Camera().CameraPos, d.Position);
    EXPECT_FLOAT_EQ(Camera().CameraYaw, d.Yaw);
  }
}

TEST_F(BoardTest, SignalsFollowTheirPathsFromTheChip) {
  // Signal i runs path (i mod 14) + 1; only the first is out at the start.
  EXPECT_TRUE(Signals[0].Active);
  EXPECT_EQ(Signals[0].X, 1.1f);
  EXPECT_EQ(Signals[13].X, 0.1f);
  EXPECT_EQ(Signals[13].Z, -0.05f);
  EXPECT_EQ(std::count_if(Signals.begin(), Signals.end(), [](const TSignal& s) { return s.Active; }), 1);

  // Signal 12 on path 13's south-west leg from (-0.15, -1.23) to
  // (-0.33, -1.42): x passes its mark at d 0.18, before z does.
  for (TSignal& s : Signals) s.Active = true;
  const uint32_t t0 = 100000;
  TSignal& signal = Signals[11];
  signal = {true, -0.15f, -1.23f, -0.15f, -1.23f, 3, t0};
  SetTime(t0 + 26);
  UpdateSignals();
  EXPECT_EQ(signal.Waypoint, 3);
  EXPECT_NEAR(signal.X, -0.15f - 26.0f / 150, 1e-6f);
  EXPECT_NEAR(signal.Z, -1.23f - 26.0f / 150, 1e-6f);
  SetTime(t0 + 28);
  UpdateSignals();
  EXPECT_EQ(signal.Waypoint, 4);
  EXPECT_EQ(signal.X, -0.33f) << "snapped onto the waypoint";
  EXPECT_EQ(signal.Z, -1.42f);
  EXPECT_EQ(signal.BaseX, -0.33f);
  EXPECT_EQ(signal.BaseZ, -1.42f);
  EXPECT_EQ(signal.SegmentStart, t0 + 28);

  // Waypoint 6 of path 13 sends it home: one call to turn back, the next
  // jumps onto the first waypoint.
  signal.Waypoint = 6;
  SetTime(t0 + 100);
  UpdateSignals();
  EXPECT_EQ(signal.Waypoint, 1);
  EXPECT_EQ(signal.X, -0.33f);
  SetTime(t0 + 116);
  UpdateSignals();
  EXPECT_EQ(signal.Waypoint, 2);
  EXPECT_EQ(signal.X, 0.1f);
  EXPECT_EQ(signal.Z, -1.23f);
}

TEST_F(BoardTest, OneSignalJoinsPerCallAndNotWithin426Ms) {
  struct Call {
    uint32_t Time;
    int ActiveAfter;
  };
  // The first call of the pulse finds the launch timer at 0.
  for (const Call& c : {Call{14000, 2}, Call{14001, 2}, Call{14426, 2}, Call{14427, 3}, Call{20000, 4}}) {
    SetTime(c.Time);
    UpdateSignals();
    EXPECT_EQ(std::count_if(Signals.begin(), Signals.end(), [](const TSignal& s) { return s.Active; }),
              c.ActiveAfter)
        << c.Time;
  }
  EXPECT_EQ(SignalLaunchTime, 20000u);
  EXPECT_TRUE(Signals[3].Active) << "launched in signal order";
}

TEST_F(BoardTest, DustPuffsAtMostEvery16MsAndNeverWithEveryPuffBusy) {
  const uint32_t t0 = 200000;
  const auto busy = [&] { return 100 - CountParticles(*DustCloud, 0); };
  struct Call {
    uint32_t After;
    int Busy;
  };
  for (const Call& c : {Call{0, 1}, Call{15, 1}, Call{16, 2}, Call{17, 2}, Call{32, 3}}) {
    SetTime(t0 + c.After);
    UpdateDust();
    EXPECT_EQ(busy(), c.Busy) << c.After;
  }
  const TqorPointParticle& first = DustCloud->Particles[0];
  EXPECT_TRUE(first.Position.x == 0.01f || std::fabs(first.Position.x - 1.06f) < 1e-6f);
  EXPECT_LE(first.Position.z, 0.0f);
  EXPECT_GT(first.Position.z, -1.5f);

  // A puff brightens to 0.3 over 1.2 s, then fades out over 0.9 s.
  DustSpawnTime = t0 + 5000;  // no new puffs while we watch
  SetTime(t0 + 1199);
  UpdateDust();
  EXPECT_EQ(first.State, 1);
  EXPECT_NEAR(first.Position.y, 0.25f + 1199.0f / 1800, 1e-5f);
  SetTime(t0 + 1200);
  UpdateDust();
  EXPECT_EQ(first.State, 2);
  EXPECT_EQ(first.Blend, 0.3f);
  SetTime(t0 + 2100);
  UpdateDust();
  EXPECT_EQ(first.State, 0);
  EXPECT_EQ(first.Position.x, 10000.0f);

  // With all 100 out nothing is spawned, nothing drawn from the generator.
  for (TqorPointParticle& puff : DustCloud->Particles) {
    puff.State = 1;
    puff.StartTime = t0 + 2100;
  }
  const uint32_t seed = RandomSeed();
  DustSpawnTime = t0;
  SetTime(t0 + 2200);
  UpdateDust();
  EXPECT_EQ(busy(), 100);
  EXPECT_EQ(DustSpawnTime, t0);
  EXPECT_EQ(RandomSeed(), seed);
}

TEST_F(BoardTest, LidFlipsOpenIn113MsAndStaysAt320Degrees) {
  PlayScene1Until(27430, 70);
  ASSERT_EQ(SceneStep, 12u);
  EXPECT_EQ(ChipLid->Rotation.x, D3DXToRadian(90)) << "shut until step 12 runs";
  const uint32_t start = 27440;
  struct Case {
    uint32_t T;
    float Pitch;
  };
  for (const Case& c : {Case{0, D3DXToRadian(90)}, Case{100, D3DXToRadian(90) - 2.0f},
                        Case{113, D3DXToRadian(90) - 2.26f}, Case{114, D3DXToRadian(320)},
                        Case{499, D3DXToRadian(320)}, Case{3000, D3DXToRadian(320)}}) {
    SCOPED_TRACE(c.T);
    FrameAt(start + c.T);
    EXPECT_EQ(LidStart, start);
    EXPECT_FLOAT_EQ(ChipLid->Rotation.x, c.Pitch);
    EXPECT_FLOAT_EQ(BlurLevel, std::min(static_cast<float>(c.T) / 1000 + 0.1f, 5.0f));
  }
  // The climb set out from where the pulse left the camera.
  const TqorCamera& from = *BoardCameraPath->Keys[0];
  EXPECT_EQ(from.PosZ, -5.0f);
  EXPECT_EQ(from.PosY, 2.5f);
  EXPECT_EQ(BoardCameraPath->Keys[2]->Yaw, D3DXToRadian(-30) + from.Yaw);
}

TEST_F(BoardTest, RisingLaunchesASparkAfter10MsAndAnObjectAfter200Ms) {
  const uint32_t t0 = 300000;
  SetTime(t0);
  AnimateRising();
  EXPECT_EQ(SparkLaunchTime, t0);
  EXPECT_EQ(ObjectLaunchTime, t0);
  EXPECT_EQ(CountParticles(*SparkCloud, ChipSpark::Moving), 0);
  SetTime(t0 + 10);
  AnimateRising();
  EXPECT_EQ(CountParticles(*SparkCloud, ChipSpark::Moving), 0);
  SetTime(t0 + 11);
  AnimateRising();
  EXPECT_EQ(SparkCloud->Particles[0].State, ChipSpark::Moving) << "the first ready spark of all 500";
  EXPECT_EQ(SparkLaunchTime, t0 + 11);

  SetTime(t0 + 200);
  AnimateRising();
  EXPECT_EQ(FlyingObjects[0].Active, 0);
  // The new record's draws, in their order: kind, x, z, angle.
  const uint32_t seed = RandomSeed();
  const int32_t kind = RandomInt(6) + 1;
  const float x = static_cast<float>(RandomInt(75)) / 100 + 0.075f;
  const float z = static_cast<float>(RandomInt(70)) / 100 - 1.13f;
  const float angle = D3DXToRadian(static_cast<float>(RandomInt(300)));
  SetRandomSeed(seed);
  SetTime(t0 + 201);
  AnimateRising();
  const TFlyingObject& object = FlyingObjects[0];
  EXPECT_EQ(object.Active, 1);
  EXPECT_EQ(object.Kind, kind);
  EXPECT_NEAR(object.X, x, 1e-5f);
  EXPECT_NEAR(object.Z, z, 1e-5f);
  EXPECT_EQ(object.Angle, angle);
  EXPECT_EQ(object.Scale, 0.1f);
  EXPECT_EQ(ObjectLaunchTime, t0 + 201);

  // A spark rises a unit per 250 ms on its orbit and is ready again above 11.
  const TqorPointParticle& spark = SparkCloud->Particles[0];
  MoveOnlyAt(t0 + 11 + 2500, AnimateRising);
  EXPECT_NEAR(spark.Position.y, 10.25f, 1e-4f);
  const float turn = static_cast<float>(Engine->Time) / 100 + SparkOrbits[0].Phase;
  EXPECT_NEAR(spark.Position.x, std::cos(turn) * 0.01f + SparkOrbits[0].CentreX, 1e-5f);
  MoveOnlyAt(t0 + 11 + 2688, AnimateRising);
  EXPECT_EQ(spark.State, ChipSpark::Ready);
}

TEST_F(BoardTest, AKindSixObjectRisesInvisiblyAndFreesItsRecordAbove11) {
  const uint32_t t0 = 300000;
  FlyingObjects[0] = {.Kind = 6, .Active = 1, .X = 0.5f, .Z = -0.5f, .Scale = 0.1f, .StartTime = t0};
  MoveOnlyAt(t0 + 2000, AnimateRising);
  EXPECT_NEAR(FlyingObjects[0].Y, 10.0f, 1e-5f);
  Device->ClearLog();
  DrawInScene(DrawFlyingObjects);
  EXPECT_TRUE(Device->Draws().empty());
  FlyingObjects[0].Kind = 1;
  DrawInScene(DrawFlyingObjects);
  EXPECT_FALSE(Device->Draws().empty()) << "the same record as a gold cube is drawn";
  FlyingObjects[0].Kind = 6;
  MoveOnlyAt(t0 + 2201, AnimateRising);
  EXPECT_EQ(FlyingObjects[0].Active, 0);
}

TEST_F(BoardTest, FallingSearchesOnlyItsRangesAndDropsIntoTheChip) {
  ObjectLaunchTime = 400000 - 300;  // runs on from scene 1
  ResetFalling();
  EXPECT_EQ(SparkLaunchTime, 0u);
  EXPECT_EQ(CountParticles(*SparkCloud, ChipSpark::Resting), 100);
  EXPECT_EQ(SparkCloud->Particles[100].Position.y, 200.0f);
  EXPECT_EQ(FlyingObjects[99].Y, 2000.0f);

  const uint32_t t0 = 400000;
  SetTime(t0);
  AnimateFalling();
  EXPECT_EQ(FlyingObjects[0].Active, 1) << "the first object falls at the first call";
  EXPECT_EQ(FlyingObjects[0].Scale, 1.0f);
  EXPECT_GE(FlyingObjects[0].X, 0.275f - 1e-6f);
  EXPECT_LT(FlyingObjects[0].X, 0.825f);
  EXPECT_GE(FlyingObjects[0].Z, -0.93f - 1e-6f);
  EXPECT_LT(FlyingObjects[0].Z, -0.43f);
  SetTime(t0 + 20);
  AnimateFalling();
  EXPECT_EQ(CountParticles(*SparkCloud, ChipSpark::Moving), 0);
  SetTime(t0 + 21);
  AnimateFalling();
  EXPECT_EQ(SparkCloud->Particles[100].State, ChipSpark::Moving) << "the resting sparks are not searched";

  // A spark falls from 20 a unit per 300 ms and rests below -1.
  const TqorPointParticle& spark = SparkCloud->Particles[100];
  MoveOnlyAt(t0 + 21 + 3000, AnimateFalling);
  EXPECT_NEAR(spark.Position.y, 10.0f, 1e-4f);
  MoveOnlyAt(t0 + 21 + 6300, AnimateFalling);
  EXPECT_EQ(spark.State, ChipSpark::Resting);
  EXPECT_EQ(spark.Position.x, 20000.0f);
  MoveOnlyAt(t0 + 21 + 6316, AnimateFalling);
  EXPECT_LT(spark.Position.x, 2.0f) << "back on its orbit";

  // An object falls through the board and keeps its record.
  EXPECT_NEAR(FlyingObjects[0].Y, 20 - (21 + 6316) / 200.0f, 1e-4f);
  EXPECT_EQ(FlyingObjects[0].Active, 1);

  // Records 0..60 all out: nothing launched although 61..99 are free.
  for (int32_t i = 0; i <= 60; ++i) FlyingObjects[i].Active = 1;
  ObjectLaunchTime = t0;
  const uint32_t seed = RandomSeed();
  SetTime(t0 + 100000 + 1);
  SparkLaunchTime = Engine->Time;
  AnimateFalling();
  EXPECT_EQ(FlyingObjects[61].Active, 0);
  EXPECT_EQ(ObjectLaunchTime, t0);
  EXPECT_EQ(RandomSeed(), seed);
}

TEST_F(BoardTest, SceneOneHandsOverAt41141WithTheBorrowedObjectsBack) {
  std::vector<D3DXVECTOR3> pistonLayout;
  for (const TzepObject* member : PistonSet->Objects) pistonLayout.push_back(member->LocalPosition);
  PlayScene1Until(38900, 50);
  // A piston and a glass column in flight, scaled down and turned.
  FlyingObjects[0] = {.Kind = 4, .Active = 1, .X = 0.5f, .Y = 1, .Z = -0.5f, .StartTime = Engine->Time - 300};
  FlyingObjects[1] = {.Kind = 5, .Active = 1, .X = 0.6f, .Y = 2, .Z = -0.6f, .StartTime = Engine->Time - 300};
  FrameAfter(16);
  ASSERT_NEAR(PistonSet->Objects[0]->Size.x, 0.15f, 1e-6f);
  ASSERT_NEAR(GlassColumn->Size.y, 0.15f, 1e-6f);
  ASSERT_NE(GlassColumn->Rotation.x, 0.0f);

  PlayScene1Until(41140);
  EXPECT_EQ(CurrentScene, 1);
  EXPECT_EQ(SceneStep, 13u);
  EXPECT_EQ(FlashSprite->Alpha, std::min<uint32_t>((41140 - StepStartTime) / 50, 255));
  FrameAt(41141);
  EXPECT_EQ(SceneStep, 0u) << "scene 2 installed";

  for (size_t i = 0; i < PistonSet->Objects.size(); ++i) {
    const TzepObject& member = *PistonSet->Objects[i];
    ExpectVector(member.Size, {1, 1, 1});
    ExpectVector(member.LocalPosition, pistonLayout[i]);
  }
  ExpectVector(PistonSet->Position, PistonSetHome, 0);
  ExpectVector(PistonSet->Rotation, {0, 0, 0}, 0);
  ExpectVector(GlassColumn->Size, {1, 1, 1});
  ExpectVector(GlassColumn->Position, GlassColumnHome, 0);
  ExpectVector(GlassColumn->Rotation, {0, 0, 0}, 0);
}

}  // namespace
