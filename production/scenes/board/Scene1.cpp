// Scene1.cpp: the opening over the circuit board. Out of black the camera
// circles the board under the orbiting warm light (steps 1 to 8), cuts
// through sixteen quick shots (9), swings back and forth on the beat while
// pulses run along the traces (10, 11), climbs over the chip as the lid
// flips open and sparks and objects fly up (12), and washes out to white
// (13).
#include <algorithm>
#include <cmath>

#include "BoardModel.h"
#include "BoardScenes.h"
#include "MachineRoom.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

// Holds three keys in a fixed order: start, climb, top. CreateBoardCameraPath makes them before
// the camera's position is known, and StartClimb fills in the rest when the lid opens.
std::unique_ptr<TqorCameraAnim> BoardCameraPath;
int32_t ShotIndex = 1;
// Zero means the shots have not begun; PulseBeatTime and LidStart use the same mark, so the first
// call of each phase can do its setup.
uint32_t ShotStart = 0;
uint32_t PulseBeatTime = 0;
float BaseZ = 0;
uint32_t LidStart = 0;
// A negative value means not yet captured; step 12's blur runs from 0.1 to 5, so a real level
// cannot be mistaken for it.
float OutroBlurStart = -1.0f;

namespace {

namespace Step {
constexpr uint32_t LastCircling = 8, Shots = 9, Pulse = 10, PulseDrift = 11, LidOpen = 12, Outro = 13;
}

// ---- steps 1 to 8: circling out of black ----
constexpr float StartPitchDegrees = 340;
constexpr D3DXVECTOR3 StartCamera{0, 0, -5.4f};
constexpr float WarmOrbitMsPerRadian = 280, WarmOrbitX = 30, WarmOrbitZ = 10;
constexpr float CircleYawDegrees = 300, CircleMsPerRadian = 4000;
// 255 levels of 20 ms clear the black after 5100 ms, the moment step 6 ends in the timeline table.
constexpr uint32_t FadeMsPerLevel = 20;

// ---- step 9: shots ----
constexpr uint32_t ShotLength = 426;
// Sixteen shots take 16 x 426 = 6816 ms, while step 9 lasts 7070 ms, so shot 1 returns for roughly
// the last 250 ms.
constexpr int32_t ShotCount = 16;
constexpr float ShotBlurMsPerLevel = 70, ShotBlurBase = 1.5f;

// ---- steps 10 and 11: the pulse on the beat ----
constexpr uint32_t PulseBeat = 428;
// Within a beat the camera slides from z -5 to about -7.14 (428 / 200 = 2.14 units), then jumps
// forward again.
constexpr float PulseHeight = 2.5f, PulseBaseZ = -5, PulseMsPerUnit = 200;
constexpr float DriftMsPerUnit = 1000;  // step 11 eases the camera in
constexpr float PulseYawDegrees = 80;
constexpr float PulseBlurMsPerLevel = 210, PulseBlurBase = 1.5f;

// ---- step 12: the lid flips open, the camera climbs and shakes ----
constexpr uint32_t LidSwingMs = 500;
constexpr float LidMsPerRadian = 50;
// 320 degrees is the same pose as -40. Scene 8 starts from 320 and turns on upwards to 450, which
// is 90 plus a full turn.
constexpr float LidShutDegrees = 90, LidStopDegrees = -40, LidOpenDegrees = 320;
constexpr float LidCameraZ = -5;
constexpr float LidBlurMsPerLevel = 1000, LidBlurBase = 0.1f, LidBlurMax = 5;
// The shake fades to nothing after 0.8 x 5000 = 4000 ms; one swing takes about 188 ms.
constexpr float ShakeStart = 0.8f, ShakeMsPerUnit = 5000, ShakeMsPerRadian = 30;

// ---- step 13: washing out ----
constexpr float OutroBlurMsPerLevel = 400, OutroBlurMin = 0.01f;
constexpr float OutroSparkMsPerUnit = 1500, OutroSparkSize = 0.5f;
constexpr uint32_t FlashMsPerLevel = 50;

// ---- the climb over the chip ----
constexpr uint32_t ClimbMs = 10000, TurnMs = 3000;
constexpr float ClimbHeight = 8, TopHeight = 9.65f, ClimbZ = -0.3f;
constexpr float TopYawDegrees = -30;

float ElapsedF() { return static_cast<float>(SceneElapsed()); }

void CircleTheBoard() {
  TqorD3D& d3d = *Engine->D3D;
  const float a = ElapsedF() / WarmOrbitMsPerRadian;
  Light1.Position.x = WarmOrbitX * std::cos(a);
  Light1.Position.z = WarmOrbitZ * std::sin(a);
  d3d.Device->SetLight(1, &Light1);
  d3d.CameraYaw = D3DXToRadian(CircleYawDegrees) + ElapsedF() / CircleMsPerRadian;
  // Signed arithmetic lets the level drop below zero instead of wrapping: at 6000 ms it is 255 -
  // 300 = -45, which the next line clamps to 0.
  const int64_t fade = 255 - static_cast<int64_t>(SceneElapsed() / FadeMsPerLevel);
  SetOverlayAlpha(FadeSprite, static_cast<uint8_t>(std::max<int64_t>(fade, 0)));
}

void CutThroughShots() {
  const uint32_t now = Engine->Time;
  if (ShotStart == 0) {
    EnableLight(0, true);
    ShotStart = now;
    ApplyShot(ShotIndex);
  }
  const uint32_t t = now - ShotStart;
  BlurLevel = static_cast<float>(t) / ShotBlurMsPerLevel + ShotBlurBase;
  MoveShot(ShotIndex, t);
  if (t >= ShotLength) {
    // The index runs from 1 to 16: 15 gives 16, and 16 gives 16 % 16 + 1 = 1.
    ShotIndex = ShotIndex % ShotCount + 1;
    ApplyShot(ShotIndex);
    // Adding the fixed length instead of taking the current time carries the overshoot into the
    // next shot, so the cuts stay on the beat. With a start at 1000 and a frame at 1430, the next
    // shot counts from 1426.
    ShotStart += ShotLength;
  }
}

void PulseOnTheBeat() {
  TqorD3D& d3d = *Engine->D3D;
  const uint32_t now = Engine->Time;
  if (PulseBeatTime == 0) {
    PulseBeatTime = now;
    d3d.SetCameraPosition(0, PulseHeight, 0);
    BaseZ = PulseBaseZ;
  }
  // Step 11 begins with no jump, since the added term is zero at its start; over its 2573 ms the
  // base moves from -5 to about -2.43.
  if (SceneStep == Step::PulseDrift) BaseZ = static_cast<float>(now - StepStartTime) / DriftMsPerUnit + PulseBaseZ;
  d3d.CameraYaw = D3DXToRadian(PulseYawDegrees) + ElapsedF() / CircleMsPerRadian;
  const auto sinceBeat = static_cast<float>(now - PulseBeatTime);
  d3d.CameraPos.z = BaseZ - sinceBeat / PulseMsPerUnit;
  UpdateSignals();
  BlurLevel = sinceBeat / PulseBlurMsPerLevel + PulseBlurBase;
  // Tested after the camera and blur are set, so the frame that passes the beat still shows the
  // full swing and the next one starts afresh.
  if (now - PulseBeatTime >= PulseBeat) PulseBeatTime += PulseBeat;
}

// The climb starts wherever the pulse left the camera and keeps its angles.
void StartClimb() {
  TqorD3D& d3d = *Engine->D3D;
  // Must come before the copy below, so that the climb starts from z -5 and not from wherever the
  // beat had pushed the camera.
  d3d.CameraPos.z = LidCameraZ;
  TqorCamera& from = *BoardCameraPath->Keys[0];
  from.PosX = d3d.CameraPos.x;
  from.PosY = d3d.CameraPos.y;
  from.PosZ = d3d.CameraPos.z;
  from.TargetX = d3d.CameraTarget.x;
  from.TargetY = d3d.CameraTarget.y;
  from.TargetZ = d3d.CameraTarget.z;
  from.Pitch = d3d.CameraPitch;
  from.Yaw = d3d.CameraYaw;
  from.Roll = d3d.CameraRoll;
  TqorCamera& climb = *BoardCameraPath->Keys[1];
  climb.Pitch = d3d.CameraPitch;
  climb.Yaw = d3d.CameraYaw;
  climb.Roll = d3d.CameraRoll;
  TqorCamera& top = *BoardCameraPath->Keys[2];
  top.Pitch = d3d.CameraPitch;
  top.Roll = d3d.CameraRoll;
  // The key already holds the -30 degree turn, and this makes it relative to the current yaw. A
  // second call would add the yaw again, so OpenTheLid guards this with LidStart.
  top.Yaw += d3d.CameraYaw;
}

void OpenTheLid() {
  TqorD3D& d3d = *Engine->D3D;
  if (LidStart == 0) {
    LidStart = Engine->Time;
    StartClimb();
  }
  const uint32_t t = Engine->Time - LidStart;
  const auto tf = static_cast<float>(t);
  if (t < LidSwingMs) {
    ChipLid->Rotation.x = D3DXToRadian(LidShutDegrees) - tf / LidMsPerRadian;
    // The lid passes -40 degrees after about 113 ms (2.27 radians x 50). Later updates inside the
    // 500 ms window compute an angle further past the stop and land here again, which holds the
    // lid open.
    if (ChipLid->Rotation.x < D3DXToRadian(LidStopDegrees)) ChipLid->Rotation.x = D3DXToRadian(LidOpenDegrees);
  }
  BlurLevel = std::min(tf / LidBlurMsPerLevel + LidBlurBase, LidBlurMax);
  BoardCameraPath->Update(true);
  const float shake = ShakeStart - tf / ShakeMsPerUnit;
  // Added after the path update, so the shake rides on the height of the climb.
  if (shake > 0) d3d.CameraPos.y += shake * std::sin(tf / ShakeMsPerRadian);
}

void WashOut() {
  // Captured once, so the blur falls from the level step 12 left. From 5 it reaches its floor
  // after about 2 seconds.
  if (OutroBlurStart < 0) OutroBlurStart = BlurLevel;
  const uint32_t t = Engine->Time - StepStartTime;
  const auto tf = static_cast<float>(t);
  BlurLevel = std::max(OutroBlurStart - tf / OutroBlurMsPerLevel, OutroBlurMin);
  // The climb and turn keys last 13000 ms together, longer than step 12's 11470, so the path has
  // to keep running here.
  BoardCameraPath->Update(true);
  SparkCloud->PointSize = tf / OutroSparkMsPerUnit + OutroSparkSize;
  // The limit is applied before narrowing to a byte; otherwise level 256 would wrap to 0 and the
  // white would vanish.
  SetOverlayAlpha(FlashSprite, static_cast<uint8_t>(std::min<uint32_t>(t / FlashMsPerLevel, 255)));
}

}  // namespace

