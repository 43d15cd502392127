// TitleFrame.cpp: the title scene's frame: its first-frame set-up, the
// blur that ramps up and then pulses every second beat, the per-frame
// animation and the drawing order.
#include <algorithm>

#include "TitleScene.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

uint32_t TitlePulseTime = 0;

namespace {

constexpr D3DXVECTOR3 OpeningEye{0, 0, -9};  // the first frame only; the path takes over
constexpr float LightSlope = -0.5f;           // a low light, 27 degrees down

// The blur climbs from sharp for 200 ms, then pulses: it jumps to 1.5 and
// swells by a 400th per ms until the next pulse 857 ms (two beats) later.
constexpr float RampMsPerLevel = 150.0f, RampStart = 0.01f, RampCeiling = 3.0f;
constexpr uint32_t PulseAfter = 200;
constexpr uint32_t PulsePeriod = 857;
constexpr float PulseMsPerLevel = 400.0f, PulseBase = 1.5f;

}  // namespace

void SetupTitleLight() { SetupSceneLight(LightSlope); }

void StartTitleScene() {
  TqorD3D& d3d = *Engine->D3D;
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  SetupTitleLight();
  EnableLight(1, false);
  EnableLight(0, true);
  d3d.SetCameraPosition(OpeningEye.x, OpeningEye.y, OpeningEye.z);
}

void PulseTitleBlur() {
  const uint32_t now = Engine->Time;
  if (TitlePulseTime == 0)
    BlurLevel = std::min(static_cast<float>(now - StepStartTime) / RampMsPerLevel + RampStart, RampCeiling);
  if (TitlePulseTime != 0) {
    BlurLevel = static_cast<float>(now - TitlePulseTime) / PulseMsPerLevel + PulseBase;
    // A grid timer: one period per frame at most, so pulses stay on the beat.
    if (now - TitlePulseTime >= PulsePeriod) TitlePulseTime += PulsePeriod;
  } else if (SceneElapsed() >= PulseAfter) {
    TitlePulseTime = now;
  }
}

void AnimateTitleScene() {
  PulseTitleBlur();
  UpdateDrops();
  UpdateSparkles();
  if (TitleCameraPath) TitleCameraPath->Update(true);
}

void DrawTitleScene() {
  Engine->D3D->Clear(0x00000000);
  if (!TitleSet) return;
  DrawTitleBackdrop();
  TitleSet->RenderAll(false, false);
  DrawDrops();
  Sparkles->Render();
}
