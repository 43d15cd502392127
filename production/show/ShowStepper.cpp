// ShowStepper.cpp: frames on the manual clock and the fast-forward loop.
#include "ShowStepper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "qorEngine.h"
#include "sSequencer.h"

namespace {
// The ring scene ping-pongs its picture through two targets every frame.
constexpr int32_t ScenesFeedingBackTheirPicture[] = {5};

// Draws come back however the fast-forward ends.
class TDiscardScope {
 public:
  explicit TDiscardScope(IDirect3DDevice9& device) : Device(device) {}
  ~TDiscardScope() { Device.SetDiscardDraws(FALSE); }
  TDiscardScope(const TDiscardScope&) = delete;
  TDiscardScope& operator=(const TDiscardScope&) = delete;

 private:
  IDirect3DDevice9& Device;
};
}  // namespace

uint32_t FirstDrawnTime(uint32_t Target) {
  uint32_t first = Target > FastForwardWarmUpMs ? Target - FastForwardWarmUpMs : 0;
  for (int32_t scene : ScenesFeedingBackTheirPicture) {
    const TSceneTiming& timing = SceneTiming(scene);
    if (Target > timing.Start && Target - timing.Start <= timing.Length) first = std::min(first, timing.Start);
  }
  return first;
}

std::string DescribeFastForward(const TFastForwardFigures& Figures) {
  char line[160];
  std::snprintf(line, sizeof line, "fast-forward to %u ms: %.2f s (%llu frames unseen in %.2f s, %llu drawn in %.2f s)",
                Figures.Target, (Figures.UnseenMs + Figures.DrawnMs) / 1000.0,
                static_cast<unsigned long long>(Figures.UnseenFrames), Figures.UnseenMs / 1000.0,
                static_cast<unsigned long long>(Figures.DrawnFrames), Figures.DrawnMs / 1000.0);
  return line;
}

TShowStepper::TShowStepper(std::shared_ptr<ManualTimeSource> Clock_, uint32_t Fps_, uint64_t FirstIndex)
    : Clock(std::move(Clock_)), Fps(Fps_), NextIndex(FirstIndex) {}

bool TShowStepper::FrameAt(uint32_t Time) {
  if (!Engine->PumpMessages()) return false;
  // The engine's clock reads what it read at its last frame, so stepping by
  // the demo-time difference makes FrameTime exactly that difference.
  Clock->Step(Time - Engine->Time);
  Engine->RenderFrame();
  NextIndex = GridIndexAfter(Time, Fps);
  return true;
}

bool TShowStepper::NextFrame() {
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
  const uint32_t firstDrawn = FirstDrawnTime(Target);
  while (DemoTimeOf(NextIndex) < Target) {
    const bool drawn = DemoTimeOf(NextIndex) >= firstDrawn;
    device.SetDiscardDraws(drawn ? FALSE : TRUE);
    const WallClock::time_point start = WallClock::now();
    if (!NextFrame()) return false;
    const double ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
    (drawn ? Figures.DrawnMs : Figures.UnseenMs) += ms;
    ++(drawn ? Figures.DrawnFrames : Figures.UnseenFrames);
  }
  return true;
}
