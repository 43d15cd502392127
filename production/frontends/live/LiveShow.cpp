// LiveShow.cpp: the interactive entry, the later start, the developer keys.
#include "LiveShow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// Longest wait for the music's first sound: a stalled output is not waited for.
constexpr uint32_t FirstSoundWaitMs = 100;

bool MusicPlays() { return MusicPlayer && MusicPlayer->Ok && MusicChannel != 0; }

// Until the music just started at demo time Time reaches the ear, so the
// clock that starts next shows what is heard: the output fetches it up to a
// buffer's time after Play, and plays it from then on.
void WaitForFirstSound(uint32_t Time) {
  if (!MusicPlays()) return;
  const uint32_t start = timeGetTime();
  for (;;) {
    const std::optional<double> heard = MusicPlayer->HeardSeconds(MusicChannel);
    if (!heard || *heard * 1000.0 >= Time || timeGetTime() - start >= FirstSoundWaitMs) return;
    Sleep(1);
  }
}

std::string MusicWhereabouts() {
  if (!MusicPlays()) return "no music is playing";
  const double seconds = MusicPlayer->Bytes2Seconds(MusicChannel, MusicPlayer->GetPosition(MusicChannel));
  return "the music is at " + FormatDemoTime(static_cast<uint32_t>(seconds * 1000.0 + 0.5));
}
}  // namespace

TLiveShow::TLiveShow(bool DevKeys_, int32_t LoopScene_, TWarmUpPlan RewindWarmUp_)
    : DevKeys(DevKeys_), LoopScene(LoopScene_), RewindWarmUp(std::move(RewindWarmUp_)) {
  if (!DevKeys) return;
  Engine->OnKeyDown = [this](WPARAM Key) { return HandleKey(Key); };
  Engine->OnFrameDrawn = [this] { FrameDrawn(); };
}

TLiveShow::~TLiveShow() {
  if (!Engine) return;
  Engine->OnKeyDown = nullptr;
  Engine->OnFrameDrawn = nullptr;
}

void TLiveShow::StartAt(uint32_t Time) {
  FastForwardTo(Time);
  StartMusicAndClock(Time);
  WaitForFirstSound(Time);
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
  // The frame just drawn, whose picture was kept, is the one the pause shows.
  if (PauseAsked) {
    PauseAsked = false;
    if (MusicPlays()) MusicPlayer->Pause(MusicChannel);
    Driver.Hold();
  }
  if (PendingSeek) {
    const uint32_t time = *PendingSeek;
    PendingSeek.reset();
    SeekTo(time);
  }
  if (Paused()) Sleep(PausedWaitMs);
  UpdateTitle();
  return true;
}

uint32_t TLiveShow::SeekBase() const {
  if (PendingSeek) return *PendingSeek;
  return SeekingTo ? *SeekingTo : Engine->Time;
}

bool TLiveShow::HandleKey(WPARAM Key) {
  switch (Key) {
    case VK_SPACE:
      TogglePause();
      break;
    case VK_RIGHT:
      // Not past the last moment: the show would close on the way.
      PendingSeek = std::min(SeekBase() + SeekStepMs, ShowLengthMs - 1);
      break;
    case VK_LEFT:
      PendingSeek = SeekBase() > SeekStepMs ? SeekBase() - SeekStepMs : 0;
      break;
    case VK_HOME:
      PendingSeek = 0;
      break;
    case 'L':
      LoopScene = LoopScene ? 0 : CurrentScene;
      break;
    case VK_F12:
      // A paused show's picture was kept when it was drawn; a playing one's
      // is that of the next frame.
      if (Paused())
        SaveShownPicture();
      else
        SaveAsked = true;
      break;
    default:
      return false;
  }
  UpdateTitle();
  return true;
}

void TLiveShow::TogglePause() {
  if (Paused())
    PlaceMusicAndClock(false);
  else
    PauseAsked = !PauseAsked;  // after the next frame, whose picture is kept
}

void TLiveShow::SeekTo(uint32_t Time) {
  const bool paused = Paused();
  if (MusicPlays()) MusicPlayer->Pause(MusicChannel);
  if (Time < Engine->Time || (Time == 0 && Driver.Played())) {
    RewindShow(RewindWarmUp);
    Driver.ShowRewound();
  }
  // Presses meanwhile count on from here.
  SeekingTo = Time;
  FastForwardTo(Time);
  SeekingTo.reset();
  PlaceMusicAndClock(paused);
}

void TLiveShow::FastForwardTo(uint32_t Time) {
  if (Time == 0 || Time <= Engine->Time) return;
  // The last frame lands on Time itself, off the grid where need be; a
  // paused show goes on showing it.
  if (PlayFastForward(Driver, Time)) {
    KeepNextPicture = true;
    Driver.StepAt(Time);
  }
  std::fprintf(stderr, "ferrolith: %s\n", DescribeFastForward(Driver.LastFastForward()).c_str());
}

void TLiveShow::PlaceMusicAndClock(bool Pause) {
  if (MusicPlays()) {
    MusicPlayer->SetPosition(MusicChannel, MusicPlayer->Seconds2Bytes(MusicChannel, Engine->Time / 1000.0));
    if (!Pause) MusicPlayer->Play(MusicChannel, false);
  }
  if (!Pause) WaitForFirstSound(Engine->Time);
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

void TLiveShow::FrameDrawn() {
  const bool wanted = SaveAsked || PauseAsked || KeepNextPicture || Paused();
  if (!wanted || Driver.FastForwarding()) return;
  KeepNextPicture = false;
  Shown.Ok = SUCCEEDED(Engine->D3D->Tools().ReadBackBuffer(Shown.Pixels, &Shown.Width, &Shown.Height));
  Shown.Time = Engine->Time;
  if (!SaveAsked) return;
  SaveAsked = false;
  SaveShownPicture();
}

void TLiveShow::SaveShownPicture() {
  const std::string name = "ferrolith-" + FrameFileName(Shown.Time);
  std::string error = Shown.Ok ? "" : "the frame cannot be read back";
  if (Shown.Ok) WritePng(name, Shown.Pixels, Shown.Width, Shown.Height, error);
  if (error.empty())
    std::fprintf(stderr, "ferrolith: the frame at %s is in %s\n", FormatDemoTime(Shown.Time).c_str(),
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
  if (Options.Start >= ShowLengthMs) {
    std::fprintf(stderr, "ferrolith: --start %s is not before the show's end at %s\n",
                 FormatDemoTime(Options.Start).c_str(), FormatDemoTime(ShowLengthMs).c_str());
    return 2;
  }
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
