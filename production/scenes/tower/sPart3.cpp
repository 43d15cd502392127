// sPart3.cpp: scene 7, the turning tower, on the timeline: greeting panels
// in steps 1 to 4, text cards in steps 5 to 8, the echo trail in 7 and 8.
#include "sPart3.h"

#include "Tower.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

void Scene7Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 2.5f;
    SetOverlayAlpha(FlashSprite, 0);
    SetOverlayAlpha(FadeSprite, 0);
    SetupTowerLight();
    d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d3d.SetCameraPosition(0, 0, -10);
    OpenSceneOnTimeline(7);
    PanelTimer = SceneStartTime;
  }
  MoveFrontLayer();
  const uint32_t step = SceneStep;
  AdvanceByPeriod();
  if (SceneStep != step) StartFrontLayerStep();
  if (SceneFinished(7)) HandOver(7);
}

void Scene7Render(int32_t) {
  if (CurrentScene != 7) return;
  BeginSceneFrame();
  DrawTowerScene();
  EndSceneFrame();
}
