// sPart2.cpp: scene 4 on the timeline. Its render opens the frame itself:
// it moves the camera every frame and clears colour and depth in one go.
#include "sPart2.h"

#include "CubeScene.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace {
constexpr uint32_t FirstCapturedFrame = 3;
constexpr float FieldPitchDegrees = 358.0f;
}  // namespace

void Scene4Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    StartCubeScene();
    OpenSceneOnTimeline(4);
  }
  UpdateDigits();
  UpdateCubes();
  UpdateScreenPaths();
  UpdateCubeBlur();
  UpdateCubeFlash();
  AdvanceCubeSteps();
  if (SceneFinished(4)) HandOver(4);
}

void Scene4Render(int32_t) {
  if (CurrentScene != 4) return;
  TqorD3D& d3d = *Engine->D3D;
  IDirect3DDevice9& device = *d3d.Device;
  if (PostProcessEnabled && PostEffect != 0 && FrameCounter >= FirstCapturedFrame) BeginPostCapture();
  d3d.SetCameraPosition(FieldCamera.x, FieldCamera.y, FieldCamera.z);
  d3d.CameraPitch = D3DXToRadian(FieldPitchDegrees);
  d3d.ApplyCamera();
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
  DrawCubeField();
  device.SetRenderState(D3DRS_FOGENABLE, FALSE);
  // The screen picture covers the whole view until the step's dark phase.
  if (!DarkPhase) {
    DrawScreens();
    DrawBackdrop();
    DrawScreenShadows();
  }
  if (FlashSprite && FlashSprite->Alpha > 0) FlashSprite->Draw();
  EndSceneFrame();
}
