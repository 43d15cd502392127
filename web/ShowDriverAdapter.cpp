// ShowDriverAdapter.cpp: the show driver on today's engine: the manual clock
// borrowed for the page's whole stay, each frame stepped to its demo time
// and rendered through the engine's own frame, as the fixed-step front ends
// do. Temporary: the show's own frame driver takes its place.
#include <memory>

#include "ShowDriver.h"
#include "ShowStepper.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {
std::shared_ptr<ManualTimeSource> Clock;
std::unique_ptr<BorrowedTimeSource> Borrowed;
std::unique_ptr<TShowStepper> Stepper;
}  // namespace

void StartShowDriver() {
  Clock = std::make_shared<ManualTimeSource>();
  Borrowed = std::make_unique<BorrowedTimeSource>(Clock);
  Stepper = std::make_unique<TShowStepper>(Clock, FastForwardFps, 0);
}

bool PlayShowFrame(uint32_t Time, TFrameUse Use) {
  if (!Engine || !Stepper || Time < Engine->Time) return false;
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetDiscardDraws(Use == TFrameUse::Shown ? FALSE : TRUE);
  KeepHistoryDraws = Use == TFrameUse::History;
  const bool played = Stepper->FrameAt(Time);
  device.SetDiscardDraws(FALSE);
  KeepHistoryDraws = false;
  return played;
}

void StopShowDriver() {
  Stepper.reset();
  Borrowed.reset();
  Clock.reset();
}
