// browser_clock.cpp: the real clock in a web page, in whole milliseconds,
// wrapping like the desktop's. It runs on the page's high-resolution time
// and, while the page's AudioContext (Module.audioContext) is running, on
// the audio clock instead: the music plays on that clock, so the show keeps
// time with what is heard however the page's callbacks are paced. A context
// the browser keeps suspended (no gesture, no sound card) stands still; the
// page's time carries on then. Each switch continues from the reading
// before, so the clock never jumps.
// A page's script must never block, so Sleep returns at once: what waits on
// the desktop (the sound output settling) is not needed behind a browser's
// audio, which starts on the user's click.
#include <emscripten.h>

#include "clock.h"

namespace {
EM_JS(double, PageClockMs, (), {
  if (!Module.ferrolithClock) Module.ferrolithClock = {source: "", base: 0, from: 0, last: 0};
  const clock = Module.ferrolithClock;
  const context = Module.audioContext;
  const audio = !!context && context.state === "running";
  const reading = audio ? context.currentTime * 1000 : performance.now();
  if (clock.source !== (audio ? "audio" : "page")) {
    clock.source = audio ? "audio" : "page";
    clock.base = clock.last;
    clock.from = reading;
  }
  clock.last = clock.base + Math.max(0, reading - clock.from);
  return clock.last;
});
}  // namespace

uint32_t RealTimeSource::Now() { return static_cast<uint32_t>(static_cast<uint64_t>(PageClockMs())); }

void RealTimeSource::Sleep(uint32_t) {}
