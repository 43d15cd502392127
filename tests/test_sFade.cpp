// The shared fade in and out: the ramps, the turn at full strength, the
// rest at nothing, and an idle fade left alone.
#include <gtest/gtest.h>

#include "sFade.h"

namespace {

// Runs one StepFade call per row from a hand-set state, phase start and clock, then compares the
// three values the call may rewrite. The two lengths differ, so a ramp that used the wrong one
// would give a wrong alpha.
constexpr TFadeLengths Lengths{.InMs = 300, .OutMs = 500};

TEST(StepFade, RampsInTurnsAtFullStrengthRampsOutAndRests) {
  struct Case {
    int32_t State;
    uint32_t PhaseStart, Now;
    float Alpha;
    int32_t NextState;
    uint32_t NextPhaseStart;
    const char* What;
  };
  // A start other than 0 shows that the ramp counts from the phase start: at 1150, 150 of 300 ms
  // have passed, so alpha is 0.5.
  constexpr uint32_t Start = 1000;
  const Case cases[] = {
      {FadeState::FadingIn, Start, Start, 0, FadeState::FadingIn, Start, "the first frame"},
      {FadeState::FadingIn, Start, Start + 150, 0.5f, FadeState::FadingIn, Start, "half way in"},
      {FadeState::FadingIn, Start, Start + 300, 1, FadeState::FadingIn, Start, "exactly full: not above 1 yet"},
      {FadeState::FadingIn, Start, Start + 301, 1, FadeState::FadingOut, Start + 301, "above 1: the fade-out starts now"},
      {FadeState::FadingIn, Start, Start + 2000, 1, FadeState::FadingOut, Start + 2000, "a late frame turns at once"},
      {FadeState::FadingOut, Start, Start + 250, 0.5f, FadeState::FadingOut, Start, "half way out"},
      {FadeState::FadingOut, Start, Start + 500, 0, FadeState::Idle, Start, "no longer above 0: rests"},
      {FadeState::FadingOut, Start, Start + 900, 0, FadeState::Idle, Start, "a late frame rests at 0"},
      {FadeState::Idle, Start, Start + 100, 0.7f, FadeState::Idle, Start, "idle: alpha untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    int32_t state = c.State;
    uint32_t phaseStart = c.PhaseStart;
    // No ramp row expects 0.7, so the idle row passes only if alpha is left as it was.
    float alpha = 0.7f;
    StepFade(state, phaseStart, alpha, c.Now, Lengths);
    EXPECT_FLOAT_EQ(alpha, c.Alpha);
    EXPECT_EQ(state, c.NextState);
    EXPECT_EQ(phaseStart, c.NextPhaseStart);
  }
}

}  // namespace
