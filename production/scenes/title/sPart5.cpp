// sPart5.cpp: scene 2 on the timeline; the title plays in its own folder.
#include "sPart5.h"

#include "sGlobals.h"
#include "sSequencer.h"

void Scene2Update(int32_t) {
  if (SceneStep == 0) {
    PostEffect = 1;
    BlurLevel = 0.01f;
    StartTitleScene();
    OpenSceneOnTimeline(2);
  }
  AnimateTitleScene();
  if (SceneFinished(2)) HandOver(2);
}

void Scene2Render(int32_t) {
  if (CurrentScene != 2) return;
  BeginSceneFrame();
  DrawTitleScene();
  EndSceneFrame();
}
