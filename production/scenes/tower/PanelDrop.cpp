// PanelDrop.cpp: the greeting panels of steps 1 to 4. A step's first 1712 ms
// are four drop slots of 428 ms (one beat each); a panel falls from 2.3 to
// its place in the row in the first 345 ms of its slot. The rest of the step
// turns the row towards edge-on.
#include <algorithm>

#include "Tower.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sTextures.h"

namespace {

constexpr uint32_t DropSlot = 428;
constexpr uint32_t DropPhase = 4 * DropSlot;  // 1712
constexpr float DropStartY = 2.3f;
constexpr float DropMsPerUnit = 150.0f;
constexpr float TurnMsPerRadian = 1100.0f;  // nearly edge-on (1.56) at the step's end
constexpr float LiftedY = 3.0f;             // above the band, out of view
// A step advances the timer by three slots; this brings it to 428 ms before
// the next step's start, so panel 1 is in place on the step's first frame.
constexpr uint32_t StepTimerAdvance = 1717;

}  // namespace

void DropPanels() {
  const uint32_t now = Engine->Time;
  const uint32_t stepTime = now - StepStartTime;
  if (stepTime < DropPhase && PanelIndex >= 1 && PanelIndex <= 4) {
    TzepObject& panel = *Panels[PanelIndex - 1];
    const uint32_t slotTime = now - PanelTimer;
    panel.Rotation.y = 0;
    panel.LocalPosition.y = std::max(0.0f, DropStartY - static_cast<float>(slotTime) / DropMsPerUnit);
    if (slotTime >= DropSlot) {
      panel.LocalPosition.y = 0;
      PanelTimer += DropSlot;
      ++PanelIndex;
    }
  }
  if (stepTime >= DropPhase) {
    if (PanelIndex > 1) {
      Panels[3]->LocalPosition.y = 0;
      PanelIndex = 1;
    }
    const float turn = static_cast<float>(stepTime - DropPhase) / TurnMsPerRadian;
    for (TzepObject* panel : Panels) panel->Rotation.y = turn;
  }
}

void LiftPanels() {
  PanelTimer += StepTimerAdvance;
  for (TzepObject* panel : Panels) panel->LocalPosition.y = LiftedY;
  if (SceneStep > LastPanelStep) return;
  // Step 2 shows Greet5..Greet8, step 3 Greet9..Greet12, step 4 Greet13..Greet16.
  for (size_t i = 0; i < Panels.size(); ++i) Panels[i]->Texture = GreetTextures[4 * (SceneStep - 1) + i];
}
