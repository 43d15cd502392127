// TextCards.cpp: the cards of steps 5 to 8. Each starts at its delay into
// the step, fades in over 300 ms and out over 500 ms while sliding left at
// half a unit per second; none starts again before the next step.
#include "Tower.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr TFadeLengths CardFade{.InMs = 300.0f, .OutMs = 500.0f};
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
      CardState[i] = FadeState::FadingIn;
      ++CardCount;
    }
    if (CardState[i] != FadeState::Idle)
      card.Position.x = CardStartX[i] - static_cast<float>(now - CardMoveStart[i]) / SlideMsPerUnit;
    StepFade(CardState[i], CardFadeTime[i], card.Material.Diffuse.a, now, CardFade);
  }
}

void RestartCards() {
  const uint32_t now = Engine->Time;
  CardState = {FadeState::FadingIn, FadeState::Idle, FadeState::Idle, FadeState::Idle};
  CardFadeTime = {now, 0, 0, 0};
  CardMoveStart = {now, 0, 0, 0};
  CardCount = 1;
}

void DrawCards() {
  for (auto& card : Cards) DrawSingle(*card);
}
