// sPart5.cpp: scene 2 on the timeline.
#include "sPart5.h"

#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart4.h"
#include "sSequencer.h"

namespace {
void DrawTitleScene() { Engine->D3D->Clear(0x00000000); }
}  // namespace

// The title's plate, rain and sparkles join this unit with the scene itself.
void CreateTitleScene() {}
void FreeTitleScene() {}

void Scene2Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 0.01f;
    d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    EnableLight(1, false);
    EnableLight(0, true);
    d3d.SetCameraPosition(0, 0, -9);
    OpenSceneOnTimeline(2);
  }
  if (SceneFinished(2)) HandOver(Scene3Update, Scene3Render);
}

void Scene2Render(int32_t) {
  if (CurrentScene != 2) return;
  BeginSceneFrame();
  DrawTitleScene();
  DrawOverlays();
  EndSceneFrame();
}
