// Scene 4 on the recording backend with a manual clock: the blur pulse and
// its catching up after the dark phase, the fade and the veil, the dark
// phase and light flashes on the step grid, digit and cube spawning,
// hopping and ripples, and what a frame draws in each picture.
#include <algorithm>
#include <cmath>

#include "qorGlobals.h"
#include "sPart2.h"
#include "sSequencer.h"
#include "show_fixture.h"

namespace {

constexpr uint32_t Scene4Start = 68570;

class CubeSceneTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    MakeShow();
    CreateCubeScene();
  }

  // Installs scene 4 and renders its first frame at demo time `start`.
  void StartScene(uint32_t start = Scene4Start) {
    Engine->SetScene(Scene4Update, Scene4Render);
    Engine->Time = start - 1;
    FrameAfter(1);
  }

  // Frames every `step` ms until demo time reaches `time`.
  void RunTo(uint32_t time, uint32_t step) {
    while (Engine->Time + step <= time) FrameAfter(step);
    if (Engine->Time < time) FrameAt(time);
  }

  // Time set by hand, for the procedures that read only the clock.
  void SetTime(uint32_t now) {
    Engine->Time = now;
    Engine->D3D->Time = now;
  }

  // Runs one drawing procedure inside a scene bracket, with a fresh log.
  template <typename Draw>
  void DrawAlone(Draw draw) {
    Device->ClearLog();
    Device->BeginScene();
    draw();
    Device->EndScene();
  }

  // The generator's state after `draws` more draws, the sequence left where it was.
  static uint32_t SeedAfter(int draws) {
    const uint32_t seed = RandomSeed();
    for (int i = 0; i < draws; ++i) RandomInt(2);
    const uint32_t after = RandomSeed();
    SetRandomSeed(seed);
    return after;
  }

  static int ActiveDigits() {
    return static_cast<int>(std::count_if(Digits.begin(), Digits.end(), [](const TDigitSlot& d) { return d.Active; }));
  }
  static int ActiveCubes() {
    return static_cast<int>(std::count_if(Cubes.begin(), Cubes.end(), [](const TCubeSlot& c) { return c.Active; }));
  }

  // Draws of the last frame with the screen shadow's material (the post
  // quad after them keeps it, but draws from memory).
  static bool IsShadow(const RecordedDraw& d) {
    return !d.UserPointer && d.State.Material.Diffuse.a == 0.4f && d.State.Material.Diffuse.r == 0.01f;
  }
  static bool IsDigit(const RecordedDraw& d) { return d.UserPointer && d.State.FVF == DigitFVF; }
  size_t ShadowDraws() const {
    return static_cast<size_t>(std::count_if(Device->Draws().begin(), Device->Draws().end(), IsShadow));
  }
  size_t DigitDraws() const {
    return static_cast<size_t>(std::count_if(Device->Draws().begin(), Device->Draws().end(), IsDigit));
  }
};

TEST_F(CubeSceneTest, BlurPulseHoldsThroughTheDarkPhaseAndCatchesUpABeatPerFrame) {
  StartScene();
  EXPECT_EQ(CurrentScene, 4);
  EXPECT_EQ(PulseTime, Scene4Start);
  EXPECT_FLOAT_EQ(BlurLevel, 1.0f) << "set by the pulse in the opening frame";

  // 20-ms frames: the pulse moves in the frame at 2140, the last before the dark.
  struct Frame {
    uint32_t Elapsed;
    uint32_t PulseAfter;  // elapsed
    float Blur;
    bool Dark;
  };
  const Frame frames[] = {
      {420, 0, 3.1f, false},     {440, 428, 3.2f, false},   {2140, 2140, 3.14f, false},
      {2160, 2140, 1.1f, true},  // dark: level and pulse stand still
      {3420, 2140, 1.1f, true},  {3440, 2140, 1.1f, false},  // the step advances after the blur
      {3460, 2568, 7.6f, false}, {3480, 2996, 5.56f, false}, {3500, 3424, 3.52f, false},
      {3520, 3424, 1.48f, false},  // caught up
  };
  for (const Frame& f : frames) {
    RunTo(Scene4Start + f.Elapsed, 20);
    SCOPED_TRACE(f.Elapsed);
    EXPECT_EQ(PulseTime - Scene4Start, f.PulseAfter);
    EXPECT_NEAR(BlurLevel, f.Blur, 1e-4f);
    EXPECT_EQ(DarkPhase, f.Dark);
  }
  EXPECT_EQ(SceneStep, 2u);
}

