// sPart1.cpp: scene 5 on the timeline.
#include "sPart1.h"

#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart4.h"
#include "sSequencer.h"

namespace {
void DrawRingScene() { Engine->D3D->Clear(0x00000000); }
}  // namespace

// The ring, its feedback targets and the shards join this unit with the scene.
void CreateRingScene() {}
void FreeRingScene() {}

void Scene5Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 1.5f;
    SmokeLevel = 0.95f;
    SetOverlayAlpha(FlashSprite, 0);
    // The ring comes up out of black.
    SetOverlayAlpha(FadeSprite, 255);
    d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d3d.SetCameraPosition(0, 0, -10);
    OpenSceneOnTimeline(5);
  }
  if (SceneFinished(5)) HandOver(Scene6Update, Scene6Render);
}

void Scene5Render(int32_t) {
  if (CurrentScene != 5) return;
  BeginSceneFrame();
  DrawRingScene();
  DrawOverlays();
  EndSceneFrame();
}
