// Machine room of scenes 3 and 6 on the recording backend with a manual
// clock: the timeline and camera of both scenes, the beat-driven distortion,
// the sparks, the blur ramp, the cube-frame split and the drawing order.
#include <algorithm>
#include <cmath>

#include "MachineRoom.h"
#include "sGlobals.h"
#include "sPart4.h"
#include "ShowTimeline.h"
#include "spine_fixture.h"

namespace {

constexpr uint32_t Scene3Start = 54855;
constexpr uint32_t Scene6Start = 96000;

class MachineRoomTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ResetSharedState();
    BeatTime = SparkEmitTime = SplitTime = 0;
    MakeEngine();
    UseTimeline(ShowTimeline);
    CreateMachineRoom();
  }

  void TearDown() override {
    FreeMachineRoom();
    RecordingEngineTest::TearDown();
  }

  // Installs a scene pair and renders its first frame at demo time `start`.
  void StartScene(TSceneProc update, TSceneProc render, uint32_t start) {
    Engine->SetScene(std::move(update), std::move(render));
    Engine->Time = start;
    Engine->ResyncClock();
    FrameAfter(0);
  }
  // Renders frames until demo time reaches `time` (one frame when close).
  void FrameAt(uint32_t time) { FrameAfter(time - Engine->Time); }

  uint32_t Elapsed() const { return Engine->Time - SceneStartTime; }
  TqorD3D& Camera() const { return *Engine->D3D; }

  // Time and elapsed set by hand, for the procedures that read only those.
  void SetTimes(uint32_t sceneStart, uint32_t now) {
    SceneStartTime = sceneStart;
    Engine->Time = now;
    Engine->D3D->Time = now;
  }

  int CountSparks(int32_t state) const {
    return static_cast<int>(std::count_if(Sparks->Particles.begin(), Sparks->Particles.end(),
                                          [&](const TqorPointParticle& p) { return p.State == state; }));
  }
};

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(MachineRoomTest, BuildLeavesTheBorrowedObjectsAtHomeAndCopiesTheSharedValues) {
  ExpectVector(PistonSet->Position, PistonSetHome);
  ExpectVector(GlassColumn->Position, GlassColumnHome);
  EXPECT_EQ(PistonSet->Position.x, TubeSet->Position.x);
  // The rod stands on the head; the head has the tube's segment count.
  const TzepObject& rod = *PistonSet->Objects[0];
  const TzepObject& head = *PistonSet->Objects[1];
  EXPECT_EQ(rod.LocalPosition.y, head.Param2);
  EXPECT_EQ(head.Param1, TubeSet->Objects[2]->Param1);
  EXPECT_FALSE(TubeSet->Objects[2]->Caps);
  EXPECT_TRUE(head.Caps);

  size_t shapes = 4 + PlatformSet->Objects.size() + CornerBaseSet->Objects.size() + TubeSet->Objects.size() +
                  PistonSet->Objects.size() + CubeFrameSet->Objects.size();
  for (const auto& gears : GearSets) shapes += gears->Objects.size();
  EXPECT_EQ(shapes, 121u);

  for (const auto* set : {PlatformSet.get(), PistonSet.get(), GearSets[2].get()})
    for (const TzepObject* member : set->Objects) {
      EXPECT_EQ(member->Material.Diffuse.g, GoldMaterial.Diffuse.g);
      EXPECT_EQ(member->Material.Ambient.r, GoldMaterial.Ambient.r);
    }
  EXPECT_EQ(GlassColumn->Material.Diffuse.a, 0.5f);
  EXPECT_EQ(Dome->Material.Diffuse.a, 0.5f);

  // The column sparks stand in the tube; the rest wait far below.
  for (int32_t i = 0; i < Sparks->Count; ++i) {
    const TqorPointParticle& spark = Sparks->Particles[i];
    if (i < ColumnSparkCount) {
      EXPECT_EQ(spark.State, SparkState::Column);
      EXPECT_GE(spark.Position.x, 5.9f);
      EXPECT_LT(spark.Position.x, 6.4f);
    } else {
      EXPECT_EQ(spark.State, SparkState::Idle);
      EXPECT_EQ(spark.Position.y, -10000.0f);
    }
  }
  EXPECT_EQ(FlightPath->Keys.size(), 8u);

  FreeMachineRoom();
  FreeMachineRoom();  // a second free finds nothing to free
  EXPECT_FALSE(PistonSet);
}