TEST_F(CubeSceneTest, FadeFreezesThePulseAndTheVeilNeverPassesAlpha14) {
  StartScene();
  Device->SetLogging(false);
  // 11-ms frames: the fade begins in the first frame at or past 11150 (11154).
  RunTo(Scene4Start + 11143, 11);
  EXPECT_EQ(FadeTime, 0u);
  FrameAfter(11);
  EXPECT_EQ(FadeTime, Scene4Start + 11154);
  const uint32_t pulse = PulseTime;

  uint8_t maxAlpha = 0;
  while (SceneStep != 0) {
    FrameAfter(11);
    EXPECT_EQ(PulseTime, pulse) << "no pulse once the fade runs";
    const auto sinceFade = static_cast<float>(Engine->Time - FadeTime);
    EXPECT_FLOAT_EQ(BlurLevel, std::max(2.0f - sinceFade / 1500.0f, 0.1f));
    EXPECT_EQ(FlashSprite->Alpha, (Engine->Time - FadeTime) / 180);
    maxAlpha = std::max(maxAlpha, FlashSprite->Alpha);
  }
  EXPECT_EQ(maxAlpha, 14);
  EXPECT_GE(Engine->Time - Scene4Start, 13715u) << "handed over to scene 5";
}

TEST_F(CubeSceneTest, LightBlacksOutTwicePerStepAndANewStepBringsTheScreensBack) {
  StartScene();
  struct Frame {
    uint32_t Elapsed;
    bool Dark;
    float Light;
  };
  const Frame frames[] = {
      {2144, false, 1.0f}, {2145, true, 0.0f},   {2545, true, 0.5f},  {2799, true, 0.8175f},
      {2800, true, 0.0f},  {3200, true, 0.5f},   {3428, true, 0.785f},
      {3429, false, 1.0f},  // the next step
      {5573, false, 1.0f}, {5574, true, 0.0f},  // 2145 into step 2
  };
  for (const Frame& f : frames) {
    FrameAt(Scene4Start + f.Elapsed);
    SCOPED_TRACE(f.Elapsed);
    EXPECT_EQ(DarkPhase, f.Dark);
    EXPECT_NEAR(Light0.Diffuse.r, f.Light, 1e-5f);
    EXPECT_NEAR(Light0.Ambient.b, f.Light, 1e-5f);
    EXPECT_EQ(Light0.Diffuse.a, 0.0f);
    EXPECT_NEAR(Device->State().Lights.at(0).Light.Diffuse.g, f.Light, 1e-5f) << "sent to the device";
  }
}

TEST_F(CubeSceneTest, LateFirstFrameOfAStepStillStartsItOnTheGrid) {
  StartScene();
  RunTo(Scene4Start + 3400, 20);
  EXPECT_TRUE(DarkPhase);
  // 529 ms late: step 2 still began at 3429, so its screens leave at 5574.
  FrameAt(Scene4Start + 3958);
  EXPECT_EQ(SceneStep, 2u);
  EXPECT_EQ(StepStartTime, Scene4Start + 3429);
  EXPECT_FALSE(DarkPhase);
  EXPECT_FALSE(SecondFlash);
  EXPECT_EQ(Light0.Diffuse.r, 1.0f);
  FrameAt(Scene4Start + 5573);
  EXPECT_FALSE(DarkPhase);
  FrameAt(Scene4Start + 5574);
  EXPECT_TRUE(DarkPhase);
  EXPECT_EQ(FlashTime, Scene4Start + 5574);

  // A frame two periods late advances one step only.
  FrameAt(Scene4Start + 3429 * 3 + 10);
  EXPECT_EQ(SceneStep, 3u);
  EXPECT_EQ(StepStartTime, Scene4Start + 2 * 3429);
  FrameAfter(1);
  EXPECT_EQ(SceneStep, 4u);
  EXPECT_EQ(StepStartTime, Scene4Start + 3 * 3429);
}

