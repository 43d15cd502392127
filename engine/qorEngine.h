// qorEngine: the engine object. It owns the application window, the device
// wrapper and the demo clock, runs the message loop, renders a frame whenever
// the queue is empty by calling the installed pair of scene procedures, counts
// frames per second, and waits out a lost device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qorClasses.h"
#include "qorD3D.h"
#include "window.h"

// A scene procedure; its argument is the frame's FrameTime in milliseconds.
using TSceneProc = std::function<void(int32_t FrameTime)>;
using TDeviceProc = std::function<void()>;

inline constexpr const char* EngineWindowClass = "qorEngine";
// WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, for a WindowStyle of 0.
inline constexpr DWORD DefaultWindowStyle = 0x10CC0000;

class TqorEngine : public TqorObject {
 public:
  // Makes (or, windowed, adopts) the window and the device; Ok tells
  // success, ErrorText holds the device wrapper's message otherwise.
  TqorEngine(HWND Window, int32_t Width, int32_t Height, int32_t RefreshRate, bool TrueColor,
             const std::string& Caption, TSceneProc UpdateProc, TSceneProc RenderProc, bool FullScreen,
             bool HardwareVertexProcessing, bool DepthEnabled, bool Stencil, bool VSync, bool RequireVertexShader2,
             DWORD MultiSample, DWORD WindowStyle);
  // Frees the shadow volume, then the device wrapper, then the window it made.
  ~TqorEngine() override;

  // Visible: the arrow cursor; hidden: no cursor over the window.
  void ShowCursor(bool Visible);
  // Restarts the frame clock from now, so the next frame does not count the
  // time spent since the last one (loading, a pause).
  void ResyncClock();
  // Both take effect at the next call of each procedure, so an update that
  // switches scenes has its frame drawn by the new render procedure.
  void SetScene(TSceneProc NewUpdateProc, TSceneProc NewRenderProc);
  // Demo time 0 with the given pair installed and the device wrapper as
  // its creation left it (TqorD3D::StartOver), the clock resynchronised:
  // the engine as it stands before a show's first frame. False when the
  // device could not be reset.
  bool StartOver(TSceneProc NewUpdateProc, TSceneProc NewRenderProc);
  // Renders one frame on the clock unless inactive, inside a frame already
  // or waiting for a lost device.
  void RenderFrame();
  // The same frame at demo time DemoTime (not before Time) instead of the
  // clock: FrameTime is the step from Time to it. For callers that keep the
  // show's time themselves (capture, benchmark, a fast-forward, a browser's
  // animation callback).
  void RenderFrameAt(uint32_t DemoTime);
  // Dispatches messages until the quit message; renders a frame whenever
  // the queue is empty.
  void Run();
  // Dispatches every waiting message without ever blocking, for callers
  // that drive the frames themselves. False once the quit message has been
  // taken.
  bool PumpMessages();
  // Asks the window to close; the loop ends once it is gone.
  void Close();

  MSG Msg;
  bool Quit = false;
  bool InFrame = false;
  bool DeviceLost = false;
  int32_t FrameTime = 0;
  uint32_t FpsTickStart = 0;
  uint32_t LastTick = 0;
  int32_t FrameCount = 0;
  int32_t Fps = 0;
  bool FpsEnabled = true;
  TSceneProc UpdateProc;
  TSceneProc RenderProc;
  std::string Caption;
  bool Windowed = true;
  bool FullScreen = false;
  TDeviceProc OnDeviceLost;   // before a Reset, where set
  TDeviceProc OnDeviceReset;  // after a successful Reset, where set
  // Offered every key press before the window procedure sees it; true keeps
  // it from there (the live show's developer keys), Escape included.
  std::function<bool(WPARAM Key)> OnKeyDown;
  // After each frame's EndScene, before its Present, where set: the back
  // buffer holds the finished picture (the live show keeps it for F12; a
  // window's picture cannot be read back everywhere once presented).
  std::function<void()> OnFrameDrawn;
  // While set, the show's time comes from RenderFrameAt's caller: a frame
  // the window asks for (WM_PAINT) repeats the last frame's demo time
  // instead of reading the clock.
  bool TimeFromCaller = false;
  // The demo time the next RenderFrame would show: the last frame's while
  // the time comes from the caller, else the clock's advance added to it.
  uint32_t NextFrameTime() const;
  bool CursorVisible = true;
  bool ShowFps = false;
  uint32_t Time = 0;  // demo time: the sum of all FrameTime values
  HWND Window = nullptr;
  std::unique_ptr<TqorD3D> D3D;

 private:
  void CreateMainWindow(int32_t Width, int32_t Height, DWORD WindowStyle);
  // False when no frame may run now; a lost device is waited out here.
  bool FramePossible();
  void AdvanceClock();
  void SetTime(uint32_t DemoTime, uint32_t FpsNow);
  void DrawFrame();
  void HandleLostDevice();
  void DispatchOneMessage();

  bool OwnsWindow = false;
};

// The one engine; the window procedure renders through it on WM_PAINT.
extern std::unique_ptr<TqorEngine> Engine;
// While false (minimised, or full screen in the background) no frame runs.
extern bool Active;
extern bool CursorHidden;
extern bool WindowedMode;
