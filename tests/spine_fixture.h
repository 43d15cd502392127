// spine_fixture.h: an engine on the recording backend, headless, on a manual
// clock, for the engine, device-wrapper and sprite tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "clock.h"
#include "qorEngine.h"
#include "recording_direct3d.h"

class RecordingEngineTest : public ::testing::Test {
 protected:
  // The clock starts well past 0, as a machine's uptime does.
  static constexpr uint32_t StartTime = 500000;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SelectGraphicsBackend(GraphicsBackend::Recording);
    ResetRecordingAdapter();
    Clock = std::make_shared<ManualTimeSource>(StartTime);
    UseTimeSource(Clock);
  }

  void TearDown() override {
    Engine.reset();
    UseTimeSource(nullptr);
    ResetRecordingAdapter();
  }

  // A windowed 640 x 480 engine made the way the show makes it.
  void MakeEngine(TSceneProc update = {}, TSceneProc render = {}, bool fullScreen = false, bool stencil = false) {
    Engine = std::make_unique<TqorEngine>(nullptr, 640, 480, 0, true, "Ferrolith", std::move(update),
                                          std::move(render), fullScreen, true, true, stencil, true, true, 0, 0);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    ASSERT_TRUE(Device);
  }

  // Lets `ms` pass, then renders one frame.
  void FrameAfter(uint32_t ms) {
    Clock->Step(ms);
    Engine->RenderFrame();
  }

  std::shared_ptr<ManualTimeSource> Clock;
  std::shared_ptr<RecordingDevice> Device;
};
