// ShowStepper.cpp: frames on the manual clock and the fast-forward loop.
#include "ShowStepper.h"

#include <chrono>
#include <cstdio>

#include "qorEngine.h"
#include "sGlobals.h"
#include "ShowTimeline.h"

namespace {
// Draws come back however the fast-forward ends.
class TDiscardScope {
 public:
  explicit TDiscardScope(IDirect3DDevice9& device) : Device(device) {}
  // Switches both settings off rather than back to earlier values. The constructor changes
  // neither; FastForwardTo sets them for each frame.
  ~TDiscardScope() {
    Device.SetDiscardDraws(FALSE);
    KeepHistoryDraws = false;
  }
  TDiscardScope(const TDiscardScope&) = delete;
  TDiscardScope& operator=(const TDiscardScope&) = delete;

 private:
  IDirect3DDevice9& Device;
};
}  // namespace

// Stops at 0 because the unsigned subtraction would wrap: 1500 gives 0, 90000 gives 88000.
uint32_t FirstDrawnTime(uint32_t Target) { return Target > FastForwardWarmUpMs ? Target - FastForwardWarmUpMs : 0; }

// Testing Target > row.Start first keeps the subtraction from wrapping. 90000 lies 7715 ms into
// scene 5 and gives 82285; a target exactly at 82285 has no history behind it and gives itself.
uint32_t FirstHistoryTime(uint32_t Target) {
  for (const TTimelineRow& row : ShowTimeline)
    if (row.FeedsPictureBack && Target > row.Start && Target - row.Start <= row.Length) return row.Start;
  return Target;
}

std::string DescribeFastForward(const TFastForwardFigures& Figures) {
  // Stays empty without history frames, so the %s below adds nothing to the line.
  char history[64] = "";
  if (Figures.HistoryFrames > 0)
    std::snprintf(history, sizeof history, "%llu with their history in %.2f s, ",
                  static_cast<unsigned long long>(Figures.HistoryFrames), Figures.HistoryMs / 1000.0);
  char line[224];
  std::snprintf(line, sizeof line,
                "fast-forward to %u ms: %.2f s (%llu frames unseen in %.2f s, %s%llu drawn in %.2f s)", Figures.Target,
                Figures.TotalMs() / 1000.0, static_cast<unsigned long long>(Figures.UnseenFrames),
                Figures.UnseenMs / 1000.0, history, static_cast<unsigned long long>(Figures.DrawnFrames),
                Figures.DrawnMs / 1000.0);
  return line;
}

TShowStepper::TShowStepper(std::shared_ptr<ManualTimeSource> Clock_, uint32_t Fps_, uint64_t FirstIndex)
    : Clock(std::move(Clock_)), Fps(Fps_), NextIndex(FirstIndex) {}

// Time must not be before Engine->Time, or the unsigned step wraps. A closed show returns before
// the clock or NextIndex moves.
bool TShowStepper::FrameAt(uint32_t Time) {
  if (!Engine->PumpMessages()) return false;
  // The engine's clock reads what it read at its last frame, so stepping by
  // the demo-time difference makes FrameTime exactly that difference.
  Clock->Step(Time - Engine->Time);
  Engine->RenderFrame();
  // Goes on strictly after Time: at 60 frames a second, 100 leads to frame 7 at 116, not to frame
  // 6 at 100 again.
  NextIndex = GridIndexAfter(Time, Fps);
  return true;
}

bool TShowStepper::NextFrame() {
  // Kept because FrameAt moves NextIndex by time. Counting from the index also keeps frames that
  // share a millisecond, as they would above 1000 a second.
  const uint64_t index = NextIndex;
  if (!FrameAt(DemoTimeOf(index))) return false;
  NextIndex = index + 1;
  return true;
}

bool TShowStepper::FastForwardTo(uint32_t Target) {
  using WallClock = std::chrono::steady_clock;
  IDirect3DDevice9& device = *Engine->D3D->Device;
  TDiscardScope discard(device);
  Figures = {};
  Figures.Target = Target;
  const uint32_t firstDrawn = FirstDrawnTime(Target), firstHistory = FirstHistoryTime(Target);
  // Strictly before Target, so a frame exactly at Target is left to NextFrame.
  while (DemoTimeOf(NextIndex) < Target) {
    const uint32_t time = DemoTimeOf(NextIndex);
    // Drawn wins over history. For 90000, frames are unseen before 82285, make history draws
    // before 88000 and are drawn whole from there.
    const bool drawn = time >= firstDrawn, history = !drawn && time >= firstHistory;
    // Both settings must be in place before NextFrame renders.
    device.SetDiscardDraws(drawn ? FALSE : TRUE);
    KeepHistoryDraws = history;
    const WallClock::time_point start = WallClock::now();
    if (!NextFrame()) return false;
    // A frame that finds the show closed has already returned, so it is neither timed nor counted.
    const double ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
    (drawn ? Figures.DrawnMs : history ? Figures.HistoryMs : Figures.UnseenMs) += ms;
    ++(drawn ? Figures.DrawnFrames : history ? Figures.HistoryFrames : Figures.UnseenFrames);
  }
  return true;
}
