// PageShow.cpp: the show in the page. Start-up makes the engine on the
// canvas and loads the files the page has fetched (the same loading, the
// same checks and the same messages as the desktop's); then each animation
// callback steps the frame driver once at the demo time of the music heard
// (TPageFrames), so picture and sound stay together. A capture (?at=...)
// instead fast-forwards the fixed 60-fps grid to each listed time, as the
// desktop's capture of a later range does, stepping for a budget of time
// per callback so the page never freezes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Demo.h"
#include "FrameDriver.h"
#include "PageFrames.h"
#include "qorEngine.h"
#include "qorResource.h"
#include "sGlobals.h"
#include "sSetup.h"

namespace {

constexpr double CaptureBudgetMs = 40;  // of stepping per animation callback
constexpr uint32_t GridFps = 60;
constexpr const char* ArchiveFile = "Ferrolith.qrs";

struct TCapture {
  std::vector<uint32_t> Times;  // ascending
  size_t Next = 0;              // the first time not captured yet
};

std::unique_ptr<TFrameDriver> Driver;
std::unique_ptr<TPageFrames> LiveFrames;
TCapture Capture;
uint64_t FramesShown = 0;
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
  LiveFrames.reset();
  Driver.reset();
  ReleaseAll();
}

EM_BOOL LiveFrame(double, void*) {
  if (LiveFrames->Step()) {
    ++FramesShown;
    return EM_TRUE;
  }
  EndShow();
  TellPageShowEnded();
  return EM_FALSE;
}

bool FinishCapture(const std::string& error) {
  EndShow();
  TellPageCaptureDone(error.c_str());
  return false;
}

// One step towards the next listed time; true when the step rendered the
// first grid frame at or after it, which is then handed to the page.
bool StepTowards(uint32_t Target) {
  if (!Driver->FastForwarding() && Driver->NextFrameTime() < Target) Driver->FastForwardTo(Target);
  const bool reaches = !Driver->FastForwarding();
  if (!Driver->Step()) throw std::runtime_error("the show ended before demo time " + std::to_string(Target) + " ms");
  return reaches;
}

void HandCapturedFrame() {
  const uint32_t time = Driver->DemoTimeOf(Driver->FrameIndex());
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height);
  // Every listed time this frame is the first at or after.
  for (; Capture.Next < Capture.Times.size() && time >= Capture.Times[Capture.Next]; ++Capture.Next)
    HandPageFrame(Capture.Times[Capture.Next], pixels.data(), static_cast<int>(width), static_cast<int>(height));
}

EM_BOOL CaptureFrames(double, void*) {
  const double start = emscripten_get_now();
  try {
    while (emscripten_get_now() - start < CaptureBudgetMs) {
      if (!StepTowards(Capture.Times[Capture.Next])) continue;
      HandCapturedFrame();
      if (Capture.Next == Capture.Times.size()) return FinishCapture("");
      return EM_TRUE;  // the captured frame stays on the canvas for a moment
    }
  } catch (const std::exception& error) {
    return FinishCapture(error.what());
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

// The engine on the canvas with everything loaded and a frame driver on it;
// false with Failure set.
bool StartShow(TMusicMode Music) {
  Failure.clear();
  try {
    RequireIntactArchive();
    CreateShowEngine(ScreenWidth, ScreenHeight, RefreshRate, FullScreen, VSync);
    Engine->ShowFps = false;
    if (!Engine->Ok) throw std::runtime_error(Engine->ErrorText);
    PresentBlackFrame();
    LoadShow(Music);
    StartMusicAndClock(0);
    Driver = std::make_unique<TFrameDriver>(GridFps);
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
  LiveFrames = std::make_unique<TPageFrames>(*Driver);
  emscripten_request_animation_frame_loop(LiveFrame, nullptr);
  return nullptr;
}

// The frames at the listed demo times on a Width x Height canvas, silent,
// post-processing on, as the desktop's capture. Null when it started.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_start_capture(const uint32_t* Times, int Count, int Width, int Height) {
  ScreenWidth = Width;
  ScreenHeight = Height;
  RefreshRate = 0;
  FullScreen = false;
  VSync = false;
  PostProcessEnabled = true;
  Capture = {std::vector<uint32_t>(Times, Times + Count), 0};
  std::sort(Capture.Times.begin(), Capture.Times.end());
  if (Capture.Times.empty()) return "no demo times to capture";
  if (!StartShow(TMusicMode::Silent)) return Failure.c_str();
  Driver->FollowGrid();
  emscripten_request_animation_frame_loop(CaptureFrames, nullptr);
  return nullptr;
}

// {"time": demo time of the last frame, "scene": the scene playing,
// "frames": frames shown since the show started}.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_show_state() {
  StateJson = "{\"time\":" + std::to_string(Engine ? Engine->Time : 0) + ",\"scene\":" + std::to_string(CurrentScene) +
              ",\"frames\":" + std::to_string(FramesShown) + "}";
  return StateJson.c_str();
}

}  // extern "C"
