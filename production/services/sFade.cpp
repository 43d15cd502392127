// sFade.cpp: one frame of a fade in and out.
#include "sFade.h"

// Advances one fade by a frame from the time since phaseStart: with InMs 500, 250 ms gives alpha
// 0.5. The unsigned subtraction stays right across a clock wrap.
void StepFade(int32_t& state, uint32_t& phaseStart, float& alpha, uint32_t now, const TFadeLengths& lengths) {
  const auto phase = static_cast<float>(now - phaseStart);
  if (state == FadeState::FadingIn) {
    alpha = phase / lengths.InMs;
    if (alpha > 1) {
      alpha = 1;
      phaseStart = now;
      state = FadeState::FadingOut;
    }
  } else if (state == FadeState::FadingOut) {
    alpha = 1 - phase / lengths.OutMs;
    if (alpha <= 0) {
      alpha = 0;
      state = FadeState::Idle;
    }
  }
}
