// LiveShow.cpp: the interactive entry, the later start, the developer keys.
#include "LiveShow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "BackgroundWarmUp.h"
#include "Demo.h"
#include "DesktopDialogs.h"
#include "PngFile.h"
#include "ScopeExit.h"
#include "ShowTimeline.h"
#include "clock.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sSetup.h"

namespace {
// A paused show waits for keys without spinning.
constexpr uint32_t PausedWaitMs = 10;

bool MusicPlays() { return MusicPlayer && MusicPlayer->Ok && MusicChannel != 0; }

std::string MusicWhereabouts() {
  if (!MusicPlays()) return "no music is playing";
  const double seconds = MusicPlayer->Bytes2Seconds(MusicChannel, MusicPlayer->GetPosition(MusicChannel));
  return "the music is at " + FormatDemoTime(static_cast<uint32_t>(seconds * 1000.0 + 0.5));
}
}  // namespace

TLiveShow::TLiveShow(bool DevKeys_, int32_t LoopScene_, TWarmUpPlan RewindWarmUp_)
    : DevKeys(DevKeys_), LoopScene(LoopScene_), RewindWarmUp(std::move(RewindWarmUp_)) {
  if (DevKeys) Engine->OnKeyDown = [this](WPARAM Key) { return HandleKey(Key); };
}

TLiveShow::~TLiveShow() {
  if (Engine) Engine->OnKeyDown = nullptr;
}

void TLiveShow::StartAt(uint32_t Time) {
  FastForwardTo(Time);
  StartMusicAndClock(Time);
  Driver.FollowWallClock();
  if (Time > 0)
    std::fprintf(stderr, "ferrolith: started at %s in scene %d; %s\n", FormatDemoTime(Engine->Time).c_str(),
                 CurrentScene, MusicWhereabouts().c_str());
  UpdateTitle();
}

void TLiveShow::Run() {
  while (RunOnce()) {
  }
}

bool TLiveShow::RunOnce() {
  if (!Paused() && LoopAtSceneEnd()) return true;
  if (!Driver.Step()) return false;
  if (PendingSeek) {
    const uint32_t time = *PendingSeek;
    PendingSeek.reset();
    SeekTo(time);
  }
  if (Paused()) Sleep(PausedWaitMs);
  UpdateTitle();
  return true;
}

bool TLiveShow::HandleKey(WPARAM Key) {
  const uint32_t now = Engine->Time;
  switch (Key) {
    case VK_SPACE:
      TogglePause();
      break;
    case VK_RIGHT:
      // Not past the last moment: the show would close on the way.
      PendingSeek = std::min(now + SeekStepMs, ShowLengthMs - 1);
      break;
    case VK_LEFT:
      PendingSeek = now > SeekStepMs ? now - SeekStepMs : 0;
      break;
    case VK_HOME:
      PendingSeek = 0;
      break;
    case 'L':
      LoopScene = LoopScene ? 0 : CurrentScene;
      break;
    case VK_F12:
      SaveFrame();
      break;
    default:
      return false;
  }
  UpdateTitle();
  return true;
}

void TLiveShow::TogglePause() {
  if (Paused()) {
    PlaceMusicAndClock(false);
  } else {
    if (MusicPlays()) MusicPlayer->Pause(MusicChannel);
    Driver.Hold();
  }
}

void TLiveShow::SeekTo(uint32_t Time) {
  const bool paused = Paused();
  if (MusicPlays()) MusicPlayer->Pause(MusicChannel);
  if (Time < Engine->Time || (Time == 0 && Driver.Played())) {
    RewindShow(RewindWarmUp);
    Driver.ShowRewound();
  }
  FastForwardTo(Time);
  PlaceMusicAndClock(paused);
}

