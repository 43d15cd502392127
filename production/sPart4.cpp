// sPart4.cpp: scenes 3 and 6 on the timeline; both play in the machine room.
#include "sPart4.h"

#include "qorEngine.h"
#include "sGlobals.h"
#include "sPart1.h"
#include "sPart2.h"
#include "sPart3.h"
#include "sSequencer.h"

namespace {
// Scene 3's steps end at these elapsed times; the third lasts the final 19 ms.
constexpr uint32_t Scene3StepEnds[] = {6848, 13696};

void DrawMachineRoom(int32_t) { Engine->D3D->Clear(0x00000000); }

// Both scenes frame the room the same way; the fog belongs to the room only.
void RenderMachineRoom(int32_t Scene, int32_t FrameTime) {
  if (CurrentScene != Scene) return;
  IDirect3DDevice9& device = *Engine->D3D->Device;
  BeginSceneFrame();
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  DrawMachineRoom(FrameTime);
  device.SetRenderState(D3DRS_FOGENABLE, FALSE);
  EndSceneFrame();
}
}  // namespace

// The gears, piston, fountains and cube frame join this unit with scene 3.
void CreateMachineRoom() {}
void FreeMachineRoom() {}

void Scene3Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 3;
    SinusLevel = 80;
    d3d.SetCameraPosition(5, 1.5f, 1);
    d3d.SetCameraTarget(5, 0, 5);
    OpenSceneOnTimeline(3);
  }
  AdvanceByTable(Scene3StepEnds);
  if (SceneFinished(3)) HandOver(Scene4Update, Scene4Render);
}

void Scene3Render(int32_t FrameTime) { RenderMachineRoom(3, FrameTime); }

void Scene6Update(int32_t) {
  TqorD3D& d3d = *Engine->D3D;
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 1.5f;
    d3d.SetCameraPosition(0, 2.5f, -13);
    OpenSceneOnTimeline(6);
  }
  if (SceneFinished(6)) HandOver(Scene7Update, Scene7Render);
}

void Scene6Render(int32_t FrameTime) { RenderMachineRoom(6, FrameTime); }