TEST_F(CubeSceneTest, DigitsSpawnOncePerFrameAtLeast11MsApartAndWaitForAFreeSlot) {
  const uint32_t t0 = 300000;
  SetTime(t0);
  const uint32_t expectedSeed = SeedAfter(3);
  UpdateDigits();
  EXPECT_EQ(RandomSeed(), expectedSeed) << "a spawn draws digit, x and y: three draws";
  EXPECT_EQ(ActiveDigits(), 1);
  const TDigitSlot& first = Digits[0];
  EXPECT_EQ(first.StartTime, t0);
  EXPECT_EQ(first.Alpha, 1.0f);
  EXPECT_EQ(first.HalfSize, 0.0f);

  // 10 ms later is too soon; 11 ms is enough; a long frame still spawns one.
  struct Step {
    uint32_t Ms;
    int Active;
  };
  for (const Step& s : {Step{10, 1}, Step{1, 2}, Step{11, 3}, Step{500, 4}}) {
    SetTime(Engine->Time + s.Ms);
    const int before = ActiveDigits();
    const uint32_t seed = RandomSeed();
    UpdateDigits();
    EXPECT_EQ(ActiveDigits(), s.Active) << Engine->Time - t0;
    EXPECT_EQ(RandomSeed() != seed, ActiveDigits() > before) << "draws only with a spawn";
  }
  // 1500 ms into its life the first digit is half faded and half grown.
  SetTime(t0 + 1500);
  UpdateDigits();
  EXPECT_FLOAT_EQ(first.Alpha, 0.5f);
  EXPECT_FLOAT_EQ(first.HalfSize, 0.5f);

  // Every 11 ms fills all 200 slots well within a digit's 3-s life.
  CreateCubeScene();
  for (uint32_t k = 0; k < 200; ++k) {
    SetTime(t0 + 11 * k);
    UpdateDigits();
  }
  EXPECT_EQ(ActiveDigits(), 200);
  const uint32_t lastSpawn = DigitSpawnTime;
  SetTime(lastSpawn + 11);
  const uint32_t seed = RandomSeed();
  UpdateDigits();
  EXPECT_EQ(DigitSpawnTime, lastSpawn) << "no free slot: the spawn waits";
  EXPECT_EQ(RandomSeed(), seed) << "and draws nothing";
  // The first digit dies 3000 ms after its spawn; its slot is taken in the next frame.
  SetTime(t0 + 3000);
  UpdateDigits();
  EXPECT_FALSE(Digits[0].Active);
  SetTime(t0 + 3011);
  UpdateDigits();
  EXPECT_TRUE(Digits[0].Active);
  EXPECT_EQ(Digits[0].StartTime, t0 + 3011);
  for (const TDigitSlot& digit : Digits) {
    EXPECT_TRUE(digit.Digit == 0 || digit.Digit == 1);
    EXPECT_GE(digit.X, -5.0f);
    EXPECT_LT(digit.X, 5.0f);
    EXPECT_GE(digit.Y, -3.0f);
    EXPECT_LT(digit.Y, 3.0f);
  }
}

TEST_F(CubeSceneTest, CubesSpawnAfter80MsNeverLandInTheirFirst200MsThenHopFromWhereTheyTouched) {
  const uint32_t t0 = 400000;
  SetTime(t0);
  const uint32_t expectedSeed = SeedAfter(4);
  UpdateCubes();
  EXPECT_EQ(RandomSeed(), expectedSeed) << "an unused draw, depth, x and yaw: four draws";
  EXPECT_FALSE(Cubes[0].Active) << "slot 0 is never spawned";
  ASSERT_TRUE(Cubes[1].Active);
  const TCubeSlot& cube = Cubes[1];
  EXPECT_GE(cube.StartZ, 20.0f);
  EXPECT_LT(cube.StartZ, 30.0f);
  EXPECT_GE(cube.X, -10.0f);
  EXPECT_LT(cube.X, 10.0f);
  const bool yawAhead = cube.Yaw >= D3DXToRadian(1) && cube.Yaw <= D3DXToRadian(29);
  const bool yawLeft = cube.Yaw >= D3DXToRadian(330) && cube.Yaw <= D3DXToRadian(360);
  EXPECT_TRUE(yawAhead || yawLeft) << cube.Yaw;

  // The next spawn needs more than 80 ms; hold it off to watch one cube.
  for (uint32_t ms = 1; ms <= 200; ++ms) {
    SetTime(t0 + ms);
    CubeSpawnTime = Engine->Time;
    UpdateCubes();
    ASSERT_EQ(cube.RippleTime, 0u) << "landed " << ms << " ms after its spawn";
    ASSERT_EQ(cube.BounceTime, t0);
  }
  EXPECT_FLOAT_EQ(cube.Z, cube.StartZ - 2.0f);

  // The first hop comes down through 0.5 about 1487 ms in.
  uint32_t ms = 200;
  while (cube.RippleTime == 0 && ms < 3000) {
    ms += 16;
    SetTime(t0 + ms);
    CubeSpawnTime = Engine->Time;
    UpdateCubes();
  }
  EXPECT_GT(ms, 1470u);
  EXPECT_LT(ms, 1520u);
  EXPECT_LT(cube.Y, 0.5f);
  EXPECT_EQ(cube.BaseY, cube.Y);
  EXPECT_EQ(cube.BounceTime, t0 + ms);
  EXPECT_EQ(cube.RippleTime, t0 + ms);
  EXPECT_EQ(cube.RippleX, cube.X);
  EXPECT_FLOAT_EQ(cube.RippleZ, cube.Z - 0.5f);

  // The next hop rises from there.
  SetTime(t0 + ms + 16);
  CubeSpawnTime = Engine->Time;
  UpdateCubes();
  EXPECT_GT(cube.Y, 0.5f);
  EXPECT_EQ(ActiveCubes(), 1);
  // 80 ms after the last spawn is too soon, 81 ms brings the next cube.
  SetTime(Engine->Time + 80);
  UpdateCubes();
  EXPECT_EQ(ActiveCubes(), 1);
  SetTime(Engine->Time + 1);
  UpdateCubes();
  EXPECT_EQ(ActiveCubes(), 2);
  EXPECT_TRUE(Cubes[2].Active);

  // Past z -16 the slot is free again: (StartZ + 16) * 100 ms after the spawn.
  const auto gone = static_cast<uint32_t>((cube.StartZ + 16.0f) * 100.0f) + 2;
  SetTime(t0 + gone);
  UpdateCubes();
  EXPECT_FALSE(Cubes[1].Active);
}

