// Backdrop.cpp: the title scene's backdrop, seen from a fixed camera of its
// own so it stays put while the scene's camera swings round the plate. A
// green metal square turns slowly and pulses between faint and full in
// 5.4 s; twenty faint yellow triangles turn about its centre, odd ones
// twice as fast as even ones. Nothing of it writes depth, so everything
// else draws over it.
#include "TitleScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"

namespace {

constexpr D3DXVECTOR3 BackdropEye{0, 0, -5};

constexpr float PlateMsPerRadian = 10000.0f;  // turns clockwise
// The square's alpha: a triangle wave of 90 steps of 30 ms each way, from
// 1.0 down to 0.1 and back.
constexpr double PulseMsPerStep = 30.0;
constexpr int64_t PulseSteps = 90;
constexpr float PulseFloor = 0.1f;

constexpr float OddRingMsPerRadian = 6000.0f, EvenRingMsPerRadian = 12000.0f;
constexpr float RingAlpha = 0.1f;

void DrawSingle(TzepObject& object) {
  object.ApplyWorldMatrix();
  object.RenderWithStates(false, false);
}

}  // namespace

void DrawTitleBackdrop() {
  TqorD3D& d3d = *Engine->D3D;
  const uint32_t now = Engine->Time;
  const auto time = static_cast<float>(now);
  d3d.Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d3d.SaveCamera();
  d3d.SetCameraPosition(BackdropEye.x, BackdropEye.y, BackdropEye.z);
  d3d.ApplyCamera();

  BackPlane->Rotation.z = -time / PlateMsPerRadian;
  BackPlane->Material.Diffuse.a =
      static_cast<float>(TriangleWave(now / PulseMsPerStep, PulseSteps)) / 100.0f + PulseFloor;
  DrawSingle(*BackPlane);

  for (int32_t i = 1; i <= BackRingCopies; ++i) {
    const BackRingCopy& copy = BackRingAngles[i - 1];
    BackRing->Rotation.z = copy.Angle + time / (i % 2 == 1 ? OddRingMsPerRadian : EvenRingMsPerRadian);
    BackRing->Material.Diffuse.a = RingAlpha;
    BackRing->Position.z = copy.Z;
    DrawSingle(*BackRing);
  }

  d3d.RestoreCamera();
  d3d.ApplyCamera();
  d3d.Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
