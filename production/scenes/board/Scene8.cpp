// Scene8.cpp: the close on the circuit board. Sparks and objects fall back
// into the open chip while the camera circles the board and, at the first
// steps, looks up at what is falling; the credits glide past; at 20.5 s the
// lid snaps shut with its new picture, the camera moves in and the picture
// fades to black.
#include <algorithm>

#include "BoardModel.h"
#include "BoardScenes.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

uint32_t LidCloseTime = 0;

namespace {

constexpr D3DXVECTOR3 BoardView{0, 5, -4};  // circling, looking at the board's centre
constexpr D3DXVECTOR3 SkyTarget{3, 10, 0};  // looking up at the falling objects
constexpr float SkyViewZ = -0.5f;
constexpr float CircleMsPerRadian = 4400;
constexpr uint32_t LastToggleBefore = 14000;  // steps that begin later stay on the board

constexpr float LidOpenDegrees = 320, LidShutDegrees = 90, LidPastDegrees = 450;
constexpr float LidMsPerRadian = 40;
constexpr uint32_t LidClosesAt = 20500;
constexpr float CloseInMsPerUnit = 1000;
constexpr uint32_t FadeMsPerLevel = 10;

bool LookingUp() { return Engine->D3D->CameraTarget.y >= SkyTarget.y; }

bool LidShut() { return ChipLid->Rotation.x == D3DXToRadian(LidShutDegrees); }

void ToggleCamera() {
  TqorD3D& d3d = *Engine->D3D;
  if (!LookingUp()) {
    d3d.SetCameraTarget(SkyTarget.x, SkyTarget.y, SkyTarget.z);
    d3d.CameraPos.z = SkyViewZ;
    d3d.CameraYaw = 0;
  } else {
    d3d.SetCameraTarget(0, 0, 0);
    d3d.CameraPos.z = BoardView.z;
  }
}

void ShutTheLid() {
  TqorD3D& d3d = *Engine->D3D;
  const uint32_t t = Engine->Time - LidCloseTime;
  const auto tf = static_cast<float>(t);
  if (!LidShut()) {
    ChipLid->Rotation.x = D3DXToRadian(LidOpenDegrees) + tf / LidMsPerRadian;
    if (ChipLid->Rotation.x > D3DXToRadian(LidPastDegrees)) ChipLid->Rotation.x = D3DXToRadian(LidShutDegrees);
  }
  d3d.CameraPos.z = tf / CloseInMsPerUnit + BoardView.z;
  SetOverlayAlpha(FadeSprite, static_cast<uint8_t>(std::min<uint32_t>(t / FadeMsPerLevel, 255)));
}

bool CreditStep() { return SceneStep == 3 || SceneStep == 5; }

}  // namespace

void StartScene8() {
  TqorD3D& d3d = *Engine->D3D;
  SetOverlayAlpha(FlashSprite, 0);
  SetOverlayAlpha(FadeSprite, 0);
  if (ChipLid) {
    // Still open, and drawn without a picture until it shuts.
    ChipLid->Rotation.x = D3DXToRadian(LidOpenDegrees);
    ChipLid->Texture.reset();
  }
  SetupLights();
  EnableLight(0, true);
  SetupFog(8);
  ResetFalling();
  d3d.SetCameraPosition(BoardView.x, BoardView.y, BoardView.z);
  d3d.SetCameraTarget(0, 0, 0);
}

void AnimateScene8() {
  if (!BigChipSet) return;
  TqorD3D& d3d = *Engine->D3D;
  if (!LookingUp()) d3d.CameraYaw = static_cast<float>(SceneElapsed()) / CircleMsPerRadian;
  if (LidCloseTime != 0) {
    ShutTheLid();
  } else {
    AnimateFalling();
    if (SceneElapsed() >= LidClosesAt) {
      LidCloseTime = Engine->Time;
      ChipLid->Texture = *BoardTextures.QzChipTop;
    }
  }
  if (CreditStep()) UpdateCredits();
}

void AdvanceScene8Steps() {
  const uint32_t step = SceneStep;
  AdvanceByPeriod();
  if (SceneStep != step && SceneElapsed() < LastToggleBefore && BigChipSet) ToggleCamera();
}

void DrawScene8() {
  TqorD3D& d3d = *Engine->D3D;
  d3d.Clear(0x00000000);
  if (!BigChipSet) return;
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  DrawBoard();
  if (!LidShut()) {
    SparkCloud->Render();
    DrawFlyingObjects();
  }
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  if (CreditStep()) DrawCredits();
  if (FadeSprite && FadeSprite->Alpha > 0) FadeSprite->Draw();
}
