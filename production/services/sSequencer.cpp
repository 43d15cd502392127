// sSequencer.cpp: the installed timeline, opening, stepping and handing
// over scenes.
#include "sSequencer.h"

#include <stdexcept>

#include "sGlobals.h"

namespace {
// Keeps the rows the show installed and moves the shared scene globals along them, measuring
// against Engine->Time. UseTimeline has to come first: until then the span is empty and every row
// lookup throws. An open scene counts its steps from 1, and HandOver puts the step back to 0.
std::span<const TTimelineRow> Timeline;
}  // namespace

void UseTimeline(std::span<const TTimelineRow> Rows) { Timeline = Rows; }

const TTimelineRow& TimelineRow(int32_t Scene) {
  if (Scene < 1 || static_cast<size_t>(Scene) > Timeline.size())
    throw std::out_of_range("scene " + std::to_string(Scene) + " is not on the installed timeline");
  return Timeline[static_cast<size_t>(Scene) - 1];
}

void OpenScene(int32_t Scene, uint32_t StartTime) {
  CurrentScene = Scene;
  SceneStep = 1;
  SceneStartTime = StartTime;
  StepStartTime = StartTime;
}

void OpenSceneOnTimeline(int32_t Scene) {
  OpenScene(Scene, Scene == 1 ? Engine->Time : TimelineRow(Scene).Start);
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
  // A late frame gains a single step and later calls catch up: with period 3429 and StepStartTime
  // 1000, a call at 8000 moves it to 4429, the next at 8010 to 7858.
  if (Engine->Time - StepStartTime >= Period) {
    ++SceneStep;
    StepStartTime += Period;
  }
}

bool SceneFinished(int32_t Scene) { return SceneElapsed() >= TimelineRow(Scene).Length; }

void HandOver(int32_t Scene) {
  // Looked up before anything changes, so after the last row this throws with SceneStep untouched.
  const TTimelineRow& next = TimelineRow(Scene + 1);
  SceneStep = 0;
  Engine->SetScene(next.Update, next.Render);
}
