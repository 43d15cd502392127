// show_fixture.h: the show's engine on the recording backend, headless, on a
// manual clock, with the post target and the overlay sprites made the way
// loading makes them. Scene state starts from its start-up values.
#pragma once

#include "Demo.h"
#include "sGlobals.h"
#include "sPart7.h"
#include "spine_fixture.h"

class ShowTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ResetSharedState();
    PostProcessEnabled = true;
  }

  void TearDown() override {
    ReleaseAll();
    ResetSharedState();
    RecordingEngineTest::TearDown();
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

  // Renders the next frame at engine time `time` (not before the last one).
  void FrameAt(uint32_t time) { FrameAfter(time - Engine->Time); }
};
