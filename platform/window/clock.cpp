// clock.cpp: the installed time source.
#include "clock.h"

namespace {
// Holds one shared time source, created as the real clock on first use; both free functions go
// through it, so a swap takes effect from the next call.
std::shared_ptr<TimeSource>& InstalledSource() {
  static std::shared_ptr<TimeSource> source = std::make_shared<RealTimeSource>();
  return source;
}
}  // namespace

void UseTimeSource(std::shared_ptr<TimeSource> source) {
  InstalledSource() = source ? std::move(source) : std::make_shared<RealTimeSource>();
}

uint32_t timeGetTime() { return InstalledSource()->Now(); }

void Sleep(uint32_t milliseconds) { InstalledSource()->Sleep(milliseconds); }
