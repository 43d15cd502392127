// sFade: the fade the credits and the text cards share. A plane fades in
// along a straight ramp of its diffuse alpha, then out along another, then
// rests; each fade times itself from the moment its phase began.
#pragma once

#include <cstdint>

namespace FadeState {
constexpr int32_t Idle = 0;
constexpr int32_t FadingIn = 1;
constexpr int32_t FadingOut = 2;
}  // namespace FadeState

struct TFadeLengths {
  float InMs, OutMs;
};

// One frame of the fade at `now`. Fading in: alpha = (now - phaseStart) /
// InMs; once above 1, alpha is 1 and the fade-out begins at now. Fading
// out: alpha = 1 - (now - phaseStart) / OutMs; once no longer above 0,
// alpha is 0 and the fade rests. Idle leaves everything alone.
void StepFade(int32_t& state, uint32_t& phaseStart, float& alpha, uint32_t now, const TFadeLengths& lengths);
