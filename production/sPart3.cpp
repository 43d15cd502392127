// sPart3.cpp: scene 7 on the timeline.
#include "sPart3.h"

#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart7.h"
#include "sSequencer.h"

namespace {
void DrawTowerScene() { Engine->D3D->Clear(0x00000000); }
}  // namespace

// The tower, flares, stars, panels, cards and echo plane join this unit with the scene.
void CreateTowerScene() {}
void FreeTowerScene() {}

void Scene7Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 2.5f;
    SetOverlayAlpha(FlashSprite, 0);
    SetOverlayAlpha(FadeSprite, 0);
    d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d3d.SetCameraPosition(0, 0, -10);
    OpenSceneOnTimeline(7);
  }
  AdvanceByPeriod();
  if (SceneFinished(7)) HandOver(Scene8Update, Scene8Render);
}

void Scene7Render(int32_t) {
  if (CurrentScene != 7) return;
  BeginSceneFrame();
  DrawTowerScene();
  DrawOverlays();
  EndSceneFrame();
}
