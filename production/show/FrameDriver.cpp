// FrameDriver.cpp: the policies' frame times, the fast-forward's discarded
// draws and its figures.
#include "FrameDriver.h"

#include <chrono>
#include <cstdio>

#include "ShowTimeline.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {
// One fast-forward frame's draw mode; frames are drawn again however it ends.
class TDrawModeScope {
 public:
  TDrawModeScope(IDeviceTools& tools, DrawMode mode) : Tools(tools) { Tools.SetDrawMode(mode); }
  // Sets Drawn rather than the mode found on entry, so these scopes must not be nested.
  ~TDrawModeScope() { Tools.SetDrawMode(DrawMode::Drawn); }
  TDrawModeScope(const TDrawModeScope&) = delete;
  TDrawModeScope& operator=(const TDrawModeScope&) = delete;

 private:
  IDeviceTools& Tools;
};
}  // namespace

// The comparison keeps the unsigned subtraction from wrapping: a target of 5000 gives 3000, one of
// 1500 gives 0.
uint32_t FirstDrawnTime(uint32_t Target) { return Target > FastForwardWarmUpMs ? Target - FastForwardWarmUpMs : 0; }

// Testing Target > row.Start first keeps the subtraction from wrapping. With a feeding scene from
// 60000 lasting 20000, a target of 70000 returns 60000. A target of exactly 60000 returns itself,
// as no earlier frame of that scene exists.
uint32_t FirstHistoryTime(uint32_t Target) {
  for (const TTimelineRow& row : ShowTimeline)
    if (row.FeedsPictureBack && Target > row.Start && Target - row.Start <= row.Length) return row.Start;
  return Target;
}

std::string DescribeFastForward(const TFastForwardFigures& Figures) {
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

TFrameDriver::TFrameDriver(uint32_t Fps_) : Fps(Fps_) {}

void TFrameDriver::FollowWallClock() {
  Engine->TimeFromCaller = false;
  Engine->ResyncClock();
  Current = TTimePolicy::WallClock;
}

void TFrameDriver::FollowGrid() {
  Engine->TimeFromCaller = true;
  // Before any frame has played, the engine's time of 0 would give index 1 and skip frame 0, hence
  // the Fresh case. Otherwise at 60 fps a time of 100 gives index 7, which plays at 116.
  NextIndex = Fresh ? 0 : GridIndexAfter(Engine->Time, Fps);
  Current = TTimePolicy::Grid;
}

void TFrameDriver::FastForwardTo(uint32_t Target) {
  if (Current != TTimePolicy::Grid) FollowGrid();
  Figures = {};
  Figures.Target = Target;
  FirstDrawn = FirstDrawnTime(Target);
  FirstHistory = FirstHistoryTime(Target);
  // When the next grid frame is already at or past the target, the policy stays on the grid and
  // the figures stay at zero.
  if (NextFrameTime() < Target) Current = TTimePolicy::FastForward;
}

void TFrameDriver::Hold() {
  Engine->TimeFromCaller = true;
  Current = TTimePolicy::Held;
}

void TFrameDriver::ShowRewound() {
  Fresh = true;
  NextIndex = 0;
}

bool TFrameDriver::Step() {
  if (!Engine->PumpMessages()) return false;
  switch (Current) {
    case TTimePolicy::WallClock:
      // NextIndex is not advanced here; FollowGrid works it out again from the engine's time.
      Engine->RenderFrame();
      break;
    case TTimePolicy::Grid:
      Engine->RenderFrameAt(NextFrameTime());
      ++NextIndex;
      break;
    case TTimePolicy::FastForward:
      RenderFastForwardFrame();
      break;
    case TTimePolicy::Held:
      // Returns before Fresh is cleared, so a show held before its first frame still begins with
      // frame 0.
      return true;
  }
  Fresh = false;
  return true;
}

bool TFrameDriver::StepAt(uint32_t Time) {
  if (!Engine->PumpMessages()) return false;
  Engine->RenderFrameAt(Time);
  // Rejoins the grid strictly after Time: at 60 fps a step at 110 is followed by frame 7 at 116.
  NextIndex = GridIndexAfter(Time, Fps);
  Fresh = false;
  return true;
}

void TFrameDriver::RenderFastForwardFrame() {
  using WallClock = std::chrono::steady_clock;
  const uint32_t time = NextFrameTime();
  // For a target of 70000 in a feeding scene that starts at 60000, frames are unseen before 60000,
  // history only up to 68000 and drawn from there. Elsewhere FirstHistory equals the target, so no
  // frame counts as history.
  const bool drawn = time >= FirstDrawn, history = !drawn && time >= FirstHistory;
  const WallClock::time_point start = WallClock::now();
  {
    TDrawModeScope mode(Engine->D3D->Tools(),
                        drawn ? DrawMode::Drawn : history ? DrawMode::HistoryOnly : DrawMode::Unseen);
    Engine->RenderFrameAt(time);
  }
  ++NextIndex;
  const double ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
  (drawn ? Figures.DrawnMs : history ? Figures.HistoryMs : Figures.UnseenMs) += ms;
  ++(drawn ? Figures.DrawnFrames : history ? Figures.HistoryFrames : Figures.UnseenFrames);
  // The frame at or after the target is left to the next Step, which renders it as an ordinary
  // grid frame.
  if (NextFrameTime() >= Figures.Target) Current = TTimePolicy::Grid;
}

bool PlayFastForward(TFrameDriver& Driver, uint32_t Target) {
  Driver.FastForwardTo(Target);
  while (Driver.FastForwarding())
    if (!Driver.Step()) return false;
  return true;
}