// Reads the big chip's set and body, so the board set must be built first. It also resets the
// phase marks, which makes each phase do its setup again.
void CreateBoardCameraPath() {
  BoardCameraPath = std::make_unique<TqorCameraAnim>(Engine->D3D.get());
  // Straight above the chip's far left edge, looking down at it.
  const float targetX = BigChipSet->Position.x - 0.5f + ChipBody->LocalPosition.x - ChipBody->Param1 / 2;
  const float eyeX = targetX - 0.1f;
  auto start = std::make_unique<TqorCamera>();  // filled when the lid opens
  auto climb = std::make_unique<TqorCamera>();
  climb->PosX = eyeX;
  climb->PosY = ClimbHeight;
  climb->PosZ = ClimbZ;
  climb->TargetX = targetX;
  climb->Duration = ClimbMs;
  auto top = std::make_unique<TqorCamera>();
  top->PosX = eyeX;
  top->PosY = TopHeight;
  top->PosZ = ClimbZ;
  top->TargetX = targetX;
  top->Yaw = D3DXToRadian(TopYawDegrees);
  top->WrapYaw = true;
  top->Duration = TurnMs;
  BoardCameraPath->Keys.push_back(std::move(start));
  BoardCameraPath->Keys.push_back(std::move(climb));
  BoardCameraPath->Keys.push_back(std::move(top));
  ShotIndex = 1;
  ShotStart = PulseBeatTime = LidStart = 0;
  BaseZ = 0;
  OutroBlurStart = -1.0f;
}

