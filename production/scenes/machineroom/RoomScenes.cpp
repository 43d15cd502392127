// RoomScenes.cpp: what scenes 3 and 6 do to the room each frame beyond the
// shared scene protocol. Scene 3 watches from a camera that bounces on every
// beat while it turns, with a sine distortion that flashes on the beat;
// scene 6 flies through the room under a blur and splits the cube frame.
#include <algorithm>

#include "MachineRoom.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

uint32_t BeatTime = 0;
uint32_t SplitTime = 0;
D3DXVECTOR3 CameraBase;

namespace {

constexpr uint32_t BeatLength = 429;  // one beat at 140 beats per minute
constexpr float YawMsPerRadian = 2000.0f;
// The distortion jumps to 100 on the beat and dies away within 400 ms.
constexpr float SinusPeak = 100.0f, SinusMsPerLevel = 4.0f;
// Camera lift per ms into the beat, in step 1 and in step 2.
constexpr float BounceMsPerUnit[] = {2000.0f, 3000.0f};

constexpr D3DXVECTOR3 CornerViewPos{5, 1.5f, 1}, CornerViewTarget{5, 0, 5};
constexpr D3DXVECTOR3 FrontViewPos{0, 0.5f, -5.5f}, FrontViewTarget{0, 0, 0};

constexpr float BlurMsPerLevel = 500.0f, BlurStart = 0.01f, BlurFull = 1.5f;
constexpr uint32_t SplitAfter = 6858;  // 16 beats into scene 6
constexpr D3DXVECTOR3 FlightStartPos{0, 2.5f, -13};

void PlaceCamera(const D3DXVECTOR3& pos, const D3DXVECTOR3& target) {
  TqorD3D& d3d = *Engine->D3D;
  d3d.SetCameraPosition(pos.x, pos.y, pos.z);
  d3d.SetCameraTarget(target.x, target.y, target.z);
  CameraBase = d3d.CameraPos;
}

}  // namespace

void StartScene3Room() {
  SetupRoomFog();
  SetupRoomLight();
  PlaceCamera(CornerViewPos, CornerViewTarget);
  BeatTime = TimelineRow(3).Start;
}

void AnimateScene3Room() {
  TqorD3D& d3d = *Engine->D3D;
  const uint32_t now = Engine->Time;
  d3d.CameraYaw = static_cast<float>(SceneElapsed()) / YawMsPerRadian;
  SinusLevel = std::max(0.0f, SinusPeak - static_cast<float>(now - BeatTime) / SinusMsPerLevel);
  // A grid timer: one beat per frame at most, so a long frame catches up later.
  if (now - BeatTime >= BeatLength) BeatTime += BeatLength;
  if (SceneStep == 1 || SceneStep == 2)
    d3d.CameraPos.y = CameraBase.y + static_cast<float>(now - BeatTime) / BounceMsPerUnit[SceneStep - 1];
  UpdateSparks();
}

void AdvanceScene3Steps() {
  const uint32_t step = SceneStep;
  AdvanceByTable(StepEnds);
  if (SceneStep != step && SceneStep == 2) PlaceCamera(FrontViewPos, FrontViewTarget);
}

void StartScene6Room() {
  SetupRoomFog();
  SetupRoomLight();
  Engine->D3D->SetCameraPosition(FlightStartPos.x, FlightStartPos.y, FlightStartPos.z);
}

void AnimateScene6Room() {
  const uint32_t elapsed = SceneElapsed();
  if (SceneStep == 1) BlurLevel = std::min(static_cast<float>(elapsed) / BlurMsPerLevel + BlurStart, BlurFull);
  if (FlightPath) FlightPath->Update(true);
  if (SplitTime == 0 && elapsed > SplitAfter) SplitTime = Engine->Time;
  UpdateSparks();
}
