// HeadlessShow.cpp: the offscreen engine, loading and release.
#include "HeadlessShow.h"

#include <stdexcept>

#include "Demo.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSetup.h"
#include "window.h"

THeadlessShow::THeadlessShow(int32_t Width, int32_t Height) {
  // No window on screen and no sound card needed.
  PreferHeadlessDrivers();
  // What the settings dialog chooses on an adapter with pixel shader 2.0.
  PostProcessEnabled = true;
  try {
    CreateShowEngine(Width, Height, 0, false, false);
    Engine->ShowFps = ParamExists("SHOWFPS");
    if (!Engine->Ok) throw std::runtime_error(Engine->ErrorText);
  } catch (...) {
    ReleaseAll();
    throw;
  }
}

THeadlessShow::~THeadlessShow() { ReleaseAll(); }

void THeadlessShow::Load(const TWarmUpPlan& WarmUp) {
  LoadAll(TMusicMode::Silent, WarmUp);
}