void StartScene1() {
  TqorD3D& d3d = *Engine->D3D;
  SetupFog(1);
  EnableLight(1, true);
  d3d.SetCameraPosition(StartCamera.x, StartCamera.y, StartCamera.z);
  d3d.CameraPitch = D3DXToRadian(StartPitchDegrees);
}

void AnimateScene1() {
  // Without the board there is nothing to animate, and the steps below use its objects unchecked.
  if (!BigChipSet) return;
  const uint32_t step = SceneStep;
  if (step <= Step::LastCircling)
    CircleTheBoard();
  else if (step == Step::Shots)
    CutThroughShots();
  else if (step == Step::Pulse || step == Step::PulseDrift)
    PulseOnTheBeat();
  else if (step == Step::LidOpen)
    OpenTheLid();
  else
    WashOut();
  // Dust moves in steps 11 and 12 but is still drawn in 13, where it hangs still during the
  // wash-out.
  if (step == Step::PulseDrift || step == Step::LidOpen) UpdateDust();
  if (step >= Step::LidOpen) AnimateRising();
}

void DrawScene1() {
  TqorD3D& d3d = *Engine->D3D;
  // Clearing comes before the board test, so a frame without the board is plain black and not the
  // previous picture.
  d3d.Clear(0xFF000000);
  if (!BigChipSet) return;
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  DrawBoard();
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  const uint32_t step = SceneStep;
  if (step == Step::Pulse || step == Step::PulseDrift) DrawSignals();
  if (step >= Step::PulseDrift) DustCloud->Render();
  if (step >= Step::LidOpen) SparkCloud->Render();
  DrawFlyingObjects();
}

// Scene 1 moves and scales these shared objects; Scene1Update calls this just before handing over,
// to put them back at their home position, unit size and no rotation.
void HandBackBorrowedObjects() {
  if (PistonSet) {
    PistonSet->ResizeAll(1, 1, 1);
    PistonSet->Position = PistonSetHome;
    PistonSet->Rotation = {0, 0, 0};
  }
  if (GlassColumn) {
    GlassColumn->Resize(1, 1, 1);
    GlassColumn->Position = GlassColumnHome;
    GlassColumn->Rotation = {0, 0, 0};
  }
}

void FreeBoardSceneObjects() {
  SignalFlare.reset();
  DustCloud.reset();
  // The path may never have been made, so it is tested before its keys are cleared; the resets
  // accept null.
  if (BoardCameraPath) BoardCameraPath->Clear();
  BoardCameraPath.reset();
  for (auto& plane : CreditPlanes) plane.reset();
}
