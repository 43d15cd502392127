// qorEngine.cpp: creation, the window procedure, the clock, the frame and
// the message loop.
#include "qorEngine.h"

#include "clock.h"
#include "qorGlobals.h"
#include "qorShadowVolume.h"

// Turns queued window messages and the millisecond clock into frames. Each frame request first
// passes FramePossible, then SetTime fixes the demo time, then DrawFrame calls the scene
// procedures and presents. The window procedure is a free function, so it shares state with the
// engine through the globals here. A device loss is only flagged at Present; later requests go to
// HandleLostDevice instead of drawing until the flag clears.
std::unique_ptr<TqorEngine> Engine;
bool Active = false;
bool CursorHidden = false;
bool WindowedMode = true;

namespace {
constexpr D3DCOLOR FpsTextColor = 0xFFFFFFFF;
constexpr int32_t FpsTextX = 0, FpsTextY = 80;
constexpr uint32_t FpsWindowMs = 1000;
constexpr uint32_t LostDeviceWaitMs = 100;

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      // Creating the window can already bring messages, before Engine points to the object under
      // construction.
      if (Engine) Engine->RenderFrame();
      break;
    case WM_ACTIVATEAPP:
      // Only full screen pauses in the background; a windowed show keeps running without focus.
      if (!WindowedMode) Active = wParam > 0;
      break;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by Windows itself, so 0xF022 must still count as
      // SC_MINIMIZE (0xF020).
      if ((wParam & SC_COMMAND_MASK) == SC_MINIMIZE) Active = false;
      if ((wParam & SC_COMMAND_MASK) == SC_RESTORE) Active = true;
      break;
    case WM_SETCURSOR:
      if (!CursorHidden) break;
      SetCursor(nullptr);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_KEYUP:
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// InFrame goes back to false however the frame ends, also when a scene
// procedure throws.
class FrameScope {
 public:
  explicit FrameScope(bool& inFrame) : InFrame(inFrame) { InFrame = true; }
  ~FrameScope() { InFrame = false; }
  // A copy's destructor would clear the flag while the frame is still running.
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  bool& InFrame;
};
}  // namespace

TqorEngine::TqorEngine(HWND Window_, int32_t Width, int32_t Height, int32_t RefreshRate, bool TrueColor,
                       const std::string& Caption_, TSceneProc UpdateProc_, TSceneProc RenderProc_, bool FullScreen_,
                       bool HardwareVertexProcessing, bool DepthEnabled, bool Stencil, bool VSync,
                       bool RequireVertexShader2, DWORD MultiSample, DWORD WindowStyle)
    : UpdateProc(std::move(UpdateProc_)), RenderProc(std::move(RenderProc_)), Caption(Caption_) {
  ShadowVolume.reset();
  Windowed = !FullScreen_;
  WindowedMode = Windowed;
  FullScreen = !Windowed;
  Active = true;
  CursorHidden = false;
  LastTick = timeGetTime();

  // A handle passed with full screen is ignored and a new window is made. An adopted window leaves
  // OwnsWindow false, so the destructor does not release it.
  if (Window_ && Windowed) {
    Window = Window_;
  } else {
    CreateMainWindow(Width, Height, WindowStyle);
    if (!Window) {
      SetError("Window create error: " + LastWindowError());
      return;
    }
  }

  D3D = std::make_unique<TqorD3D>(Window, Width, Height, RefreshRate, TrueColor, FullScreen, HardwareVertexProcessing,
                                  DepthEnabled, Stencil, VSync, RequireVertexShader2, MultiSample);
  if (!D3D->Ok) {
    SetError(D3D->ErrorText);
    return;
  }
  ShadowVolume = std::make_unique<TShadowVolume>(D3D.get());
  ShadowVolume->StencilAvailable = D3D->StencilAvailable;
}

TqorEngine::~TqorEngine() {
  // Each is built on the next, the shadow volume on the wrapper and the wrapper on the window, so
  // they go in reverse order of creation.
  ShadowVolume.reset();
  D3D.reset();
  if (OwnsWindow) ReleaseWindow(Window);
}

void TqorEngine::CreateMainWindow(int32_t Width, int32_t Height, DWORD WindowStyle) {
  // A second engine in the same process finds the class already there.
  RegisterClassEx(WNDCLASSEX{EngineWindowClass, WindowProc, LoadCursor(IDC_ARROW)});
  // SDL sizes the client area itself, and a full-screen window takes the
  // display mode of the chosen size rather than stretching a smaller picture.
  const DWORD style = Windowed ? (WindowStyle != 0 ? WindowStyle : DefaultWindowStyle) : WS_POPUP;
  Window = CreateWindow(EngineWindowClass, Caption, style, 0, 0, Width, Height);
  if (!Window) return;
  OwnsWindow = true;
  ShowWindow(Window, SW_SHOWNORMAL);
  UpdateWindow(Window);
}

void TqorEngine::ShowCursor(bool Visible) {
  CursorVisible = Visible;
  // WindowProc reads this global at WM_SETCURSOR; without it the next mouse move could bring the
  // arrow back.
  CursorHidden = !Visible;
  if (Visible) {
    SetCursor(LoadCursor(IDC_ARROW));
  } else {
    SetCursor(nullptr);
    D3D->Device->ShowCursor(FALSE);
  }
}

void TqorEngine::ResyncClock() { LastTick = timeGetTime(); }

uint32_t TqorEngine::NextFrameTime() const { return TimeFromCaller ? Time : Time + (timeGetTime() - LastTick); }

