// Engine object: clock, frame-rate window, frame guards, scene hand-over,
// window messages and the lost-device state, on the recording backend.
#include <stdexcept>
#include <string>
#include <vector>

#include "qorShadowVolume.h"
#include "spine_fixture.h"

namespace {
using EngineTest = RecordingEngineTest;

TEST_F(EngineTest, FirstFrameAfterResyncCountsOnlyTheTimeSince) {
  struct Case {
    uint32_t ClockAtCreation, LoadingMs, SinceResyncMs;
  };
  // The second row crosses the wrap of the 32-bit counter between the
  // resync and the frame.
  for (const Case& c : {Case{StartTime, 4000, 7}, Case{0xFFFFFFF0u - 3000, 3000, 40}}) {
    Clock->Set(c.ClockAtCreation);
    MakeEngine();
    // In the second row the counter reads 0xFFFFFFF0 after this step, 16 short of its wrap. Forty
    // more milliseconds take it to 24, and 24 - 0xFFFFFFF0 in unsigned 32-bit arithmetic is 40
    // again. The loading time must not show up in the frame, so the resync has to come after it.
    Clock->Step(c.LoadingMs);
    Engine->ResyncClock();
    FrameAfter(c.SinceResyncMs);
    EXPECT_EQ(Engine->FrameTime, static_cast<int32_t>(c.SinceResyncMs));
    EXPECT_EQ(Engine->Time, c.SinceResyncMs);
    FrameAfter(16);
    EXPECT_EQ(Engine->Time, c.SinceResyncMs + 16);
    EXPECT_EQ(Engine->D3D->Time, Engine->Time);
    Engine.reset();
  }
}

TEST_F(EngineTest, FpsIsZeroInTheFirstSecondThenFramesPerWindow) {
  struct Case {
    int FramesInWindow;
    uint32_t WindowMs;
    int32_t ExpectedFps;
  };
  // Halves round to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  for (const Case& c : {Case{100, 1000, 100}, Case{143, 1001, 143}, Case{1, 2000, 0}, Case{3, 2000, 2},
                        Case{5, 2000, 2}}) {
    MakeEngine();
    FrameAfter(0);  // opens the first window
    // With the opening frame this makes FramesInWindow frames, all within the first 142 ms at the
    // longest, so Fps must still be 0. The frame after the loop gets the rest of the window: for
    // 143 frames in 1001 ms that is 1001 - 142 = 859 ms, and 143 * 1000 / 1001 = 142.86 rounds to
    // 143.
    for (int frame = 1; frame < c.FramesInWindow; ++frame) FrameAfter(1);
    EXPECT_EQ(Engine->Fps, 0);
    FrameAfter(c.WindowMs - static_cast<uint32_t>(c.FramesInWindow - 1));
    EXPECT_EQ(Engine->Fps, c.ExpectedFps) << c.FramesInWindow << " frames in " << c.WindowMs << " ms";
    // The frame that closes a window is already counted as the first of the next one, so the count
    // stands at 1 and not at 0.
    EXPECT_EQ(Engine->FrameCount, 1);
    Engine.reset();
  }
}

TEST_F(EngineTest, PaintDuringAFrameRendersNothingAndOutsideOneRendersAFrame) {
  int updates = 0;
  MakeEngine([&](int32_t) { ++updates; },
             [&](int32_t) {
               EXPECT_TRUE(Engine->InFrame);
               // SendMessage runs the window procedure before it returns, so this paint arrives in
               // the middle of the render. If it started a frame, that frame's render would send
               // the next paint, and so on without end.
               SendMessage(Engine->Window, WM_PAINT, 0, 0);
             });
  FrameAfter(10);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Device->BeginSceneCount(), 1u);
  EXPECT_FALSE(Engine->InFrame);

  // A posted paint waits in the queue until PumpMessages dispatches it, by which time no frame is
  // running. It therefore renders one, whose own nested paint is again ignored: two updates and
  // two presents in all.
  PostMessage(Engine->Window, WM_PAINT, 0, 0);
  EXPECT_TRUE(Engine->PumpMessages());
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(Device->PresentCount(), 2u);
}

TEST_F(EngineTest, AFrameThatThrowsLeavesInFrameFalse) {
  MakeEngine({}, [](int32_t) { throw std::runtime_error("scene failed"); });
  EXPECT_THROW(FrameAfter(10), std::runtime_error);
  // The flag must fall while the exception unwinds. If it stayed set, the engine would take every
  // later paint for one inside a frame and ignore it.
  EXPECT_FALSE(Engine->InFrame);
}

