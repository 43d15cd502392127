// CubeField.cpp: the cube field behind the screens. Gold cubes start 20 to
// 30 units off in the fog, come towards the camera at 10 units a second and
// hop about 3 units high, tumbling forwards; each time one comes down
// through half a unit it starts its next hop there and leaves a ripple that
// spreads from 2 to 12 units across while it fades within half a second.
#include <cmath>

#include "CubeParts.h"
#include "CubeScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSequencer.h"

std::array<TCubeSlot, CubeSlots> Cubes;
uint32_t CubeSpawnTime = 0;

namespace {

constexpr uint32_t CubeSpawnGap = 80;  // ms that must pass (strictly) between spawns
constexpr float HopHeight = 3.0f;
constexpr float HopMsPerRadian = 500.0f;
constexpr float MsPerUnit = 100.0f;  // travel towards the camera: 10 units a second
constexpr float LandingHeight = 0.5f;  // a cube's centre when it sits on the floor
constexpr float RunUp = 2.0f;          // units travelled before a cube may land
constexpr float PassedCamera = -16.0f;
constexpr float TumbleMsPerRadian = 200.0f;

constexpr float RippleLife = 500.0f;
constexpr float RippleMsPerGrowth = 100.0f;
constexpr float RippleDepthPerSlot = 1.0f / 1000.0f;  // keeps overlapping ripples apart
constexpr float RippleBaseY = -0.1f;

constexpr float UpperFloorStartZ = 8.0f;
constexpr float UpperFloorMsPerUnit = 10000.0f;

TCubeSlot* FindFreeCube() {
  for (size_t i = 1; i < Cubes.size(); ++i)
    if (!Cubes[i].Active) return &Cubes[i];
  return nullptr;
}

void SpawnCube(uint32_t now) {
  TCubeSlot* cube = FindFreeCube();
  if (!cube) return;
  cube->Active = true;
  // Draw order matters for the shared generator: an unused draw, depth, x, yaw.
  RandomInt(2);
  cube->StartTime = cube->BounceTime = now;
  cube->Amplitude = HopHeight;
  cube->BaseY = 0;
  cube->StartZ = static_cast<float>(RandomInt(1000)) / 100.0f + 20.0f;
  cube->X = static_cast<float>(RandomInt(2000)) / 100.0f - 10.0f;
  int32_t yawDegrees = RandomInt(60) + 330;
  if (yawDegrees > 360) yawDegrees -= 360;
  cube->Yaw = D3DXToRadian(static_cast<float>(yawDegrees));
  cube->RippleTime = 0;
  CubeSpawnTime = now;
}

void MoveCube(TCubeSlot& cube, uint32_t now) {
  cube.Y = std::sin(static_cast<float>(now - cube.BounceTime) / HopMsPerRadian) * cube.Amplitude + cube.BaseY;
  cube.Z = cube.StartZ - static_cast<float>(now - cube.StartTime) / MsPerUnit;
  // It starts on the floor, so it may only land once it has left the spot.
  if (cube.StartZ - RunUp > cube.Z && cube.Y - LandingHeight < 0) {
    cube.BaseY = cube.Y;
    cube.BounceTime = now;
    cube.RippleX = cube.X;
    cube.RippleY = cube.Y;
    cube.RippleZ = cube.Z - LandingHeight;
    cube.RippleTime = now;
  }
  if (cube.Z < PassedCamera) cube.Active = false;
}

void DrawRipples(uint32_t now) {
  for (size_t i = 0; i < Cubes.size(); ++i) {
    TCubeSlot& cube = Cubes[i];
    if (!cube.Active || cube.RippleTime == 0) continue;
    const auto age = static_cast<float>(now - cube.RippleTime);
    const float a = 1.0f - age / RippleLife;
    Ripple->Material.Diffuse.a = a;
    if (a > 0) {
      Ripple->Position = {cube.RippleX, static_cast<float>(i) * RippleDepthPerSlot + RippleBaseY, cube.RippleZ};
      const float s = age / RippleMsPerGrowth + 1.0f;
      Ripple->Resize(s, s, 1);
      DrawPlaced(*Ripple);
    } else {
      cube.RippleTime = 0;
    }
  }
}

void DrawCubes(uint32_t now) {
  for (const TCubeSlot& cube : Cubes) {
    if (!cube.Active) continue;
    HopCube->Position = {cube.X, cube.Y, cube.Z};
    HopCube->Rotation.x = -static_cast<float>(now - cube.StartTime) / TumbleMsPerRadian;
    HopCube->Rotation.y = cube.Yaw;
    DrawPlaced(*HopCube);
  }
}

}  // namespace

void UpdateCubes() {
  const uint32_t now = Engine->Time;
  if (now - CubeSpawnTime > CubeSpawnGap) SpawnCube(now);
  for (size_t i = 1; i < Cubes.size(); ++i)
    if (Cubes[i].Active) MoveCube(Cubes[i], now);
}

void DrawCubeField() {
  if (!UpperFloor) return;
  const uint32_t now = Engine->Time;
  DrawPlaced(*LowerFloor);
  DrawRipples(now);
  UpperFloor->Position.z = UpperFloorStartZ - static_cast<float>(SceneElapsed()) / UpperFloorMsPerUnit;
  DrawPlaced(*UpperFloor);
  DrawCubes(now);
}
