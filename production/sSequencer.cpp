// sSequencer.cpp: opening, stepping and handing over scenes.
#include "sSequencer.h"

#include "sGlobals.h"

// Drives the timeline through shared variables: a scene's update opens it while SceneStep is 0,
// the advance calls raise SceneStep, and HandOver zeroes it so the next update opens its own
// scene.
void OpenScene(int32_t Scene, uint32_t StartTime) {
  CurrentScene = Scene;
  SceneStep = 1;
  SceneStartTime = StartTime;
  StepStartTime = StartTime;
}

void OpenSceneOnTimeline(int32_t Scene) {
  OpenScene(Scene, Scene == 1 ? Engine->Time : SceneTiming(Scene).Start);
}

uint32_t SceneElapsed() { return Engine->Time - SceneStartTime; }

void AdvanceByTable(std::span<const uint32_t> StepEnds) {
  if (SceneStep == 0 || SceneStep > StepEnds.size()) return;
  if (SceneElapsed() >= StepEnds[SceneStep - 1]) {
    ++SceneStep;
    StepStartTime = Engine->Time;
  }
}

void AdvanceByPeriod(uint32_t Period) {
  if (Engine->Time - StepStartTime >= Period) {
    ++SceneStep;
    // Adding Period instead of taking the current time keeps lateness out: a 3429 ms step noticed
    // at 3500 still ends at 3429.
    StepStartTime += Period;
  }
}

bool SceneFinished(int32_t Scene) { return SceneElapsed() >= SceneTiming(Scene).Length; }

void HandOver(TSceneProc NextUpdate, TSceneProc NextRender) {
  SceneStep = 0;
  Engine->SetScene(std::move(NextUpdate), std::move(NextRender));
}
