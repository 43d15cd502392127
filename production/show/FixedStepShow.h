// FixedStepShow: the show without a screen, driven frame by frame on the
// manual clock: frame k plays at demo time k * 1000 / fps, computed from the
// index so rounding never accumulates. Capture and benchmark build on it.
#pragma once

#include <cstdint>
#include <memory>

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
  bool NextFrame();
  // Demo time of frame Index.
  uint32_t DemoTimeOf(uint64_t Index) const;
  // Index of the frame NextFrame rendered last.
  uint64_t FrameIndex() const { return NextIndex - 1; }
  // Resident memory (KiB) once the window, the GL context and the back
  // buffer existed, before anything was loaded: the cost of an empty window.
  uint64_t WindowResidentKb() const { return WindowKb; }
  // Programs the device had built when loading ended.
  uint32_t ProgramsBuiltByLoading() const { return LoadingPrograms; }

 private:
  std::shared_ptr<ManualTimeSource> Clock;
  uint32_t Fps;
  uint32_t ClockBase = 0;
  uint64_t NextIndex = 0;
  uint64_t WindowKb = 0;
  uint32_t LoadingPrograms = 0;
};
