// show_fixture.h: the show's engine on the recording backend, headless, on a
// manual clock, with the post target and the overlay sprites made the way
// loading makes them. Scene state starts from its start-up values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Demo.h"
#include "clock.h"
#include "qorEngine.h"
#include "recording_direct3d.h"
#include "sGlobals.h"
#include "sPart7.h"

class ShowTest : public ::testing::Test {
 protected:
  static constexpr uint32_t StartTime = 500000;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SelectGraphicsBackend(GraphicsBackend::Recording);
    ResetRecordingAdapter();
    Clock = std::make_shared<ManualTimeSource>(StartTime);
    UseTimeSource(Clock);
    ResetSharedState();
    PostProcessEnabled = true;
  }

  void TearDown() override {
    ReleaseAll();
    ResetSharedState();
    UseTimeSource(nullptr);
    ResetRecordingAdapter();
  }

  void MakeShow(int32_t width = 800, int32_t height = 600) {
    CreateShowEngine(width, height, 0, false, false);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    ASSERT_TRUE(Device);
    CreatePostTarget();
    CreateBoardScenes();
    Engine->ResyncClock();
    Device->ClearLog();
  }

  // Lets `ms` pass, then renders one frame.
  void FrameAfter(uint32_t ms) {
    Clock->Step(ms);
    Engine->RenderFrame();
  }

  // Renders the next frame at engine time `time` (not before the last one).
  void FrameAt(uint32_t time) { FrameAfter(time - Engine->Time); }

  std::shared_ptr<ManualTimeSource> Clock;
  std::shared_ptr<RecordingDevice> Device;
};
