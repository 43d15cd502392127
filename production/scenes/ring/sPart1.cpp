// sPart1.cpp: scene 5 on the timeline; it plays in the ring.
#include "sPart1.h"

#include "RingScene.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

void Scene5Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 1.5f;
    SmokeLevel = 0.95f;
    SetOverlayAlpha(FlashSprite, 0);
    // The ring comes up out of black.
    SetOverlayAlpha(FadeSprite, 255);
    StartRingScene();
    OpenSceneOnTimeline(5);
  }
  AnimateRing();
  FadeRingScene();
  if (SceneFinished(5)) HandOver(5);
}

void Scene5Render(int32_t) {
  if (CurrentScene != 5) return;
  BeginSceneFrame();
  DrawRingScene();
  DrawOverlays();
  EndSceneFrame();
}