TEST_F(MachineRoomTest, Scene3StepsCutTheCameraAtStep2WithOneUnturnedFrame) {
  StartScene(Scene3Update, Scene3Render, Scene3Start);
  EXPECT_EQ(CurrentScene, 3);
  EXPECT_EQ(SceneStartTime, Scene3Start);
  ExpectVector(Camera().CameraTarget, {5, 0, 5});

  FrameAt(Scene3Start + 6847);
  EXPECT_EQ(SceneStep, 1u);
  EXPECT_FLOAT_EQ(Camera().CameraYaw, 6847 / 2000.0f);

  FrameAt(Scene3Start + 6848);
  EXPECT_EQ(SceneStep, 2u);
  EXPECT_EQ(StepStartTime, Scene3Start + 6848);
  ExpectVector(Camera().CameraPos, {0, 0.5f, -5.5f});
  ExpectVector(Camera().CameraTarget, {0, 0, 0});
  EXPECT_EQ(Camera().CameraYaw, 0.0f) << "the step's first frame is drawn unturned";
  ExpectVector(CameraBase, {0, 0.5f, -5.5f});

  FrameAt(Scene3Start + 6849);
  EXPECT_FLOAT_EQ(Camera().CameraYaw, 6849 / 2000.0f);
  EXPECT_FLOAT_EQ(Camera().CameraPos.y, 0.5f + static_cast<float>(Engine->Time - BeatTime) / 3000.0f);

  FrameAt(Scene3Start + 13695);
  EXPECT_EQ(SceneStep, 2u);
  FrameAt(Scene3Start + 13696);
  EXPECT_EQ(SceneStep, 3u);
  const float lastHeight = Camera().CameraPos.y;
  FrameAt(Scene3Start + 13700);
  EXPECT_EQ(SceneStep, 3u);
  EXPECT_EQ(Camera().CameraPos.y, lastHeight) << "no bounce in the last step";

  FrameAt(Scene3Start + 13715);
  EXPECT_EQ(SceneStep, 0u) << "scene 4 installed";
}

TEST_F(MachineRoomTest, BeatTimerAdvancesOneBeatPerFrameAndDrivesDistortionAndBounce) {
  StartScene(Scene3Update, Scene3Render, Scene3Start);
  EXPECT_EQ(BeatTime, Scene3Start);
  EXPECT_EQ(SinusLevel, 100.0f) << "the first frame's 80 is overwritten at once";

  struct Step {
    uint32_t FrameMs;
    uint32_t BeatAfter;  // relative to the scene start
    float Sinus;
  };
  const Step steps[] = {
      {200, 0, 50.0f},    // 200 ms into the beat
      {229, 429, 0.0f},   // on the beat: level from the old beat, then the beat moves
      {1, 429, 99.75f},   // just after the beat
      {1000, 858, 0.0f},  // a long frame moves one beat only
      {1, 1287, 0.0f},    // still catching up
      {1, 1287, 63.75f},  // caught up: 145 ms into the beat
      {300, 1716, 0.0f},  // the next beat
      {1, 1716, 95.75f},
  };
  for (const Step& step : steps) {
    FrameAfter(step.FrameMs);
    SCOPED_TRACE(Elapsed());
    EXPECT_EQ(BeatTime - Scene3Start, step.BeatAfter);
    EXPECT_FLOAT_EQ(SinusLevel, step.Sinus);
    EXPECT_FLOAT_EQ(Camera().CameraPos.y, 1.5f + static_cast<float>(Engine->Time - BeatTime) / 2000.0f);
  }
}

