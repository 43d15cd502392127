// clock.h: the millisecond clock the engine runs on. The real clock reads
// SDL's ticks as a 32-bit count that wraps like the Windows timer; a manual
// clock is set or stepped by its owner (the tests), so frames can be driven
// at exact times. Sleep goes through the same source: on the manual clock it
// advances time instead of waiting.
#pragma once

#include <cstdint>
#include <memory>

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// SDL_GetTicks truncated to 32 bits: wraps after about 49.7 days.
class RealTimeSource final : public TimeSource {
 public:
  uint32_t Now() override;
  void Sleep(uint32_t milliseconds) override;
};

class ManualTimeSource final : public TimeSource {
 public:
  explicit ManualTimeSource(uint32_t start = 0) : Time(start) {}
  uint32_t Now() override { return Time; }
  void Sleep(uint32_t milliseconds) override { Step(milliseconds); }
  void Set(uint32_t time) { Time = time; }
  void Step(uint32_t milliseconds) { Time += milliseconds; }  // wraps at 2^32 like the real one

 private:
  uint32_t Time;
};

// Installs the clock every caller of timeGetTime and Sleep sees; null puts
// the real clock back.
void UseTimeSource(std::shared_ptr<TimeSource> source);

uint32_t timeGetTime();
void Sleep(uint32_t milliseconds);
