// sPart7.cpp: scenes 1 and 8 on the timeline, both on the circuit board;
// their load procedure also makes the overlay sprites every scene uses.
#include "sPart7.h"

#include "BoardModel.h"
#include "BoardScenes.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace {
// Elapsed ms at which each of scene 1's steps ends; the last lies past the
// scene's end, so step 13 lasts until the hand-over.
constexpr uint32_t Scene1StepEnds[] = {735, 1700, 2435, 3400, 4135, 5100, 5835, 6857, 13927, 24857, 27430, 38900, 50000};

// A sprite over the back buffer's width, filled with one opaque colour.
std::unique_ptr<TqorSprite> MakeOverlay(int32_t Height, uint8_t Grey, uint8_t Alpha) {
  TqorD3D& d3d = *Engine->D3D;
  auto sprite = std::make_unique<TqorSprite>(&d3d);
  TTextureSlot texture;
  sprite->CreateTexture(d3d.Width, Height, D3DFMT_A8R8G8B8, texture);
  sprite->FillColor(Grey, Grey, Grey);
  sprite->SetAlpha(Alpha);
  return sprite;
}

// Stage 0 lights the texture by the vertex colour.
void ModulateTextureByDiffuse() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}
}  // namespace

// The order matters: every random draw here comes first in the show's
// one sequence, and the later builders read the board's chip.
void CreateBoardScenes() {
  SetupLights();
  ModulateTextureByDiffuse();
  const int32_t height = Engine->D3D->Height;
  LetterboxSprite = MakeOverlay(height / 8, 0, 255);
  FadeSprite = MakeOverlay(height, 0, 0);
  FlashSprite = MakeOverlay(height, 255, 0);
  CreateBoardSet();
  CreateSignals();
  CreateDustCloud();
  CreateSparkCloud();
  CreateFlyingObjects();
  CreateBoardCameraPath();
  CreateCreditPlanes();
}

void FreeBoardScenes() {
  FreeBoardSceneObjects();
  FreeBoardModel();
  LetterboxSprite.reset();
  FadeSprite.reset();
  FlashSprite.reset();
}

void Scene1Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 2.5f;
    StartScene1();
    OpenSceneOnTimeline(1);
  }
  AnimateScene1();
  AdvanceByTable(Scene1StepEnds);
  if (SceneFinished(1)) {
    HandBackBorrowedObjects();
    HandOver(1);
  }
}

void Scene1Render(int32_t) {
  if (CurrentScene != 1) return;
  BeginSceneFrame();
  DrawScene1();
  DrawOverlays();
  EndSceneFrame();
}

void Scene8Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 2.5f;
    StartScene8();
    OpenSceneOnTimeline(8);
  }
  AnimateScene8();
  AdvanceScene8Steps();
  // The show ends here; asked again every frame until the loop has ended.
  if (SceneFinished(8)) Engine->Close();
}

void Scene8Render(int32_t) {
  if (CurrentScene != 8) return;
  BeginSceneFrame();
  DrawScene8();
  EndSceneFrame();
}
