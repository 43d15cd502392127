// RingFades.cpp: scene 5's first-frame device set-up and its two veils: black
// lifting over the first 2.55 s, and from 11.3 s a faint white rising while
// the blur relaxes towards a sharp picture for the hand-over.
#include <algorithm>

#include "RingScene.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

uint32_t RingFadeTime = 0;

namespace {

constexpr float RingLightY = -1;
constexpr float SceneCameraZ = -10;
constexpr float RelaxFrom = 1.5f;  // the blur the closing fade starts from

constexpr uint32_t FadeInMsPerLevel = 10;  // 255 levels in 2.55 s
constexpr uint32_t ClosingFadeStart = 11300;
constexpr float BlurLossPerSecond = 0.6f;
constexpr float SharpestBlur = 0.01f;
constexpr uint32_t VeilMsPerLevel = 150;

void LiftBlackVeil() {
  if (!FadeSprite || FadeSprite->Alpha == 0) return;
  const uint32_t lifted = SceneElapsed() / FadeInMsPerLevel;
  FadeSprite->SetAlpha(static_cast<uint8_t>(lifted >= 255 ? 0 : 255 - lifted));
}

void CloseScene() {
  const uint32_t now = Engine->Time;
  // The first frame past the mark only notes when the fade began.
  if (RingFadeTime == 0) {
    if (SceneElapsed() >= ClosingFadeStart) RingFadeTime = now;
    return;
  }
  const uint32_t since = now - RingFadeTime;
  BlurLevel = std::max(RelaxFrom - static_cast<float>(since) / 1000.0f * BlurLossPerSecond, SharpestBlur);
  SetOverlayAlpha(FlashSprite, static_cast<uint8_t>(std::min<uint32_t>(255, since / VeilMsPerLevel)));
}

void SetupRingLight() { SetupSceneLight(RingLightY); }

}  // namespace

void StartRingScene() {
  SetupRingLight();
  TqorD3D& d3d = *Engine->D3D;
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d3d.SetCameraPosition(0, 0, SceneCameraZ);
}

void FadeRingScene() {
  LiftBlackVeil();
  CloseScene();
}
