// ShowStepper: the show's frames at exact demo times on a manual clock, and
// fast-forwarding. A fast-forward plays every frame with the update and
// render procedures unchanged while the device discards the draws (every
// state, matrix, light and resource is kept), so each object reaches exactly
// the state it has when the show is played through; the frames of the last
// FastForwardWarmUpMs before the target are drawn, so pictures built over
// frames (echo copies, blur catching up) are warm when the target is shown.
// Inside a scene that feeds its picture back from frame to frame, its
// history draws (THistoryDraws) are made from the scene's start: the 8-bit
// feedback keeps faint light far longer than the warm-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clock.h"

inline constexpr uint32_t FastForwardWarmUpMs = 2000;
// The first demo time a fast-forward to Target draws whole frames of.
uint32_t FirstDrawnTime(uint32_t Target);
// The first demo time a fast-forward to Target makes history draws at:
// Target itself unless Target lies in a scene that feeds its picture back.
uint32_t FirstHistoryTime(uint32_t Target);
// The frame rate a fast-forward plays at, unless it leads into a capture.
inline constexpr uint32_t FastForwardFps = 60;

// Frame Index of a grid of Fps frames a second plays at Index * 1000 / Fps,
// computed from the index so rounding never accumulates.
constexpr uint32_t GridTime(uint64_t Index, uint32_t Fps) { return static_cast<uint32_t>(Index * 1000 / Fps); }
// The first frame of the grid after demo time Time.
constexpr uint64_t GridIndexAfter(uint32_t Time, uint32_t Fps) {
  return ((uint64_t{Time} + 1) * Fps + 999) / 1000;
}

// What the last fast-forward cost: frames played unseen, frames of which
// only the history draws were made, and frames drawn for the warm-up, with
// the wall-clock time of each part.
struct TFastForwardFigures {
  uint32_t Target = 0;
  uint64_t UnseenFrames = 0, HistoryFrames = 0, DrawnFrames = 0;
  double UnseenMs = 0, HistoryMs = 0, DrawnMs = 0;
  double TotalMs() const { return UnseenMs + HistoryMs + DrawnMs; }
};

// One line for logs and reports: "fast-forward to 150000 ms: 2.41 s (8880
// frames unseen in 1.20 s, 120 drawn in 1.21 s)", with "N with their
// history in T s" between the two where history draws were made.
std::string DescribeFastForward(const TFastForwardFigures& Figures);

class TShowStepper {
 public:
  // Steps the global Engine, whose clock Clock must be (resynchronised to it
  // since it was installed); FirstIndex is the grid frame NextFrame renders
  // first.
  TShowStepper(std::shared_ptr<ManualTimeSource> Clock, uint32_t Fps, uint64_t FirstIndex);

  // Renders the next grid frame; false, rendering nothing, once the show
  // has closed.
  bool NextFrame();
  // Renders one frame at demo time Time (not before the engine's Time), off
  // the grid; the grid goes on after it.
  bool FrameAt(uint32_t Time);
  // Renders every grid frame before Target, drawing only those from
  // FirstDrawnTime(Target) on and the history draws from
  // FirstHistoryTime(Target) on; NextFrame then renders the first frame at
  // or after Target. False when the show closed on the way.
  bool FastForwardTo(uint32_t Target);

  const TFastForwardFigures& LastFastForward() const { return Figures; }

  uint32_t DemoTimeOf(uint64_t Index) const { return GridTime(Index, Fps); }
  uint32_t NextFrameTime() const { return DemoTimeOf(NextIndex); }
  // The grid frame NextFrame rendered last.
  uint64_t FrameIndex() const { return NextIndex - 1; }

 private:
  std::shared_ptr<ManualTimeSource> Clock;
  uint32_t Fps;
  uint64_t NextIndex;
  TFastForwardFigures Figures;
};
