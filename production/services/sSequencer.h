// sSequencer: the timeline protocol the scene pairs follow. There is no
// sequencer object; each update procedure opens its scene on its first
// call, advances its step by its rule, and hands over to the next pair when
// its length is reached. These helpers hold the shared parts of that, and
// read the timeline the show installs: the scenes sit below the show, so
// they know the next scene only as the timeline's next row.
#pragma once

#include <cstdint>
#include <span>

#include "qorEngine.h"

// A scene procedure as the timeline names it; the engine takes it as a TSceneProc.
using TSceneProcedure = void (*)(int32_t FrameTime);

// One scene of the show.
struct TTimelineRow {
  int32_t Scene;
  TSceneProcedure Update, Render;
  uint32_t Start;         // nominal SceneStartTime; scene 1 starts at its first frame instead
  uint32_t Length;        // the scene ends once elapsed reaches it
  bool FeedsPictureBack;  // carries its picture from frame to frame (a fast-forward must draw it)
};

// Installs the show's rows, scene 1 first, one per scene in order; they
// must outlive every frame.
void UseTimeline(std::span<const TTimelineRow> Rows);
const TTimelineRow& TimelineRow(int32_t Scene);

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
// SceneStep back to 0 and the pair of the row after Scene's installed.
void HandOver(int32_t Scene);
