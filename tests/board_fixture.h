// board_fixture.h: the show's engine on the recording backend with a manual
// clock, loaded the way the show loads: the generated archive's textures,
// the board scenes (first, from seed 0) and the machine room that lends
// them the piston and the glass column.
#pragma once

#include <algorithm>

#include "BoardModel.h"
#include "BoardScenes.h"
#include "MachineRoom.h"
#include "qorGlobals.h"
#include "sSequencer.h"
#include "sTextures.h"
#include "show_fixture.h"

class BoardTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    SetRandomSeed(0);
    CreateShowEngine(800, 600, 0, false, false);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    ASSERT_TRUE(Device);
    // Loading as the show does it, up to the machine room that lends the
    // piston and the glass column.
    Resource = std::make_unique<TqorResource>();
    ASSERT_TRUE(Resource->Open(FERROLITH_ARCHIVE));
    CreatePostTarget();
    LoadTextures();
    CreateBoardScenes();
    SeedAfterBoard = RandomSeed();
    CreateMachineRoom();
    Resource.reset();
    Engine->ResyncClock();
    Device->ClearLog();
  }

  // Engine time set by hand, for the procedures that read only the clock.
  void SetTime(uint32_t now) {
    Engine->Time = now;
    Engine->D3D->Time = now;
  }
  // Moves everything at `now` with both launch timers just restarted, so
  // nothing new flies in this call.
  void MoveOnlyAt(uint32_t now, void (*animate)()) {
    SetTime(now);
    SparkLaunchTime = ObjectLaunchTime = now;
    animate();
  }

  // Plays scene 1 from its first frame at 0 in frames of `step` ms up to
  // `until`, without recording the draws.
  void PlayScene1Until(uint32_t until, uint32_t step = 16) {
    Device->SetLogging(false);
    if (Engine->Time == 0 && SceneStep == 0) FrameAfter(0);
    while (Engine->Time + step < until) FrameAfter(step);
    FrameAt(until);
    Device->SetLogging(true);
  }

  // Draws outside the engine's frame, between the device's scene calls.
  void DrawInScene(void (*draw)()) {
    Device->BeginScene();
    draw();
    Device->EndScene();
  }

  static int CountParticles(const TqorPointParticles& cloud, int32_t state) {
    return static_cast<int>(std::count_if(cloud.Particles.begin(), cloud.Particles.end(),
                                          [&](const TqorPointParticle& p) { return p.State == state; }));
  }

  TqorD3D& Camera() const { return *Engine->D3D; }

  uint32_t SeedAfterBoard = 0;
};

