// CubeScreens.cpp: the screen picture. Three television screens swing and
// bob on paths of sines and triangle waves in front of a slowly turning
// green-cloud backdrop carrying the digits; each casts a soft shadow onto
// the backdrop, a little down and to the right. Seen from 7 units the
// backdrop fills the view, so nothing of the cube field shows behind it.
#include <cmath>

#include "CubeParts.h"
#include "CubeScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSequencer.h"

std::array<TScreenPath, 3> ScreenPaths;

namespace {

constexpr D3DXVECTOR3 ScreenCamera{0, 0, -7};
constexpr float BackdropMsPerRadian = 30000.0f;
// Screen i sits at z = i/10 - 0.5, its shadow 0.1 further back.
constexpr float ScreenDepthPerNumber = 0.1f, ScreenBaseZ = -0.5f, ShadowBaseZ = -0.4f;
constexpr float ShadowOffset = 0.1f;

float Triangle(float t, float msPerUnit, int64_t m) {
  return static_cast<float>(TriangleWave(static_cast<double>(t) / msPerUnit, m));
}

float ScreenDepth(size_t index, float baseZ) {
  return static_cast<float>(index + 1) * ScreenDepthPerNumber + baseZ;
}

}  // namespace

void UpdateScreenPaths() {
  const auto t = static_cast<float>(SceneElapsed());
  ScreenPaths[0] = {std::cos(t / 1000.0f) * 2.8f, std::sin(t / 400.0f + 100.0f) * 1.5f,
                    Triangle(t, 30, 90) / 100.0f - 0.5f};
  ScreenPaths[1] = {std::cos(t / 1000.0f * 2.0f) * 2.0f, std::cos(t / 400.0f) * 1.0f,
                    Triangle(t, 30, 180) / 100.0f - 1.0f};
  ScreenPaths[2] = {Triangle(t, 10, 400) / 100.0f - 2.0f, std::sin(t / 400.0f) * 0.8f, t / 1000.0f};
}

void DrawScreens() {
  if (!Screen) return;
  TqorD3D& d3d = *Engine->D3D;
  // The screens come in front of everything the cube field left in depth.
  d3d.Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  d3d.SetCameraPosition(ScreenCamera.x, ScreenCamera.y, ScreenCamera.z);
  d3d.ApplyCamera();
  for (size_t i = 0; i < ScreenPaths.size(); ++i) {
    const TScreenPath& path = ScreenPaths[i];
    Screen->Position = {path.X, path.Y, ScreenDepth(i, ScreenBaseZ)};
    Screen->Rotation.z = path.Roll;
    DrawPlaced(*Screen);
  }
}

void DrawBackdrop() {
  if (!Backdrop) return;
  Engine->D3D->Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  // Engine time, not the scene's: the cloud never jumps between steps.
  Backdrop->Rotation.z = static_cast<float>(Engine->Time) / BackdropMsPerRadian;
  DrawPlaced(*Backdrop);
  DrawDigits();
}

void DrawScreenShadows() {
  if (!ScreenShadow) return;
  for (size_t i = 0; i < ScreenPaths.size(); ++i) {
    const TScreenPath& path = ScreenPaths[i];
    ScreenShadow->Position = {path.X + ShadowOffset, path.Y - ShadowOffset, ScreenDepth(i, ShadowBaseZ)};
    ScreenShadow->Rotation.z = path.Roll;
    DrawPlaced(*ScreenShadow);
  }
}
