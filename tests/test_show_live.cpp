// test_show_live.cpp: the show started later and the developer keys, driven
// through SDL's event queue as a keyboard would: the start lands in its scene
// with the music in place, Space stops the clock and the music, Right and
// Left move five seconds, Home and the end of a looped scene go back, all in
// the same window, F12 keeps the frame, presses that come together add up.
// The real show on the recording backend with the build's archive and
// music, on a manual clock.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "Demo.h"
#include "LiveShow.h"
#include "clock.h"
#include "qorEngine.h"
#include "recording_device.h"
#include "recording_direct3d.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t StartTime = 135000;  // 2:15, in scene 7
constexpr uint32_t FrameMs = 16;

class LiveShow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SelectGraphicsBackend(GraphicsBackend::Recording);
    UseTimeSource(Clock);
    ResetSharedState();
    PostProcessEnabled = true;
    // A quit message an earlier show of this process left behind is not ours.
    MSG stale;
    while (PeekMessage(stale, PM_REMOVE)) {
    }
    CreateShowEngine(320, 240, 0, false, false);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device)->SetLogging(false);
    LoadShow(TMusicMode::Play);
  }

  void TearDown() override {
    Live.reset();
    ReleaseAll();
    ResetSharedState();
    UseTimeSource(nullptr);
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
  }

  void Start(bool devKeys, uint32_t at = StartTime) {
    Live = std::make_unique<TLiveShow>(devKeys, 0);
    Live->StartAt(at);
  }

  // Takes every waiting message, as the loop does before its next frame.
  void Settle() {
    MSG msg;
    while (PeekMessage(msg, PM_NOREMOVE)) ASSERT_TRUE(Live->RunOnce());
  }

  static void Push(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(Engine->Window);
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  void Press(SDL_Keycode key) {
    Push(key);
    Settle();
  }

  void Frame(uint32_t ms = FrameMs) {
    Settle();
    Clock->Step(ms);
    ASSERT_TRUE(Live->RunOnce());
  }

  // Where the music stands, in demo milliseconds.
  static double MusicMs() {
    return 1000.0 * MusicPlayer->Bytes2Seconds(MusicChannel, MusicPlayer->GetPosition(MusicChannel));
  }

  std::shared_ptr<ManualTimeSource> Clock = std::make_shared<ManualTimeSource>(100000);
  std::unique_ptr<TLiveShow> Live;
};

TEST_F(LiveShow, StartsInItsSceneWithTheMusicInPlace) {
  Start(false);
  EXPECT_EQ(Engine->Time, StartTime);
  EXPECT_EQ(CurrentScene, 7);
  ASSERT_TRUE(MusicPlayer->Ok) << MusicPlayer->ErrorText;
  EXPECT_NEAR(MusicMs(), StartTime, 100);
  // The clock goes on from the start, not from the fast-forward's own clock.
  Frame();
  EXPECT_EQ(Engine->Time, StartTime + FrameMs);
}

TEST_F(LiveShow, SpaceStopsTheClockAndTheMusicUntilPressedAgain) {
  Start(true);
  Frame();
  ASSERT_TRUE(MusicPlayer->Ok) << MusicPlayer->ErrorText;
  Press(SDLK_SPACE);
  ASSERT_TRUE(Live->Paused());
  EXPECT_NE(Live->Title().find("paused"), std::string::npos) << Live->Title();
  const uint32_t pausedAt = Engine->Time;
  const double musicAt = MusicMs();
  Clock->Step(3000);
  for (int pass = 0; pass < 5; ++pass) ASSERT_TRUE(Live->RunOnce());
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the mixer runs on its own thread
  EXPECT_EQ(Engine->Time, pausedAt);
  EXPECT_EQ(MusicMs(), musicAt);

  Press(SDLK_SPACE);
  EXPECT_FALSE(Live->Paused());
  EXPECT_NEAR(MusicMs(), pausedAt, 50) << "the music goes on where the picture stands";
  Frame();
  EXPECT_EQ(Engine->Time, pausedAt + FrameMs) << "the pause does not count";
}

