// TowerSteps.cpp: what the front layer does each frame and at each step
// change: greeting panels in steps 1 to 4, text cards in steps 5 to 8.
#include "Tower.h"
#include "sGlobals.h"

void MoveFrontLayer() {
  if (!PanelSet) return;
  if (SceneStep <= LastPanelStep)
    DropPanels();
  else
    MoveCards();
}

void StartFrontLayerStep() {
  if (!PanelSet) return;
  LiftPanels();
  RestartCards();
}
