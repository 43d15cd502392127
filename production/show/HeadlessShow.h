// HeadlessShow: the show without a screen: an offscreen engine of the given
// size with post-processing on, everything loaded without music, all of it
// released again when it goes. Its frames are a TFrameDriver's.
#pragma once

#include <cstdint>

#include "sGlobals.h"

class THeadlessShow {
 public:
  // The engine, its window and device. Throws std::runtime_error when they
  // cannot be made.
  THeadlessShow(int32_t Width, int32_t Height);
  ~THeadlessShow();
  THeadlessShow(const THeadlessShow&) = delete;
  THeadlessShow& operator=(const THeadlessShow&) = delete;

  // Everything the show needs, in its order. Throws EqorFileOpenError when
  // the archive is missing. Loading draws the program list's setups as
  // `WarmUp` says.
  void Load(const TWarmUpPlan& WarmUp = {});
};