void TqorEngine::AdvanceClock() {
  // Unsigned differences stay right across the wrap of the millisecond counter.
  const uint32_t now = timeGetTime();
  // With LastTick 0xFFFFFFF0 and now 0x00000010 the step is 0x20, 32 ms.
  const uint32_t step = now - LastTick;
  LastTick = now;
  SetTime(Time + step, now);
}

// FpsNow is the reading the frame rate is measured on: the clock's, or the
// demo time where the caller keeps it.
void TqorEngine::SetTime(uint32_t DemoTime, uint32_t FpsNow) {
  // Must precede the assignment to Time: going from 1000 to 1016 gives 16, and a repeated demo
  // time gives 0.
  FrameTime = static_cast<int32_t>(DemoTime - Time);
  Time = DemoTime;
  const uint32_t fpsWindow = FpsNow - FpsTickStart;
  if (FpsEnabled && fpsWindow >= FpsWindowMs) {
    // Divides by the real window length, which is rarely exactly 1000 ms: 31 frames in 1030 ms
    // give 30.
    Fps = static_cast<int32_t>(RoundHalfEven(FrameCount * 1000.0 / fpsWindow));
    FrameCount = 0;
    FpsTickStart = FpsNow;
  }
  D3D->Time = Time;
}

void TqorEngine::SetScene(TSceneProc NewUpdateProc, TSceneProc NewRenderProc) {
  UpdateProc = std::move(NewUpdateProc);
  RenderProc = std::move(NewRenderProc);
}

bool TqorEngine::StartOver(TSceneProc NewUpdateProc, TSceneProc NewRenderProc) {
  // Comes first, so a failed reset leaves the time and the scene procedures as they were.
  if (!D3D->StartOver()) return false;
  Time = 0;
  FrameTime = 0;
  SetScene(std::move(NewUpdateProc), std::move(NewRenderProc));
  ResyncClock();
  return true;
}

bool TqorEngine::FramePossible() {
  // InFrame stops a WM_PAINT dispatched during drawing from opening a second scene inside the
  // first.
  if (!Ok || !Active || InFrame) return false;
  if (!DeviceLost) return true;
  // Even a successful recovery skips this frame. The clock is not advanced meanwhile, so the next
  // clock-driven frame's FrameTime spans the whole outage unless ResyncClock is called.
  HandleLostDevice();
  return false;
}

void TqorEngine::RenderFrame() {
  if (!FramePossible()) return;
  if (TimeFromCaller)
    SetTime(Time, Time);
  else
    AdvanceClock();
  DrawFrame();
}

void TqorEngine::RenderFrameAt(uint32_t DemoTime) {
  if (!FramePossible()) return;
  // LastTick stays untouched, so going back to the clock needs ResyncClock first, or the time
  // since the last reading is added on top.
  SetTime(DemoTime, DemoTime);
  DrawFrame();
}

void TqorEngine::DrawFrame() {
  // Called through copies: a procedure that calls SetScene replaces the
  // field while it runs.
  if (TSceneProc update = UpdateProc) update(FrameTime);

  FrameScope frame(InFrame);
  IDirect3DDevice9& device = *D3D->Device;
  // The update has already run and the demo time has moved on; only the picture is dropped, and it
  // is not counted.
  if (FAILED(device.BeginScene())) return;
  if (TSceneProc render = RenderProc) render(FrameTime);
  if (ShowFps) D3D->DrawText(FpsTextX, FpsTextY, "FPS:" + std::to_string(Fps), FpsTextColor);
  device.EndScene();
  if (OnFrameDrawn) OnFrameDrawn();
  if (device.Present() == D3DERR_DEVICELOST) DeviceLost = true;
  ++FrameCount;
}

void TqorEngine::HandleLostDevice() {
  switch (D3D->Device->TestCooperativeLevel()) {
    case D3DERR_DEVICELOST:
      // Keeps Run from spinning at full speed while the device cannot be reset yet.
      Sleep(LostDeviceWaitMs);
      return;
    case D3DERR_DEVICENOTRESET:
      // Direct3D 9 refuses a Reset while default-pool resources exist, so this is the place to
      // release them. After a failed Reset it runs again on the next attempt and must tolerate
      // that.
      if (OnDeviceLost) OnDeviceLost();
      if (FAILED(D3D->Device->Reset(&D3D->PresentParams))) return;
      if (OnDeviceReset) OnDeviceReset();
      DeviceLost = false;
      return;
    case D3D_OK:
      // The device came back without a Reset.
      DeviceLost = false;
      return;
    default:
      return;
  }
}

void TqorEngine::DispatchOneMessage() {
  // GetMessage returns 0 for WM_QUIT alone.
  if (GetMessage(Msg) == 0) Quit = true;
  if (Msg.message == WM_KEYDOWN && OnKeyDown && OnKeyDown(Msg.wParam)) return;
  DispatchMessage(Msg);
}

void TqorEngine::Run() {
  // A frame whenever the queue is empty, never a wait in between.
  while (PumpMessages()) RenderFrame();
}

// Peeking leaves the message queued for GetMessage, which therefore finds one waiting and does not
// block.
bool TqorEngine::PumpMessages() {
  while (!Quit && PeekMessage(Msg, PM_NOREMOVE)) DispatchOneMessage();
  return !Quit;
}

// Posted, so the call returns at once; the default handling of WM_CLOSE destroys the window, and
// WM_DESTROY then posts the quit message.
void TqorEngine::Close() { PostMessage(Window, WM_CLOSE, 0, 0); }
