// FixedStepShow: the show without a screen, driven frame by frame on the
// manual clock: frame k plays at demo time k * 1000 / fps, computed from the
// index so rounding never accumulates. Capture and benchmark build on it;
// a range starting later fast-forwards to it on the same frame grid, so its
// frames are those of the whole show.
#pragma once

#include <cstdint>
#include <memory>

#include "ShowStepper.h"
#include "clock.h"

class TFixedStepShow {
 public:
  // Offscreen engine of the given size, post-processing on, everything
  // loaded without music. Throws std::runtime_error when the engine cannot
  // be made, EqorFileOpenError when the archive is missing. Releases it all
  // again when destroyed.
  TFixedStepShow(int32_t Width, int32_t Height, uint32_t Fps);
  ~TFixedStepShow();
  TFixedStepShow(const TFixedStepShow&) = delete;
  TFixedStepShow& operator=(const TFixedStepShow&) = delete;

  // Renders the next frame; false, rendering nothing, once the show has closed.
  bool NextFrame() { return Stepper->NextFrame(); }
  // Plays every frame before Time unseen but for those from
  // FirstDrawnTime(Time) on; NextFrame then renders the first at or after it.
  bool FastForwardTo(uint32_t Time) { return Stepper->FastForwardTo(Time); }
  const TFastForwardFigures& LastFastForward() const { return Stepper->LastFastForward(); }
  // Demo time of the frame NextFrame renders next.
  uint32_t NextFrameTime() const { return Stepper->NextFrameTime(); }
  // Demo time of frame Index.
  uint32_t DemoTimeOf(uint64_t Index) const { return Stepper->DemoTimeOf(Index); }
  // Index of the frame NextFrame rendered last.
  uint64_t FrameIndex() const { return Stepper->FrameIndex(); }
  // Resident memory (KiB) once the window, the GL context and the back
  // buffer existed, before anything was loaded: the cost of an empty window.
  uint64_t WindowResidentKb() const { return WindowKb; }
  // Programs the device had built when loading ended.
  uint32_t ProgramsBuiltByLoading() const { return LoadingPrograms; }

 private:
  std::shared_ptr<ManualTimeSource> Clock;
  std::unique_ptr<TShowStepper> Stepper;
  uint64_t WindowKb = 0;
  uint32_t LoadingPrograms = 0;
};
