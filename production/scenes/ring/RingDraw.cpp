// RingDraw.cpp: one frame of scene 5. The ring is drawn over the picture it
// left last frame and smoked into the other picture, so the models trail
// smoke; the frame itself is black with the faint circuit plane, and the
// shards, seen from closer, show the newest picture in pieces.
#include <cmath>

#include "RingScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sSequencer.h"

int32_t FeedbackIndex = 1;

namespace {

// The tint runs orange -> yellow -> orange every 12.6 s.
constexpr double TintMsPerStep = 90;
constexpr int64_t TintSteps = 70;
constexpr float TintGreenBase = 0.2f;
constexpr float RadiusUnit = 30;  // RingRadius counts thirtieths
constexpr float PitchMsPerRadian = 500, RollMsPerRadian = 300;

constexpr float PlaneRollMsPerRadian = 6000;

constexpr float SceneCameraZ = -10, ShardCameraZ = -7;
// Neighbouring shards swing in opposite senses between -40 and +40 degrees
// and lie flat together when the swing is at 40.
constexpr double SwingMsPerDegree = 40;
constexpr int64_t SwingDegrees = 80;
constexpr float OddShardBase = 320, EvenShardBase = 40;

int32_t OtherFeedback(int32_t index) { return index == 1 ? 2 : 1; }

void DrawRing() {
  TqorV3D& model = *BogancsModel;
  const uint32_t now = Engine->Time;
  model.Material.Diffuse.g =
      static_cast<float>(TriangleWave(static_cast<double>(now) / TintMsPerStep, TintSteps)) / 100.0f + TintGreenBase;
  const float radius = static_cast<float>(RingRadius) / RadiusUnit;
  for (int32_t i = 0; i < RingCopies; ++i) {
    const float angle = D3DXToRadian(static_cast<float>(RingAngles[i]));
    model.Position = {std::cos(angle) * radius, std::sin(angle) * radius, 0};
    // All twelve tumble alike.
    model.Rotation.x = static_cast<float>(now) / PitchMsPerRadian;
    model.Rotation.z = static_cast<float>(now) / RollMsPerRadian;
    model.ApplyWorldMatrix();
    model.Render();
  }
}

void DrawCircuitPlane() {
  CircuitPlane->Rotation.z = static_cast<float>(Engine->Time) / PlaneRollMsPerRadian;
  CircuitPlane->ApplyWorldMatrix();
  CircuitPlane->RenderWithStates(false, false);
}

void DrawShards() {
  TqorD3D& d3d = *Engine->D3D;
  d3d.SetCameraPosition(0, 0, ShardCameraZ);
  d3d.ApplyCamera();
  const double elapsed = SceneElapsed();
  const auto swing = static_cast<float>(TriangleWave(elapsed / SwingMsPerDegree, SwingDegrees));
  const std::shared_ptr<IDirect3DTexture9>& picture = FeedbackTargets[FeedbackIndex]->Texture;
  for (size_t k = 1; k <= Shards.size(); ++k) {
    TzepObject& shard = *Shards[k - 1];
    shard.Texture = picture;
    shard.Rotation.y = D3DXToRadian(k % 2 == 1 ? OddShardBase + swing : EvenShardBase - swing);
    shard.ApplyWorldMatrix();
    shard.RenderWithStates(false, false);
  }
  // The next frame's bracket applies the scene's own camera again.
  d3d.SetCameraPosition(0, 0, SceneCameraZ);
}

}  // namespace

void RenderFeedback() {
  // The two pictures carry the ring's trails from frame to frame.
  const THistoryDraws history;
  TqorD3D& d3d = *Engine->D3D;
  IDirect3DDevice9& device = *d3d.Device;
  // The model's own state set-up would switch depth writing back on.
  device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d3d.DepthEnabled = false;

  const int32_t a = FeedbackIndex, b = OtherFeedback(a);
  TqorRenderTarget& last = *FeedbackTargets[a];
  TqorRenderTarget& next = *FeedbackTargets[b];
  // No clear: the ring goes over last frame's picture.
  last.BeginCapture();
  DrawRing();
  last.EndCapture();
  next.BeginCapture();
  ApplySmoke(SmokeLevel);
  last.Draw();
  device.SetPixelShader(nullptr);
  next.EndCapture();
  FeedbackIndex = b;

  device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  d3d.DepthEnabled = true;
}

void DrawRingScene() {
  if (!CircuitPlane) return;
  RenderFeedback();
  Engine->D3D->Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
  DrawCircuitPlane();
  DrawShards();
}
