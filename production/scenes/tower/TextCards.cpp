// TextCards.cpp: the cards of steps 5 to 8. Each starts at its delay into
// the step, fades in over 300 ms and out over 500 ms while sliding left at
// half a unit per second; none starts again before the next step.
#include "Tower.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr float FadeInMs = 300.0f;
constexpr float FadeOutMs = 500.0f;
constexpr float SlideMsPerUnit = 2000.0f;

void DrawSingle(TzepObject& object) {
  object.ApplyWorldMatrix();
  object.RenderWithStates(false, false);
}

}  // namespace

void MoveCards() {
  const uint32_t now = Engine->Time;
  const uint32_t stepTime = now - StepStartTime;
  for (size_t i = 0; i < Cards.size(); ++i) {
    TzepObject& card = *Cards[i];
    if (CardFadeTime[i] == 0 && stepTime >= CardDelay[i]) {
      CardFadeTime[i] = CardMoveStart[i] = StepStartTime + CardDelay[i];
      CardState[i] = CardPhase::FadingIn;
      ++CardCount;
    }
    if (CardState[i] != CardPhase::Idle)
      card.Position.x = CardStartX[i] - static_cast<float>(now - CardMoveStart[i]) / SlideMsPerUnit;
    float& alpha = card.Material.Diffuse.a;
    if (CardState[i] == CardPhase::FadingIn) {
      alpha = static_cast<float>(now - CardFadeTime[i]) / FadeInMs;
      if (alpha > 1) {
        alpha = 1;
        CardFadeTime[i] = now;
        CardState[i] = CardPhase::FadingOut;
      }
    } else if (CardState[i] == CardPhase::FadingOut) {
      alpha = 1 - static_cast<float>(now - CardFadeTime[i]) / FadeOutMs;
      if (alpha <= 0) {
        alpha = 0;
        CardState[i] = CardPhase::Idle;
      }
    }
  }
}

void RestartCards() {
  const uint32_t now = Engine->Time;
  CardState = {CardPhase::FadingIn, CardPhase::Idle, CardPhase::Idle, CardPhase::Idle};
  CardFadeTime = {now, 0, 0, 0};
  CardMoveStart = {now, 0, 0, 0};
  CardCount = 1;
}

void DrawCards() {
  for (auto& card : Cards) DrawSingle(*card);
}
