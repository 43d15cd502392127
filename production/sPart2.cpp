// sPart2.cpp: scene 4 on the timeline. Its render opens the frame itself:
// it moves the camera every frame and clears colour and depth in one go.
#include "sPart2.h"

#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart1.h"
#include "sSequencer.h"

namespace {
constexpr uint32_t FirstCapturedFrame = 3;

void DrawCubeField() {}
}  // namespace

// The screens, digits, floors and hopping cubes join this unit with the scene.
void CreateCubeScene() {}
void FreeCubeScene() {}

void Scene4Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    SetOverlayAlpha(FlashSprite, 0);
    d3d.SetCameraPosition(0, 0, -14);
    d3d.CameraPitch = D3DXToRadian(356);
    OpenSceneOnTimeline(4);
  }
  AdvanceByPeriod();
  if (SceneFinished(4)) HandOver(Scene5Update, Scene5Render);
}

void Scene4Render(int32_t) {
  if (CurrentScene != 4) return;
  TqorD3D& d3d = *Engine->D3D;
  IDirect3DDevice9& device = *d3d.Device;
  if (PostProcessEnabled && PostEffect != 0 && FrameCounter >= FirstCapturedFrame) BeginPostCapture();
  d3d.SetCameraPosition(0, 0, -14);
  d3d.CameraPitch = D3DXToRadian(358);
  d3d.ApplyCamera();
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
  DrawCubeField();
  device.SetRenderState(D3DRS_FOGENABLE, FALSE);
  if (FlashSprite && FlashSprite->Alpha > 0) FlashSprite->Draw();
  EndSceneFrame();
}
