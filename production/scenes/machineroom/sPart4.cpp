// sPart4.cpp: scenes 3 and 6 on the timeline; both play in the machine room.
#include "sPart4.h"

#include "MachineRoom.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace {
// Both scenes frame the room the same way; the fog belongs to the room only.
void RenderMachineRoom(int32_t Scene, int32_t FrameTime) {
  if (CurrentScene != Scene) return;
  IDirect3DDevice9& device = *Engine->D3D->Device;
  BeginSceneFrame();
  Engine->D3D->Clear(0x00000000);
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  DrawMachineRoom(FrameTime);
  device.SetRenderState(D3DRS_FOGENABLE, FALSE);
  EndSceneFrame();
}
}  // namespace

void Scene3Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 3;
    SinusLevel = 80;
    StartScene3Room();
    OpenSceneOnTimeline(3);
  }
  AnimateScene3Room();
  AdvanceScene3Steps();
  if (SceneFinished(3)) HandOver(3);
}

void Scene3Render(int32_t FrameTime) { RenderMachineRoom(3, FrameTime); }

void Scene6Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 1.5f;
    StartScene6Room();
    OpenSceneOnTimeline(6);
  }
  AnimateScene6Room();
  if (SceneFinished(6)) HandOver(6);
}

void Scene6Render(int32_t FrameTime) { RenderMachineRoom(6, FrameTime); }
