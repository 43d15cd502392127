// TowerDraw.cpp: scene 7's picture. The tower layer turns the burr at half
// the tower's speed and the flares and stars with the tower, seen from the
// tilting main camera; the front layer is seen from a close, level camera
// after a depth clear, so the panels and cards always lie over it. In steps
// 7 and 8 both layers go into the echo target and come back as the trail.
#include <cmath>

#include "Tower.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace {

constexpr float LightDirectionY = -1.0f;
constexpr float TowerMsPerRadian = 429.0f;  // one turn in about 2.7 s
constexpr float BogancsMsPerRadian = 2 * TowerMsPerRadian;

constexpr D3DXVECTOR3 MainCamera{0, 0, -10};
constexpr D3DXVECTOR3 FrontCamera{0, 0, -3.65f};
// The main camera looks 40 degrees down and swings up by as much as one
// radian and back every 6800 ms.
constexpr float BasePitch = D3DXToRadian(320.0f);
constexpr double TiltMsPerUnit = 34.0;
constexpr int64_t TiltWaveTop = 100;
constexpr float TiltUnitsPerRadian = 100.0f;

void PlaceCamera(const D3DXVECTOR3& at) { Engine->D3D->SetCameraPosition(at.x, at.y, at.z); }

// The burr, the tower, flares and stars, seen from the main camera.
void DrawTowerLayer() {
  const auto elapsed = static_cast<float>(SceneElapsed());
  BogancsMesh->Rotation.y = elapsed / BogancsMsPerRadian;
  BogancsMesh->ApplyWorldMatrix();
  BogancsMesh->RenderEnvMapped(false, false);

  TowerSet->Rotation.y = elapsed / TowerMsPerRadian;
  TowerSet->RenderAll(false, false);

  SpinParticles();
  FlareRing->Render();
  StarField->Render();
}

// The close camera, a depth clear, the panels, and the cards from step 5.
void DrawFrontLayer() {
  TqorD3D& d3d = *Engine->D3D;
  PlaceCamera(FrontCamera);
  d3d.ApplyCamera();
  d3d.Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  PanelSet->RenderAll(false, false);
  if (SceneStep > LastPanelStep) DrawCards();
}

// Back to (0, 0, -10), tilted by a slow triangle wave. Takes effect at the
// next frame's BeginSceneFrame; this frame's echoes still see the close camera.
void TiltMainCamera() {
  TqorD3D& d3d = *Engine->D3D;
  PlaceCamera(MainCamera);
  const int64_t wave = TriangleWave(static_cast<double>(Engine->Time) / TiltMsPerUnit, TiltWaveTop);
  d3d.CameraPitch = BasePitch + static_cast<float>(wave) / TiltUnitsPerRadian;
}

}  // namespace

void SetupTowerLight() { SetupSceneLight(LightDirectionY); }

void SpinParticles() {
  const float yaw = TowerSet->Rotation.y;
  for (TqorPointParticles* cloud : {FlareRing.get(), StarField.get()})
    for (TqorPointParticle& particle : cloud->Particles) {
      particle.Position.x = particle.Radius * std::cos(particle.Angle - yaw);
      particle.Position.z = particle.Radius * std::sin(particle.Angle - yaw);
    }
}

void DrawTowerScene() {
  if (!TowerSet) return;
  const bool echoes = SceneStep >= FirstEchoStep;
  if (echoes) EchoTarget->BeginCapture();
  DrawTowerLayer();
  DrawFrontLayer();
  TiltMainCamera();
  if (echoes) {
    EchoTarget->EndCapture();
    DrawEchoes();
  }
}