TEST_F(MachineRoomTest, SparksSpawnThreeAtATimeAtMostEvery21MsAndParkAtTheTop) {
  const uint32_t t0 = 200000;
  SetTimes(t0, t0);
  UpdateSparks();
  EXPECT_EQ(SparkEmitTime, t0);
  EXPECT_EQ(CountSparks(SparkState::Rising), 0);

  SetTimes(t0, t0 + 20);
  UpdateSparks();
  EXPECT_EQ(CountSparks(SparkState::Rising), 0);

  SetTimes(t0, t0 + 21);
  UpdateSparks();
  EXPECT_EQ(CountSparks(SparkState::Rising), 3);
  EXPECT_EQ(SparkEmitTime, t0 + 21);
  for (int32_t i = ColumnSparkCount; i < ColumnSparkCount + 3; ++i) {
    const TqorPointParticle& spark = Sparks->Particles[i];
    EXPECT_EQ(spark.State, SparkState::Rising) << "lowest free slots first";
    EXPECT_EQ(spark.Position.y, -2.0f);
    EXPECT_GE(spark.Position.x, -6.0f);
    EXPECT_LT(spark.Position.x, 6.0f);
    EXPECT_GE(std::fabs(spark.Position.z), 2.0f);
    EXPECT_LE(std::fabs(spark.Position.z), 6.0f);
  }

  SetTimes(t0, t0 + 41);
  UpdateSparks();
  EXPECT_EQ(CountSparks(SparkState::Rising), 3);

  // 3999 ms old: still rising and nearly faded; 4000 ms: at y 6, parked.
  SetTimes(t0, t0 + 21 + 3999);
  SparkEmitTime = Engine->Time;  // no spawn in this frame
  UpdateSparks();
  const TqorPointParticle& first = Sparks->Particles[ColumnSparkCount];
  EXPECT_EQ(first.State, SparkState::Rising);
  EXPECT_NEAR(first.Position.y, 5.998f, 1e-4f);
  EXPECT_NEAR(first.Blend, 0.00025f, 1e-6f);
  SetTimes(t0, t0 + 21 + 4000);
  SparkEmitTime = Engine->Time;
  UpdateSparks();
  EXPECT_EQ(first.State, SparkState::Idle);
  EXPECT_GE(first.Position.y, 6.0f);
  EXPECT_EQ(first.Position.x, 10000.0f);
  EXPECT_EQ(first.Blend, 0.0f);

  // With every slot busy a spawn finds nothing and leaves the timer alone.
  for (int32_t i = ColumnSparkCount; i < Sparks->Count; ++i) {
    Sparks->Particles[i].State = SparkState::Rising;
    Sparks->Particles[i].StartTime = Engine->Time;
  }
  const uint32_t lastSpawn = SparkEmitTime;
  SetTimes(t0, Engine->Time + 100);
  UpdateSparks();
  EXPECT_EQ(SparkEmitTime, lastSpawn);
  EXPECT_EQ(CountSparks(SparkState::Rising), Sparks->Count - ColumnSparkCount);
}

TEST_F(MachineRoomTest, ColumnSparksSpreadUpToThePistonHead) {
  struct Case {
    uint32_t Elapsed;
    float Wave;  // the piston's height above its rest
  };
  for (const Case& c : {Case{0, 1.0f}, Case{500, 0.5f}, Case{1000, 0.0f}, Case{1500, 0.5f}, Case{2000, 1.0f},
                        Case{2014, 0.99f}, Case{2015, 0.98f}}) {
    SCOPED_TRACE(c.Elapsed);
    SetTimes(300000, 300000 + c.Elapsed);
    UpdateSparks();
    for (int32_t k = 0; k < ColumnSparkCount; ++k)
      EXPECT_NEAR(Sparks->Particles[k].Position.y, c.Wave * static_cast<float>(k + 1) / 20.0f + 0.3f, 1e-6f);
    DrawMachineRoom(16);
    EXPECT_NEAR(PistonSet->Position.y, c.Wave + 0.3f, 1e-6f);
    EXPECT_NEAR(Sparks->Particles[ColumnSparkCount - 1].Position.y, PistonSet->Position.y, 1e-6f);
  }
}

