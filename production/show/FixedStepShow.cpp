// FixedStepShow.cpp: headless engine set-up and the fixed frame step.
#include "FixedStepShow.h"

#include <cstdlib>
#include <stdexcept>

#include "Demo.h"
#include "ProcessMemory.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSetup.h"

TFixedStepShow::TFixedStepShow(int32_t Width, int32_t Height, uint32_t Fps)
    : Clock(std::make_shared<ManualTimeSource>()) {
  // No window on screen and no sound card needed; an explicit choice in the
  // environment still wins.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  UseTimeSource(Clock);
  ScreenWidth = Width;
  ScreenHeight = Height;
  PostProcessEnabled = true;
  try {
    CreateShowEngine(Width, Height, 0, false, false);
    Engine->ShowFps = ParamExists("SHOWFPS");
    if (!Engine->Ok) throw std::runtime_error(Engine->ErrorText);
    WindowKb = ResidentKb();
    LoadAll(TMusicMode::Silent);
    LoadingPrograms = Engine->D3D->Device->GetBuiltProgramCount();
  } catch (...) {
    ReleaseAll();
    UseTimeSource(nullptr);
    throw;
  }
  Stepper = std::make_unique<TShowStepper>(Clock, Fps, 0);
}

TFixedStepShow::~TFixedStepShow() {
  ReleaseAll();
  UseTimeSource(nullptr);
}