TEST_F(EngineTest, MinimisedForFiveSecondsGivesOneLongFrame) {
  MakeEngine();
  FrameAfter(16);
  const uint32_t timeBefore = Engine->Time;
  SendMessage(Engine->Window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Fifty passes of 100 ms make the 5000 ms expected below. The one present counted after them
  // belongs to the frame before the window was minimised.
  for (int pass = 0; pass < 50; ++pass) FrameAfter(100);
  EXPECT_EQ(Device->PresentCount(), 1u);
  // The low bits of a system command are the system's own.
  SendMessage(Engine->Window, WM_SYSCOMMAND, SC_RESTORE | 0x2, 0);
  // No time passes here, so the whole frame time of 5000 ms comes from the minimised passes: the
  // clock was neither read for them nor resynced on restore.
  FrameAfter(0);
  EXPECT_EQ(Engine->FrameTime, 5000);
  EXPECT_EQ(Engine->Time, timeBefore + 5000);
}

TEST_F(EngineTest, AppActivationCountsOnlyInFullScreen) {
  for (bool fullScreen : {false, true}) {
    MakeEngine({}, {}, fullScreen);
    SendMessage(Engine->Window, WM_ACTIVATEAPP, 0, 0);
    // In a window the deactivation leaves Active true; in full screen it clears it, and the
    // activation that follows sets it again.
    EXPECT_EQ(Active, !fullScreen);
    SendMessage(Engine->Window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(Active);
    Engine.reset();
  }
}

TEST_F(EngineTest, SetSceneInAnUpdateHasTheNewRenderDrawTheSameFrame) {
  std::vector<std::string> calls;
  TSceneProc secondUpdate = [&](int32_t) { calls.push_back("update 2"); };
  TSceneProc secondRender = [&](int32_t) { calls.push_back("render 2"); };
  MakeEngine(
      [&](int32_t) {
        calls.push_back("update 1");
        Engine->SetScene(secondUpdate, secondRender);
      },
      [&](int32_t) { calls.push_back("render 1"); });
  FrameAfter(10);
  FrameAfter(10);
  // The engine must pick the render procedure after the update has returned. In the first frame
  // that gives "update 1" and then "render 2", and "render 1" is not called at all.
  EXPECT_EQ(calls, (std::vector<std::string>{"update 1", "render 2", "update 2", "render 2"}));
}

// Going back in the live show: the same window and device, demo time 0,
// the given pair, the device's creation states and the camera at the origin.
TEST_F(EngineTest, StartOverStandsAtTimeZeroWithTheCreationStatesAndTheGivenPair) {
  std::vector<std::string> calls;
  MakeEngine([&](int32_t) { calls.push_back("update 1"); });
  const HWND window = Engine->Window;
  TqorD3D& d3d = *Engine->D3D;
  FrameAfter(500);
  // From here to the projection, each kind of state that a start over must undo is moved away from
  // its default: a render state, a light, the camera with its saved copy, and the projection. The
  // camera is saved after it was moved, so the saved copy differs from the origin too.
  d3d.Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  const D3DLIGHT9 light{};
  d3d.Device->SetLight(3, &light);
  d3d.SetCameraPosition(1, 2, 3);
  d3d.CameraYaw = 1;
  d3d.SaveCamera();
  d3d.SetProjection(2, 1, 10, 1);

  ASSERT_TRUE(Engine->StartOver([&](int32_t ms) { calls.push_back("update 2 after " + std::to_string(ms)); }, {}));
  EXPECT_EQ(Engine->Time, 0u);
  EXPECT_EQ(d3d.Time, 0u);
  EXPECT_EQ(Engine->Window, window);
  EXPECT_EQ(Device->ResetCount(), 1u) << "the same device, reset";
  // Starting from TRUE makes a read that writes nothing fail the check below.
  DWORD fog = TRUE;
  d3d.Device->GetRenderState(D3DRS_FOGENABLE, &fog);
  EXPECT_EQ(fog, DWORD{FALSE});
  D3DLIGHT9 gone{};
  // Reading a light that was not set since the reset is an invalid call, which shows that light 3
  // is gone and not merely switched off.
  EXPECT_EQ(d3d.Device->GetLight(3, &gone), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d.CameraPos, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(d3d.CameraYaw, 0.0f);
  EXPECT_EQ(d3d.SavedCamera.Pos, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(d3d.SavedCamera.Yaw, 0.0f);
  EXPECT_EQ(d3d.Projection, D3DXMATRIX());

  FrameAfter(16);
  EXPECT_EQ(Engine->Time, 16u) << "the clock counts from the start over";
  // The new update gets 16 ms, not 516, and the old one ran just for the frame before the start
  // over.
  EXPECT_EQ(calls, (std::vector<std::string>{"update 1", "update 2 after 16"}));
}

TEST_F(EngineTest, SceneProceduresGetTheFrameTime) {
  std::vector<int32_t> seen;
  MakeEngine([&](int32_t ms) { seen.push_back(ms); }, [&](int32_t ms) { seen.push_back(ms); });
  // Without the resync the first frame time could include what the clock gained since the engine
  // was made.
  Engine->ResyncClock();
  FrameAfter(17);
  FrameAfter(33);
  // Update and render of one frame get the same value, hence each time appears twice.
  EXPECT_EQ(seen, (std::vector<int32_t>{17, 17, 33, 33}));
}

TEST_F(EngineTest, FrameWhoseBeginSceneFailsIsNeitherDrawnNorCounted) {
  int updates = 0, renders = 0;
  MakeEngine([&](int32_t) { ++updates; }, [&](int32_t) { ++renders; });
  Device->SceneBegin().FailNext(1);
  FrameAfter(10);
  // The update runs before the scene is begun, so a refused scene still moves the demo on by 10
  // ms; what falls away is the render, the frame count and the present.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(Engine->FrameCount, 0);
  EXPECT_EQ(Engine->Time, 10u);
  EXPECT_EQ(Device->PresentCount(), 0u);
  EXPECT_FALSE(Engine->InFrame);
  FrameAfter(10);
  EXPECT_EQ(Engine->FrameCount, 1);
}

TEST_F(EngineTest, LostDeviceStopsTheClockUntilAResetHealsIt) {
  MakeEngine();
  int lostCalls = 0, resetCalls = 0;
  Engine->OnDeviceLost = [&] { ++lostCalls; };
  Engine->OnDeviceReset = [&] { ++resetCalls; };
  FrameAfter(16);
  Device->SetCooperativeLevel(D3DERR_DEVICELOST);
  FrameAfter(16);
  ASSERT_TRUE(Engine->DeviceLost);
  const uint32_t timeWhenLost = Engine->Time;

  // Still lost: each pass waits 100 ms (the manual clock moves instead) and
  // the demo clock stands still.
  for (int pass = 0; pass < 10; ++pass) Engine->RenderFrame();
  EXPECT_EQ(Engine->Time, timeWhenLost);
  // While the device answers D3DERR_DEVICELOST no reset is even tried; the engine waits for
  // D3DERR_DEVICENOTRESET before it calls Reset.
  EXPECT_EQ(Device->ResetCount(), 0u);

  Device->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  Engine->RenderFrame();
  EXPECT_FALSE(Engine->DeviceLost);
  // Ten lost passes and the healing one give a single call of each callback, so resources are
  // released and rebuilt once per outage.
  EXPECT_EQ(lostCalls, 1);
  EXPECT_EQ(resetCalls, 1);
  // The first frame after the outage covers all of it.
  FrameAfter(16);
  EXPECT_EQ(Engine->FrameTime, 1000 + 16);
  EXPECT_EQ(Engine->Time, timeWhenLost + 1000 + 16);
}

// Escape closes the window, whose destruction ends the loop, whatever state
// the engine is in.
TEST_F(EngineTest, EscapeEndsTheLoopInEveryState) {
  enum class State { Running, Minimised, DeviceLost };
  for (State state : {State::Running, State::Minimised, State::DeviceLost}) {
    MakeEngine();
    if (state == State::Minimised) SendMessage(Engine->Window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (state == State::DeviceLost) {
      Device->SetCooperativeLevel(D3DERR_DEVICELOST);
      FrameAfter(16);
      ASSERT_TRUE(Engine->DeviceLost);
    }
    // The key is posted, not sent, so it has to come through the loop of Run. That loop must
    // therefore go on handling messages while the window is minimised or the device is lost.
    PostMessage(Engine->Window, WM_KEYDOWN, VK_ESCAPE, 0);
    Engine->Run();
    EXPECT_TRUE(Engine->Quit);
    EXPECT_FALSE(IsWindow(Engine->Window));
    Engine.reset();
  }
}

TEST_F(EngineTest, CloseEndsRunAfterTheFramesBeforeIt) {
  int frames = 0;
  MakeEngine([&](int32_t) {
    Clock->Step(16);
    // Close is called from inside the third update. Run must return without starting a fourth
    // frame, and PumpMessages keeps answering false afterwards.
    if (++frames == 3) Engine->Close();
  });
  Engine->Run();
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(Engine->PumpMessages());
}

TEST_F(EngineTest, OtherKeysAndKeyUpsDoNothing) {
  MakeEngine();
  PostMessage(Engine->Window, WM_KEYDOWN, 'A', 0);
  PostMessage(Engine->Window, WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_TRUE(Engine->PumpMessages());
  EXPECT_TRUE(IsWindow(Engine->Window));
}

TEST_F(EngineTest, ShowCursorFollowsTheFlagAndHidesTheDevicesCursor) {
  MakeEngine();
  Engine->ShowCursor(false);
  EXPECT_TRUE(CursorHidden);
  EXPECT_FALSE(Device->CursorVisible());
  Engine->ShowCursor(true);
  EXPECT_FALSE(CursorHidden);
  EXPECT_TRUE(Engine->CursorVisible);
}

TEST_F(EngineTest, FpsTextIsDrawnOnlyWhenAskedFor) {
  MakeEngine();
  for (bool showFps : {false, true}) {
    Engine->ShowFps = showFps;
    // Emptying the log limits the count to the next frame. The scene has no procedures, so any
    // draw found in it comes from the text.
    Device->ClearLog();
    FrameAfter(16);
    EXPECT_EQ(Device->CountCalls(CallKind::DrawPrimitiveUP) + Device->CountCalls(CallKind::DrawPrimitive) > 0,
              showFps);
  }
}

TEST_F(EngineTest, ShadowVolumeCarriesTheWrappersStencilFlag) {
  for (bool stencil : {false, true}) {
    MakeEngine({}, {}, false, stencil);
    ASSERT_TRUE(ShadowVolume);
    EXPECT_EQ(ShadowVolume->StencilAvailable, stencil);
    EXPECT_EQ(ShadowVolume->D3D, Engine->D3D.get());
    Engine.reset();
    // The shadow volume is reached through a global, which must be empty once the engine is freed,
    // or it would keep pointing at something tied to the old device wrapper.
    EXPECT_FALSE(ShadowVolume);
  }
}

TEST_F(EngineTest, DeviceFailureLeavesNoShadowVolumeAndReportsTheWrappersText) {
  // Failing every attempt keeps the result independent of how many times the wrapper tries. The
  // constructor does not throw: it leaves Ok false and the text in ErrorText.
  RecordingAdapter().DeviceCreation.FailAlways();
  Engine = std::make_unique<TqorEngine>(nullptr, 640, 480, 0, true, "Ferrolith", nullptr, nullptr, false, true, true,
                                        false, true, true, 0, 0);
  EXPECT_FALSE(Engine->Ok);
  EXPECT_EQ(Engine->ErrorText, "D3D device create error.");
  EXPECT_FALSE(ShadowVolume);
}

TEST_F(EngineTest, WindowCarriesTheClassNameAndIsFreedWithTheEngine) {
  MakeEngine();
  // The handle is kept apart because it is needed after the engine that holds it is gone.
  const HWND window = Engine->Window;
  EXPECT_EQ(WindowClassName(window), "qorEngine");
  Engine.reset();
  EXPECT_EQ(WindowClassName(window), "");
}

// The caller's demo time instead of the clock: the frame steps by exactly
// the difference, however far the clock went meanwhile; a paint the window
// asks for meanwhile repeats that time rather than reading the clock.
TEST_F(EngineTest, AFrameAtAGivenTimeStepsByTheDifferenceAndPaintsRepeatIt) {
  std::vector<int32_t> frameTimes;
  MakeEngine([&](int32_t FrameTime) { frameTimes.push_back(FrameTime); });
  Engine->TimeFromCaller = true;
  Clock->Step(5000);
  Engine->RenderFrameAt(40);
  Clock->Step(7);
  // The step is 73 - 40 = 33, although the clock moved by 7 in between. The paint that follows
  // repeats 73, so its frame time is 0, yet it still presents a third picture.
  Engine->RenderFrameAt(73);
  EXPECT_EQ(Engine->Time, 73u);
  EXPECT_EQ(Engine->D3D->Time, 73u);
  PostMessage(Engine->Window, WM_PAINT, 0, 0);
  Clock->Step(1000);
  EXPECT_TRUE(Engine->PumpMessages());
  EXPECT_EQ(frameTimes, (std::vector<int32_t>{40, 33, 0}));
  EXPECT_EQ(Engine->Time, 73u);
  EXPECT_EQ(Device->PresentCount(), 3u);
}

// A key the caller takes never reaches the window procedure, Escape
// included; the keys it leaves do.
TEST_F(EngineTest, KeysTakenBeforeTheWindowProcedureNeverReachIt) {
  MakeEngine();
  std::vector<WPARAM> offered;
  Engine->OnKeyDown = [&](WPARAM Key) {
    offered.push_back(Key);
    // True means that the key is taken. Escape then stops here and the window stays open, while
    // the second handler returns false and lets the same key close it.
    return Key == VK_ESCAPE;
  };
  PostMessage(Engine->Window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Engine->PumpMessages());
  EXPECT_TRUE(IsWindow(Engine->Window));
  Engine->OnKeyDown = [&](WPARAM Key) {
    offered.push_back(Key);
    return false;
  };
  PostMessage(Engine->Window, WM_KEYDOWN, VK_ESCAPE, 0);
  Engine->Run();
  EXPECT_TRUE(Engine->Quit);
  EXPECT_EQ(offered, (std::vector<WPARAM>{VK_ESCAPE, VK_ESCAPE}));
}

}  // namespace
