// BackgroundWarmUp: the driver warmed up for the show while it plays.
// Loading draws the program list's setups for as long as it can afford
// (see BuildPrograms); a software rasteriser compiles code for the rest
// the first time a frame draws them, 10 to 45 ms each. A helper process,
// this same program started with BackgroundWarmUpSwitch alone, draws every
// setup in a window of its own that is never shown, on the video driver
// and with the back buffer and target formats of the show, so its
// driver's disk shader cache holds that code when the show first needs
// it and the show's first draw of a setup costs a look-up in the cache.
// While the show loads, the two take setups from one counter in shared
// memory, so each compiles what the other does not.
//
// The helper opens no sound and cannot touch the show's pixels; it dies
// with the show, ends when it is done, and a helper that cannot start or
// fails only leaves the show to compile for itself.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>

class TBackgroundWarmUp {
 public:
  // Starts the helper and shares loading's warm-up with it (see
  // ShareLoadingWarmUp); call once the engine (and so the video driver) is
  // up, before loading.
  TBackgroundWarmUp();
  // Stops a helper still at work and collects it; loading warms up alone
  // again.
  ~TBackgroundWarmUp();
  TBackgroundWarmUp(const TBackgroundWarmUp&) = delete;
  TBackgroundWarmUp& operator=(const TBackgroundWarmUp&) = delete;

  bool Started() const { return Helper > 0; }

 private:
  pid_t Helper = -1;
  std::atomic<uint32_t>* NextSetup = nullptr;  // in memory the helper maps too
};

// The helper's whole command line after the program's name.
constexpr const char* BackgroundWarmUpSwitch = "--background-warm-up";

// The helper's body; its exit code.
int RunBackgroundWarmUp();
