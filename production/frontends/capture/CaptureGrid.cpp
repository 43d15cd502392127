// CaptureGrid.cpp: the requested times against the grid and the show's end.
#include "CaptureGrid.h"

#include "FrameDriver.h"
#include "ShowTimeline.h"

// Checks the times a capture asks for against its frame grid. The show's last frame is the first
// grid frame at or after its closing time, so a request slightly past the close can still be met.
// CheckCaptureTimes compares single times, then the range, with that frame and returns the first
// refusal as text.
uint32_t LastFrameTime(uint32_t Fps) { return GridTime(GridIndexAtOrAfter(ShowLengthMs, Fps), Fps); }

namespace {
std::string Ms(uint32_t Time) { return std::to_string(Time) + " ms"; }

std::string ShowsEnd(uint32_t Fps) {
  return "the show's last frame at " + std::to_string(Fps) + " fps is at " + Ms(LastFrameTime(Fps)) +
         " (it closes at " + Ms(ShowLengthMs) + ")";
}
}  // namespace

std::string CheckCaptureTimes(const TShowOptions& Options) {
  const uint32_t fps = Options.Fps, last = LastFrameTime(fps);
  // Only the last entry is compared, so At must be in ascending order.
  if (!Options.At.empty() && Options.At.back() > last)
    return "--at " + std::to_string(Options.At.back()) + " has no frame: " + ShowsEnd(fps);
  // Rounds up: 17 ms at 60 fps gives index 2, shown at 33 ms.
  const uint64_t first = GridIndexAtOrAfter(Options.From, fps);
  const uint32_t firstTime = GridTime(first, fps);
  if (firstTime > last) return "--from " + std::to_string(Options.From) + " has no frame: " + ShowsEnd(fps);
  if (Options.To && firstTime >= *Options.To) {
    // From > 0 here (the range would hold frame 0), so a frame lies before it.
    return "no frame of the " + std::to_string(fps) + "-fps grid falls in " + std::to_string(Options.From) + " to " +
           Ms(*Options.To) + " (--to is not included; the nearest frames are at " + Ms(GridTime(first - 1, fps)) +
           " and " + Ms(firstTime) + ")";
  }
  return {};
}
