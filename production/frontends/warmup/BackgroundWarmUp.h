// BackgroundWarmUp: the driver warmed up for the show while it plays.
// Loading draws the program list's setups for as long as it can afford
// (see BuildPrograms); a software rasteriser compiles code for the rest
// the first time a frame draws them, 10 to 45 ms each. A helper process,
// this same program started with BackgroundWarmUpSwitch alone, draws every
// setup of the list in a window of its own that is never shown, on the
// show's video driver, at the show's size and counting fragments when the
// show does, so its driver's disk shader cache holds that code before the
// show first needs it: the show's first draw of a setup then costs a
// look-up in the cache. While the show loads, the two
// take the list's setups from one counter in shared memory, so each
// compiles what the other does not.
//
// The helper opens no sound and cannot touch the show's pixels; it runs
// below the show's priority, dies with the show, ends when done, and a
// helper that cannot start or fails only leaves the show to compile for
// itself.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "sGlobals.h"

// What the show hands its helper, in memory both map.
struct TWarmUpShare {
  std::atomic<uint32_t> NextSetup{0};  // the list's next setup nobody took yet
  uint32_t Width = 0, Height = 0;      // the show's back buffer
  // The show counts the fragments it draws (the benchmark does), which
  // llvmpipe compiles other code for.
  uint32_t CountsFragments = 0;
};

class TBackgroundWarmUp {
 public:
  // Starts the helper for a show of this size, counting fragments or not
  // (see TWarmUpShare); call once the engine (and so the video driver) is
  // up, before loading.
  TBackgroundWarmUp(int32_t Width, int32_t Height, bool CountsFragments);
  // Stops a helper still at work and collects it.
  ~TBackgroundWarmUp();
  TBackgroundWarmUp(const TBackgroundWarmUp&) = delete;
  TBackgroundWarmUp& operator=(const TBackgroundWarmUp&) = delete;

  bool Started() const { return Helper > 0; }
  // How loading shares the warm-up with the helper: the setups come from
  // the counter the two share; alone when no helper started. Good while
  // this object lives.
  TWarmUpPlan LoadingPlan() const;

 private:
  pid_t Helper = -1;
  TWarmUpShare* Share = nullptr;
};

// The helper's whole command line after the program's name.
constexpr const char* BackgroundWarmUpSwitch = "--background-warm-up";
// Where the helper finds the share, and the seals that tell it from
// anything else a descriptor of that number could be.
constexpr int WarmUpShareDescriptor = 3;
constexpr int WarmUpShareSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW;

// The helper's body; its exit code.
int RunBackgroundWarmUp();