TEST_F(CubeSceneTest, RipplesSpreadAndFadeAndAreDroppedWhenFaded) {
  StartScene();
  Cubes.fill({});
  CubeSpawnTime = Engine->Time + 100000;  // no spawns in this test
  TCubeSlot& cube = Cubes[7];
  cube.Active = true;
  cube.StartTime = Engine->Time;
  cube.RippleX = 2;
  cube.RippleZ = 5;
  cube.RippleTime = Engine->Time;

  // Ripple draws are the ones with its flat 2 x 2 plane scaled by 1 + age/100.
  const auto rippleAfter = [&](uint32_t ms) -> const RecordedDraw* {
    cube.StartTime = Engine->Time + ms;  // keep the cube itself from moving off
    cube.BounceTime = cube.StartTime;
    SetTime(Engine->Time + ms);
    DrawAlone(DrawCubeField);
    for (const RecordedDraw& draw : Device->Draws())
      if (draw.State.World._41 == 2.0f && draw.State.World._43 == 5.0f) return &draw;
    return nullptr;
  };
  const uint32_t landed = cube.RippleTime;
  const RecordedDraw* draw = rippleAfter(0);
  ASSERT_TRUE(draw);
  EXPECT_FLOAT_EQ(draw->State.Material.Diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(draw->State.World._42, 7 / 1000.0f - 0.1f) << "slot number keeps ripples apart";
  EXPECT_FLOAT_EQ(Ripple->Size.x, 1.0f);

  draw = rippleAfter(250);
  ASSERT_TRUE(draw);
  EXPECT_FLOAT_EQ(draw->State.Material.Diffuse.a, 0.5f);
  EXPECT_FLOAT_EQ(Ripple->Size.x, 3.5f);
  EXPECT_FLOAT_EQ(Ripple->Size.y, 3.5f);
  float widest = 0;
  for (UINT v = 0; v < draw->VertexCount(); ++v) widest = std::max(widest, draw->VertexAs<ShapeVertex>(v).Position.x);
  EXPECT_FLOAT_EQ(widest, 3.5f) << "half of 7 units across";
  EXPECT_EQ(cube.RippleTime, landed);

  EXPECT_FALSE(rippleAfter(250)) << "faded at 500 ms";
  EXPECT_EQ(cube.RippleTime, 0u);
}

TEST_F(CubeSceneTest, ScreenPictureDrawsOverTheFieldUntilTheDarkPhase) {
  StartScene();
  RunTo(Scene4Start + 1000, 16);
  Device->ClearLog();
  FrameAfter(16);
  const auto& calls = Device->Calls();
  const auto firstClear =
      std::find_if(calls.begin(), calls.end(), [](const RecordedCall& c) { return c.Kind == CallKind::Clear; });
  ASSERT_NE(firstClear, calls.end());
  EXPECT_EQ(firstClear->State, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
  EXPECT_EQ(ShadowDraws(), 3u);
  EXPECT_EQ(DigitDraws(), static_cast<size_t>(ActiveDigits()));
  EXPECT_GT(DigitDraws(), 50u);
  // The field draws in fog; the screen picture after it without.
  const auto& draws = Device->Draws();
  EXPECT_TRUE(draws.front().State.RenderStates[D3DRS_FOGENABLE]);
  for (const RecordedDraw& draw : draws)
    if (IsDigit(draw) || IsShadow(draw)) {
      EXPECT_FALSE(draw.State.RenderStates[D3DRS_FOGENABLE]);
    }

  RunTo(Scene4Start + 2200, 16);
  Device->ClearLog();
  FrameAfter(16);
  EXPECT_EQ(ShadowDraws(), 0u) << "dark phase: the field alone";
  EXPECT_EQ(DigitDraws(), 0u);
  EXPECT_GT(Device->Draws().size(), 10u) << "floors and cubes";

  RunTo(Scene4Start + 3440, 16);
  Device->ClearLog();
  FrameAfter(16);
  EXPECT_EQ(ShadowDraws(), 3u) << "the next step's screens";
}

TEST_F(CubeSceneTest, DigitsDrawTheirQuadsFadedAndPutTheStatesBack) {
  StartScene();
  RunTo(Scene4Start + 1000, 16);
  IDirect3DDevice9& device = *Device;
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  device.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  const D3D9StateBlock before = Device->State();

  DrawAlone(DrawDigits);
  std::vector<const TDigitSlot*> active;
  for (const TDigitSlot& digit : Digits)
    if (digit.Active) active.push_back(&digit);
  ASSERT_EQ(Device->Draws().size(), active.size());
  for (size_t i = 0; i < active.size(); ++i) {
    const RecordedDraw& draw = Device->Draws()[i];
    const TDigitSlot& digit = *active[i];
    EXPECT_EQ(draw.Type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.PrimitiveCount, 2u);
    EXPECT_EQ(draw.Stride, 20u);
    EXPECT_EQ(draw.State.FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(draw.State.Material.Diffuse.a, digit.Alpha);
    EXPECT_EQ(draw.State.Material.Ambient.r, 0.1f);
    EXPECT_TRUE(draw.State.RenderStates[D3DRS_ALPHABLENDENABLE]);
    EXPECT_EQ(draw.State.RenderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.State.RenderStates[D3DRS_DIFFUSEMATERIALSOURCE], static_cast<DWORD>(D3DMCS_MATERIAL));
    EXPECT_EQ(draw.State.StageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(draw.State.RenderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
    if (Engine->D3D->Caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) {
      EXPECT_TRUE(draw.State.RenderStates[D3DRS_ALPHATESTENABLE]);
      EXPECT_EQ(draw.State.RenderStates[D3DRS_ALPHAREF], 2u);
    }
    // Corners bottom-left, bottom-right, top-left, top-right on the plane z = 1.
    const float s = digit.HalfSize;
    const float expected[4][4] = {{digit.X - s, digit.Y - s, 0, 1},
                                  {digit.X + s, digit.Y - s, 1, 1},
                                  {digit.X - s, digit.Y + s, 0, 0},
                                  {digit.X + s, digit.Y + s, 1, 0}};
    for (UINT v = 0; v < 4; ++v) {
      const auto vertex = draw.VertexAs<TDigitVertex>(v);
      EXPECT_EQ(vertex.X, expected[v][0]);
      EXPECT_EQ(vertex.Y, expected[v][1]);
      EXPECT_EQ(vertex.Z, 1.0f);
      EXPECT_EQ(vertex.U, expected[v][2]);
      EXPECT_EQ(vertex.V, expected[v][3]);
    }
  }

  const D3D9StateBlock& after = Device->State();
  for (const D3DRENDERSTATETYPE state : {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ALPHATESTENABLE,
                                         D3DRS_DIFFUSEMATERIALSOURCE})
    EXPECT_EQ(after.RenderStates[state], before.RenderStates[state]) << "render state " << state;
  EXPECT_EQ(after.StageStates[0][D3DTSS_ALPHAOP], before.StageStates[0][D3DTSS_ALPHAOP]);
  EXPECT_EQ(after.StageStates[0][D3DTSS_ALPHAARG1], before.StageStates[0][D3DTSS_ALPHAARG1]);
}

TEST_F(CubeSceneTest, FreeAcceptsASceneNeverBuiltAndTheSceneRunsWithoutObjects) {
  FreeCubeScene();
  FreeCubeScene();
  EXPECT_FALSE(HopCube);
  StartScene();
  RunTo(Scene4Start + 13715, 40);
  EXPECT_EQ(SceneStep, 0u) << "handed over to scene 5";
  EXPECT_GT(ActiveCubes(), 0);
}

}  // namespace