void TLiveShow::FastForwardTo(uint32_t Time) {
  if (Time == 0 || Time <= Engine->Time) return;
  // The last frame lands on Time itself, off the grid where need be.
  if (PlayFastForward(Driver, Time)) Driver.StepAt(Time);
  std::fprintf(stderr, "ferrolith: %s\n", DescribeFastForward(Driver.LastFastForward()).c_str());
}

void TLiveShow::PlaceMusicAndClock(bool Pause) {
  if (MusicPlays()) {
    MusicPlayer->SetPosition(MusicChannel, MusicPlayer->Seconds2Bytes(MusicChannel, Engine->Time / 1000.0));
    if (!Pause) MusicPlayer->Play(MusicChannel, false);
  }
  if (Pause)
    Driver.Hold();
  else
    Driver.FollowWallClock();
}

bool TLiveShow::LoopAtSceneEnd() {
  if (!LoopScene) return false;
  const TTimelineRow& timing = TimelineRow(LoopScene);
  // The frame about to be rendered must not reach the end: the scene would
  // hand over (or the last one close the show).
  if (Engine->NextFrameTime() < timing.Start + timing.Length) return false;
  SeekTo(timing.Start);
  return true;
}

void TLiveShow::SaveFrame() {
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  const std::string name = "ferrolith-" + FrameFileName(Engine->Time);
  std::string error;
  if (FAILED(Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height)))
    error = "the frame cannot be read back";
  else
    WritePng(name, pixels, width, height, error);
  if (error.empty())
    std::fprintf(stderr, "ferrolith: the frame at %s is in %s\n", FormatDemoTime(Engine->Time).c_str(),
                 (std::filesystem::current_path() / name).c_str());
  else
    std::fprintf(stderr, "ferrolith: %s\n", error.c_str());
}

std::string TLiveShow::Title() const {
  std::string time = FormatDemoTime(Engine->Time);
  time.resize(time.size() - 2);  // tenths are plenty in a title
  std::string title = Engine->Caption + "  " + time + "  scene " + std::to_string(CurrentScene);
  if (Paused()) title += "  paused";
  if (LoopScene) title += "  looping scene " + std::to_string(LoopScene);
  return title;
}

void TLiveShow::UpdateTitle() {
  if (!DevKeys) return;
  std::string title = Title();
  if (title == ShownTitle) return;
  SetWindowText(Engine->Window, title);
  ShownTitle = std::move(title);
}

namespace {
// The part of the interactive show after loading: started at Options.Start,
// with or without the developer keys, until it closes.
void RunLiveShow(const TShowOptions& Options, const TWarmUpPlan& WarmUp) {
  TLiveShow show(Options.Dev, Options.Loop, WarmUp);
  show.StartAt(Options.Start);
  show.Run();
}
}  // namespace

int RunDemo(const TShowOptions& Options) {
  if (!RunSetup()) return 0;
  // DEBUG skips the dialog, but the show still needs a screen to be seen on,
  // unless the environment picked SDL's video driver on purpose (offscreen
  // in tests and scripts).
  if (!DialogDisplayAvailable() && !std::getenv("SDL_VIDEODRIVER"))
    throw std::runtime_error(
        "No display to play the show on. Without a display, --capture and --benchmark play the show offscreen "
        "(see --help).");
  std::string failure;
  {
    TScopeExit release(ReleaseAll);
    CreateShowEngine(ScreenWidth, ScreenHeight, RefreshRate, FullScreen, VSync);
    Engine->ShowFps = ParamExists("SHOWFPS");
    if (Engine->Ok) {
      const TBackgroundWarmUp warmUp(ScreenWidth, ScreenHeight, false);
      PresentBlackFrame();
      LoadShow(TMusicMode::Play, warmUp.LoadingPlan());
      RunLiveShow(Options, warmUp.LoadingPlan());
    } else {
      failure = Engine->ErrorText;
    }
  }
  if (failure.empty()) return 0;
  // Released first, so no half-made window stays behind the box.
  MessageBox(nullptr, failure, "Error");
  return 1;
}
