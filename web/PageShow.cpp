// PageShow.cpp: the show in the page. Start-up makes the engine on the
// canvas and loads the files the page has fetched (the same loading, the
// same checks and the same messages as the desktop's); then one animation
// callback a frame asks the show driver for the frame of the moment: the
// page's high-resolution clock until the music plays, the audio clock from
// then on, so picture and sound stay together. A capture (?at=...) instead
// steps the fixed 60-fps grid as the desktop's --capture --at does, a
// budget of frames per callback so the page never freezes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "Demo.h"
#include "ShowDriver.h"
#include "ShowStepper.h"
#include "qorEngine.h"
#include "qorResource.h"
#include "sGlobals.h"
#include "sSetup.h"

namespace {

constexpr double CaptureBudgetMs = 40;  // of stepping per animation callback
constexpr uint32_t CaptureFps = 60;
constexpr const char* ArchiveFile = "Ferrolith.qrs";

struct TLiveClock {
  double StartMs = 0;  // the page's time at demo time 0
  uint32_t Last = 0;
};

struct TCapture {
  std::vector<uint32_t> Times;  // ascending
  size_t Next = 0;              // the first time not captured yet
  uint64_t Index = 0;           // the grid frame played next
};

TLiveClock Live;
TCapture Capture;
std::string Failure;
std::string StateJson;

EM_JS(void, TellPageShowEnded, (), {
  if (Module.onShowEnded) Module.onShowEnded();
});

EM_JS(void, HandPageFrame, (uint32_t time, const uint32_t* pixels, int width, int height), {
  if (Module.onCapturedFrame) Module.onCapturedFrame(time, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width, height);
});

EM_JS(void, TellPageCaptureDone, (const char* error), {
  if (Module.onCaptureDone) Module.onCaptureDone(UTF8ToString(error));
});

void EndShow() {
  ReleaseAll();
  StopShowDriver();
}

// Demo time now: from the music's own position once it plays.
uint32_t LiveDemoTime(double pageMs) {
  double ms = pageMs - Live.StartMs;
  if (MusicPlayer && MusicChannel != 0) {
    const uint32_t bytes = MusicPlayer->GetPosition(MusicChannel);
    if (bytes != 0xFFFFFFFFu) ms = MusicPlayer->Bytes2Seconds(MusicChannel, bytes) * 1000.0;
  }
  Live.Last = std::max(Live.Last, static_cast<uint32_t>(std::max(ms, 0.0)));
  return Live.Last;
}

EM_BOOL LiveFrame(double pageMs, void*) {
  if (PlayShowFrame(LiveDemoTime(pageMs), TFrameUse::Shown)) return EM_TRUE;
  EndShow();
  TellPageShowEnded();
  return EM_FALSE;
}

// How frame Time of the grid is played on the way to Target.
TFrameUse UseOnTheWay(uint32_t Time, uint32_t Target) {
  if (Time >= Target || Time >= FirstDrawnTime(Target)) return TFrameUse::Shown;
  return Time >= FirstHistoryTime(Target) ? TFrameUse::History : TFrameUse::Unseen;
}

bool FinishCapture(const std::string& error) {
  EndShow();
  TellPageCaptureDone(error.c_str());
  return false;
}

EM_BOOL CaptureFrames(double, void*) {
  const double start = emscripten_get_now();
  std::vector<D3DCOLOR> pixels;
  while (emscripten_get_now() - start < CaptureBudgetMs) {
    const uint32_t target = Capture.Times[Capture.Next];
    const uint32_t time = GridTime(Capture.Index, CaptureFps);
    if (!PlayShowFrame(time, UseOnTheWay(time, target)))
      return FinishCapture("the show ended before demo time " + std::to_string(target) + " ms");
    ++Capture.Index;
    if (time < target) continue;
    UINT width = 0, height = 0;
    Engine->D3D->Device->ReadBackBuffer(pixels, &width, &height);
    // Every listed time this frame is the first at or after.
    for (; Capture.Next < Capture.Times.size() && time >= Capture.Times[Capture.Next]; ++Capture.Next)
      HandPageFrame(Capture.Times[Capture.Next], pixels.data(), static_cast<int>(width), static_cast<int>(height));
    if (Capture.Next == Capture.Times.size()) return FinishCapture("");
    return EM_TRUE;  // the captured frame stays on the canvas for a moment
  }
  return EM_TRUE;
}

// The desktop show plays a damaged archive as an empty show; a page can say
// what is wrong instead, with the archive reader's own words.
void RequireIntactArchive() {
  TqorResource archive;
  archive.Open(RequireShowFile(ArchiveFile));
  if (!archive.ErrorText.empty())
    throw std::runtime_error("\"" + std::string(ArchiveFile) + "\" is damaged: " + archive.ErrorText);
}

// The engine on the canvas with everything loaded; false with Failure set.
bool StartShow(TMusicMode Music) {
  Failure.clear();
  StartShowDriver();
  try {
    RequireIntactArchive();
    CreateShowEngine(ScreenWidth, ScreenHeight, RefreshRate, FullScreen, VSync);
    Engine->ShowFps = false;
    if (!Engine->Ok) throw std::runtime_error(Engine->ErrorText);
    PresentBlackFrame();
    LoadShow(Music);
    StartMusicAndClock(0);
    return true;
  } catch (const std::exception& error) {
    Failure = error.what();
  }
  EndShow();
  return false;
}

}  // namespace

extern "C" {

// After "Run": the show with its music, from demo time 0 now. Null when it
// started, else the reason it could not.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_start_show() {
  if (!StartShow(TMusicMode::Play)) return Failure.c_str();
  Live = {emscripten_get_now(), 0};
  emscripten_request_animation_frame_loop(LiveFrame, nullptr);
  return nullptr;
}

// The frames at the listed demo times (ascending) on a Width x Height
// canvas, silent, post-processing on, as the desktop's capture. Null when
// it started.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_start_capture(const uint32_t* Times, int Count, int Width, int Height) {
  ScreenWidth = Width;
  ScreenHeight = Height;
  RefreshRate = 0;
  FullScreen = false;
  VSync = false;
  PostProcessEnabled = true;
  Capture = {std::vector<uint32_t>(Times, Times + Count), 0, 0};
  std::sort(Capture.Times.begin(), Capture.Times.end());
  if (Capture.Times.empty()) return "no demo times to capture";
  if (!StartShow(TMusicMode::Silent)) return Failure.c_str();
  emscripten_request_animation_frame_loop(CaptureFrames, nullptr);
  return nullptr;
}

// {"time": demo time of the last frame, "scene": the scene playing}.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_show_state() {
  StateJson = "{\"time\":" + std::to_string(Engine ? Engine->Time : 0) + ",\"scene\":" + std::to_string(CurrentScene) + "}";
  return StateJson.c_str();
}

}  // extern "C"