// Going back keeps the window and the device and leaves the show where a
// later start would: the demo time, its scene, the music beside it; a
// paused show stays paused.
TEST_F(LiveShow, RightSeeksOnLeftAndHomeGoBackInTheSameWindow) {
  Start(true);
  Frame();
  const HWND window = Engine->Window;
  const IDirect3DDevice9* device = Engine->D3D->Device.get();
  const uint32_t before = Engine->Time;
  Press(SDLK_RIGHT);
  EXPECT_EQ(Engine->Time, before + SeekStepMs);
  ASSERT_TRUE(MusicPlayer->Ok) << MusicPlayer->ErrorText;
  EXPECT_NEAR(MusicMs(), before + SeekStepMs, 50);
  EXPECT_NE(Live->Title().find("2:20.0  scene 8"), std::string::npos) << "past 137145 ms the last scene plays";

  Press(SDLK_LEFT);
  EXPECT_EQ(Engine->Time, before);
  EXPECT_EQ(CurrentScene, 7);
  EXPECT_NEAR(MusicMs(), before, 50);
  Frame();
  EXPECT_EQ(Engine->Time, before + FrameMs) << "the clock goes on from there";

  Press(SDLK_SPACE);
  Press(SDLK_HOME);
  EXPECT_EQ(Engine->Time, 0u);
  EXPECT_EQ(CurrentScene, 1);
  EXPECT_EQ(SceneStep, 0u) << "scene 1 opens with the next frame";
  EXPECT_NEAR(MusicMs(), 0, 50);
  EXPECT_TRUE(Live->Paused());
  Press(SDLK_SPACE);
  Frame();
  EXPECT_EQ(Engine->Time, FrameMs);
  EXPECT_EQ(SceneStep, 1u);
  EXPECT_EQ(Engine->Window, window);
  EXPECT_EQ(Engine->D3D->Device.get(), device);
}

// Presses that come faster than the seeks they ask for add up.
TEST_F(LiveShow, RightAndLeftPressedTogetherAddUp) {
  Start(true, 100000);
  Frame();
  const uint32_t before = Engine->Time;
  for (int press = 0; press < 3; ++press) Push(SDLK_RIGHT);
  Settle();
  EXPECT_EQ(Engine->Time, before + 3 * SeekStepMs);
  Push(SDLK_LEFT);
  Push(SDLK_LEFT);
  Push(SDLK_RIGHT);
  Settle();
  EXPECT_EQ(Engine->Time, before + 2 * SeekStepMs);
}

TEST_F(LiveShow, ALoopedSceneGoesBackToItsStartWhenItsEndComes) {
  Start(true);
  Frame();
  Press(SDLK_l);
  EXPECT_EQ(Live->LoopedScene(), 7);
  EXPECT_NE(Live->Title().find("looping scene 7"), std::string::npos) << Live->Title();
  const TTimelineRow& seven = TimelineRow(7);
  // Scene 7 has some 2 s left: the 100-ms frames reach its end well within the bound.
  uint32_t latest = Engine->Time;
  for (int frames = 0; frames < 100 && Engine->Time >= latest; ++frames) {
    latest = Engine->Time;
    Frame(100);
  }
  EXPECT_LT(latest, seven.Start + seven.Length) << "no frame reached the hand-over";
  // At its start the scene is handed over to; it opens with the next frame.
  EXPECT_EQ(Engine->Time, seven.Start);
  Frame();
  EXPECT_EQ(CurrentScene, 7);
  EXPECT_EQ(SceneStartTime, seven.Start);
  EXPECT_EQ(Live->LoopedScene(), 7) << "and it goes on looping";
  Press(SDLK_l);
  EXPECT_EQ(Live->LoopedScene(), 0);
}

TEST_F(LiveShow, F12KeepsTheFrameNamedByItsDemoTime) {
  Start(true);
  Frame();
  const fs::path here = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("ferrolith-live-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  Press(SDLK_F12);
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(folder / "ferrolith-0135016.png"));
  fs::remove_all(folder);
}

TEST_F(LiveShow, WithoutDevTheKeysAreTheShowsOwn) {
  Start(false);
  Frame();
  const uint32_t before = Engine->Time;
  Press(SDLK_RIGHT);
  Press(SDLK_SPACE);
  EXPECT_EQ(Engine->Time, before);
  EXPECT_FALSE(Live->Paused());
  Push(SDLK_ESCAPE);
  int passes = 0;
  while (Live->RunOnce() && ++passes < 10) {
  }
  EXPECT_TRUE(Engine->Quit) << "Escape ends the show";
}

}  // namespace
