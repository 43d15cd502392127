// sSequencer: the timeline protocol the scene pairs follow. There is no
// sequencer object; each update procedure opens its scene on its first
// call, advances its step by its rule, and hands over to the next pair when
// its length is reached. These helpers hold the shared parts of that.
#pragma once

#include <cstdint>
#include <span>

#include "qorEngine.h"

struct TSceneTiming {
  int32_t Scene;
  uint32_t Start;   // nominal SceneStartTime; scene 1 starts at its first frame instead
  uint32_t Length;  // the scene ends once elapsed reaches it
};

// Every scene after the first starts at its fixed time, so lateness never adds up.
inline constexpr TSceneTiming SceneTimeline[] = {
    {1, 0, 41141},       {2, 41140, 13715},  {3, 54855, 13715},  {4, 68570, 13715},
    {5, 82285, 13715},   {6, 96000, 13715},  {7, 109715, 27430}, {8, 137145, 23500},
};

inline constexpr const TSceneTiming& SceneTiming(int32_t Scene) { return SceneTimeline[Scene - 1]; }

// One beat bar of the music: the period of the stepping scenes.
inline constexpr uint32_t StepPeriod = 3429;

// Opens scene N at StartTime: CurrentScene, step 1, both start times.
void OpenScene(int32_t Scene, uint32_t StartTime);
// Opens scene N at its nominal start (scene 1: now).
void OpenSceneOnTimeline(int32_t Scene);
// Time - SceneStartTime, unsigned.
uint32_t SceneElapsed();
// Step ends as elapsed times; steps past the table's end never advance.
// StepStartTime takes the current Time.
void AdvanceByTable(std::span<const uint32_t> StepEnds);
// One step per period at most; StepStartTime stays on the period's grid.
void AdvanceByPeriod(uint32_t Period = StepPeriod);
// True once the current scene's length is reached.
bool SceneFinished(int32_t Scene);
// SceneStep back to 0 and the next pair installed.
void HandOver(TSceneProc NextUpdate, TSceneProc NextRender);