TEST_F(MachineRoomTest, Scene6BlurRampsToItsClampAndTheFlightStartsFromTheEntryView) {
  StartScene(Scene6Update, Scene6Render, Scene6Start);
  EXPECT_EQ(CurrentScene, 6);
  EXPECT_FLOAT_EQ(BlurLevel, 0.01f);
  ExpectVector(Camera().CameraPos, {0, 2.5f, -13});
  ExpectVector(Camera().CameraTarget, {0, 0, 0});

  // The second frame takes the path: 100 ms along key 1 -> key 2.
  FrameAt(Scene6Start + 100);
  const float s = 100.0f / 2800.0f;
  ExpectVector(Camera().CameraPos, {-2.5f + s * (-8 + 2.5f), 3 + s * (0.5f - 3), -5 + s * (-0.5f + 5)}, 1e-4f);

  struct Ramp {
    uint32_t Elapsed;
    float Blur;
  };
  for (const Ramp& r : {Ramp{372, 0.754f}, Ramp{744, 1.498f}, Ramp{745, 1.5f}, Ramp{746, 1.5f}, Ramp{5000, 1.5f}}) {
    FrameAt(Scene6Start + r.Elapsed);
    EXPECT_FLOAT_EQ(BlurLevel, r.Blur) << r.Elapsed;
  }
}

TEST_F(MachineRoomTest, Scene6SplitsTheCubeFrameOnceAfter16Beats) {
  // The orange bars are the only draws with that diffuse colour.
  const auto barDrawsInNextFrame = [&](uint32_t time) {
    Device->ClearLog();
    FrameAt(time);
    return std::count_if(Device->Draws().begin(), Device->Draws().end(), [](const RecordedDraw& draw) {
      return draw.State.Material.Diffuse.g == 0.3f && draw.State.Material.Diffuse.r == 1.0f;
    });
  };
  StartScene(Scene6Update, Scene6Render, Scene6Start);
  EXPECT_EQ(barDrawsInNextFrame(Scene6Start + 6858), 4 * 12) << "four coinciding copies";
  EXPECT_EQ(SplitTime, 0u);
  FrameAt(Scene6Start + 6859);
  EXPECT_EQ(SplitTime, Scene6Start + 6859);
  EXPECT_EQ(barDrawsInNextFrame(Scene6Start + 8000), 8 * 12) << "eight copies turning apart";
  EXPECT_EQ(SplitTime, Scene6Start + 6859) << "set once";

  FrameAt(Scene6Start + 13714);
  EXPECT_EQ(SceneStep, 1u);
  FrameAt(Scene6Start + 13715);
  EXPECT_EQ(SceneStep, 0u) << "scene 7 installed";
}

TEST_F(MachineRoomTest, RenderDrawsOnlyItsOwnSceneAndTheGlassLast) {
  CurrentScene = 2;
  Device->ClearLog();
  Scene3Render(16);
  EXPECT_TRUE(Device->Draws().empty()) << "the hand-over frame draws nothing";

  StartScene(Scene3Update, Scene3Render, Scene3Start);
  Device->ClearLog();
  FrameAfter(16);
  const auto& draws = Device->Draws();
  ASSERT_GT(draws.size(), 5u);
  EXPECT_EQ(Device->State().RenderStates[D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));

  // The room draws with fog on; the last five draws are the four domes and
  // then the column, all half transparent.
  std::vector<const RecordedDraw*> room;
  for (const RecordedDraw& draw : draws)
    if (draw.State.RenderStates[D3DRS_FOGENABLE]) room.push_back(&draw);
  ASSERT_GT(room.size(), 5u);
  const D3DXVECTOR3 corners[] = {{5, -1, 5}, {5, -1, -5}, {-5, -1, 5}, {-5, -1, -5}, {0, 0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    const RecordedDraw& draw = *room[room.size() - 5 + i];
    const D3DMATRIX& world = draw.State.World;
    ExpectVector({world._41, world._42, world._43}, corners[i]);
    EXPECT_EQ(draw.State.Material.Diffuse.a, 0.5f);
    EXPECT_EQ(draw.State.RenderStates[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  }
  // Nothing opaque and gold after the first dome.
  EXPECT_EQ(room[room.size() - 6]->State.Material.Diffuse.a, 1.0f);
}

}  // namespace
