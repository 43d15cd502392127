// RoomDraw.cpp: one frame of the machine room. Opaque gold first, then the
// additive sparks and fountains, the translucent glass last (the tube with
// its set, then the domes, the column very last) so the glass blends over
// everything behind it.
#include "MachineRoom.h"
#include "RoomParts.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSequencer.h"

namespace {

// Gear phases that make the teeth of neighbouring wheels mesh.
constexpr float GearPhaseB = D3DXToRadian(38.57143f);
constexpr float GearPhaseC = D3DXToRadian(23.4f);
constexpr float GearMsPerRadian = 500.0f;

constexpr float GoldFloorStartZ = 18.0f;
constexpr float GoldFloorMsPerUnit = 5000.0f;

constexpr float PistonRestY = 0.3f;
constexpr float CubeFrameRestY = 2.0f;
constexpr float CubeFrameMsPerRadian = 1000.0f;
constexpr float SplitMsPerDegreeFast = 20.0f, SplitMsPerDegreeSlow = 30.0f;

constexpr std::array<std::array<float, 2>, 4> CornerSpots{{{5, 5}, {5, -5}, {-5, 5}, {-5, -5}}};

constexpr float FountainSlowdown = 5000.0f;  // frame ms per emitter time unit: a fifth of real time
constexpr uint32_t FountainEmitCount = 10;
constexpr float FountainSpeed = 4.2f;

void DrawSingle(TzepObject& object) {
  object.ApplyWorldMatrix();
  object.RenderWithStates(false, false);
}

void DrawGears(uint32_t now) {
  // Absolute time, so the train turns on without a jump between scenes.
  const float turn = static_cast<float>(now) / GearMsPerRadian;
  GearSets[0]->Rotation.y = turn;
  GearSets[1]->Rotation.y = GearPhaseB - turn;
  GearSets[2]->Rotation.y = GearPhaseC + turn;
  for (auto& gears : GearSets) gears->RenderAll(false, false);
}

// Four poses of the frame, each with two of its three angles pushed by
// `spread` on top of the common turn; with no spread they coincide.
void DrawCubeFramePoses(float turn, float spread, bool firstWithStates) {
  const D3DXVECTOR3 poses[] = {
      {0, turn, 0}, {spread, spread + turn, 0}, {spread, turn, spread}, {0, turn + spread, spread}};
  bool skipStates = !firstWithStates;
  for (const D3DXVECTOR3& pose : poses) {
    CubeFrameSet->Rotation = pose;
    CubeFrameSet->RenderAll(skipStates, true);
    skipStates = true;
  }
}

void DrawCubeFrame(uint32_t now, uint32_t elapsed) {
  CubeFrameSet->Position.y =
      static_cast<float>(TriangleWave(static_cast<double>(elapsed) / 30.0, 100)) / 100.0f + CubeFrameRestY;
  const float turn = static_cast<float>(elapsed) / CubeFrameMsPerRadian;
  const auto sinceSplit = static_cast<float>(now - SplitTime);
  const float fast = SplitTime != 0 ? D3DXToRadian(sinceSplit / SplitMsPerDegreeFast) : 0.0f;
  DrawCubeFramePoses(turn, fast, true);
  if (SplitTime != 0) DrawCubeFramePoses(turn, D3DXToRadian(sinceSplit / SplitMsPerDegreeSlow), false);
}

}  // namespace

void DrawMachineRoom(int32_t frameTime) {
  if (!PlatformSet) return;
  const uint32_t now = Engine->Time;
  const uint32_t elapsed = SceneElapsed();

  DrawGears(now);

  GoldFloor->Position.z = GoldFloorStartZ - static_cast<float>(elapsed) / GoldFloorMsPerUnit;
  DrawSingle(*GoldFloor);
  DrawSingle(*CircuitFloor);

  Sparks->Render();

  PistonSet->Position.y = PistonWave(elapsed) + PistonRestY;
  PistonSet->RenderAll(false, false);
  TubeSet->RenderAll(false, false);
  PlatformSet->RenderAll(false, false);

  DrawCubeFrame(now, elapsed);

  for (const auto& spot : CornerSpots) {
    CornerBaseSet->Position = {spot[0], 0, spot[1]};
    CornerBaseSet->RenderAll(false, false);
  }

  for (auto& fountain : Fountains) {
    fountain->Update(static_cast<float>(frameTime) / FountainSlowdown, FountainEmitCount, EmitColor, FadeColor,
                     FountainSpeed, {0, 0, 0});
    fountain->Render();
  }

  for (const auto& spot : CornerSpots) {
    Dome->Position.x = spot[0];
    Dome->Position.z = spot[1];
    DrawSingle(*Dome);
  }

  DrawSingle(*GlassColumn);
}
