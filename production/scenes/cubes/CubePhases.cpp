// CubePhases.cpp: scene 4's rhythm. Each 8-beat step opens on the screens
// with the blur pulsing on every beat; 2145 ms in, the screens drop away and
// the light blacks out and comes back over 800 ms, and once more from
// 2800 ms. From 11150 ms the blur fades down and a faint white veil builds.
#include <algorithm>

#include "CubeScene.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

uint32_t PulseTime = 0;
bool DarkPhase = false;
bool SecondFlash = false;
uint32_t FlashTime = 0;
uint32_t FadeTime = 0;

namespace {

constexpr float OpeningPitchDegrees = 356.0f;

constexpr uint32_t PulseLength = 428;  // one beat, a millisecond short
constexpr float PulseMsPerLevel = 200.0f, PulseBaseLevel = 1.0f;

constexpr uint32_t FadeStartsAt = 11150;  // elapsed
constexpr float FadeStartLevel = 2.0f, FadeMsPerLevel = 1500.0f, FadeFloorLevel = 0.1f;
constexpr uint32_t VeilMsPerStep = 180;  // one alpha step of the white veil
constexpr uint32_t VeilCeiling = 255;

constexpr uint32_t ScreenPhaseLength = 2145;  // into a step
constexpr uint32_t SecondFlashAt = 2800;      // into a step
constexpr float FlashRiseMs = 800.0f;

}  // namespace

void StartCubeScene() {
  TqorD3D& d3d = *Engine->D3D;
  SetupCubeFog();
  SetupCubeLight();
  SetOverlayAlpha(FlashSprite, 0);
  d3d.SetCameraPosition(FieldCamera.x, FieldCamera.y, FieldCamera.z);
  d3d.CameraPitch = D3DXToRadian(OpeningPitchDegrees);
  PulseTime = TimelineRow(4).Start;
}

void UpdateCubeBlur() {
  const uint32_t now = Engine->Time;
  if (FadeTime == 0) {
    if (SceneElapsed() >= FadeStartsAt) FadeTime = now;
    // The pulse waits through the dark phase and catches up a beat per frame after it.
    if (!DarkPhase) {
      BlurLevel = static_cast<float>(now - PulseTime) / PulseMsPerLevel + PulseBaseLevel;
      if (now - PulseTime >= PulseLength) PulseTime += PulseLength;
    }
    return;
  }
  const auto sinceFade = now - FadeTime;
  BlurLevel = std::max(FadeStartLevel - static_cast<float>(sinceFade) / FadeMsPerLevel, FadeFloorLevel);
  SetOverlayAlpha(FlashSprite, static_cast<uint8_t>(std::min(VeilCeiling, sinceFade / VeilMsPerStep)));
}

void UpdateCubeFlash() {
  const uint32_t intoStep = Engine->Time - StepStartTime;
  if (!DarkPhase && intoStep >= ScreenPhaseLength) {
    DarkPhase = true;
    FlashTime = Engine->Time;
  }
  if (!DarkPhase) return;
  if (!SecondFlash && intoStep >= SecondFlashAt) {
    FlashTime = Engine->Time;
    SecondFlash = true;
  }
  SetCubeLightLevel(std::min(static_cast<float>(Engine->Time - FlashTime) / FlashRiseMs, 1.0f));
}

void AdvanceCubeSteps() {
  const uint32_t step = SceneStep;
  AdvanceByPeriod();
  if (SceneStep == step) return;
  DarkPhase = false;
  SecondFlash = false;
  SetCubeLightLevel(1);
}
