// window.cpp: SDL's windows, the cursor, the screen metrics and the message
// box. SDL's video comes up with the first window (or cursor) and goes down
// with the last window.
#include <SDL.h>

#include <array>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "close_signals.h"
#include "window_internal.h"

namespace {
std::array<HCURSOR, 2> LoadedCursors{};  // indexed by SystemCursor
std::string LastError;

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Ctrl+C is ours to turn into a close request, not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LastError = SDL_GetError();
    return false;
  }
  return true;
}

void ShutDownVideo() {
  // Cursors are freed while video is still up, and set to null so that LoadCursor creates new ones
  // if video starts again.
  for (HCURSOR& cursor : LoadedCursors) {
    if (cursor) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  RestoreCloseSignals();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void MakeFullScreen(SDL_Window* window, int width, int height) {
  SDL_DisplayMode wanted{};
  wanted.w = width;
  wanted.h = height;
  SDL_DisplayMode closest{};
  // The zero format and refresh rate leave those to SDL. If no mode is large enough the result is
  // null, and the window goes full-screen without a mode chosen here.
  if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window), &wanted, &closest)) {
    SDL_SetWindowDisplayMode(window, &closest);
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}
}  // namespace

HWND CreateWindow(const std::string& className, const std::string& caption, DWORD style, int x, int y, int width,
                  int height) {
  const WNDCLASSEX* windowClass = FindWindowClass(className);
  if (!windowClass) {
    LastError = "no window class \"" + className + "\"";
    return nullptr;
  }
  if (!EnsureVideo()) return nullptr;
  // The device presents through OpenGL: the window's visual needs a depth
  // and stencil buffer before the context exists.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window = SDL_CreateWindow(caption.c_str(), x, y, width, height, flags);
  if (!window) {
    LastError = SDL_GetError();
    if (WindowTable().empty()) ShutDownVideo();
    return nullptr;
  }
  if (style & WS_POPUP) MakeFullScreen(window, width, height);
  InstallCloseSignals();
  WindowTable()[window] = WindowRecord{className, windowClass->lpfnWndProc, windowClass->hCursor};
  // A new window has never been painted.
  PostMessage(window, WM_PAINT, 0, 0);
  SendMessage(window, WM_CREATE, 0, 0);
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

std::string LastWindowError() { return LastError; }

void PreferHeadlessDrivers() {
  // A hint of normal priority gives way to the environment variable of the same name.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

std::string VideoDriverName() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

void ShowWindow(HWND window, int /*command: every show is a normal show here*/) {
  if (FindLiveWindow(window)) SDL_ShowWindow(window);
}

void SetWindowText(HWND window, const std::string& text) {
  if (FindLiveWindow(window)) SDL_SetWindowTitle(window, text.c_str());
}

void HideDestroyedWindow(HWND window) { SDL_HideWindow(window); }

// Accepts dead and live windows alike; a live one goes without WM_DESTROY, and its queued messages
// are dropped here.
void ReleaseWindow(HWND window) {
  auto found = WindowTable().find(window);
  if (found == WindowTable().end()) return;
  DropQueuedMessages(window);
  WindowTable().erase(found);
  SDL_DestroyWindow(window);
  if (WindowTable().empty()) ShutDownVideo();
}

HCURSOR LoadCursor(SystemCursor cursor) {
  HCURSOR& loaded = LoadedCursors[static_cast<size_t>(cursor)];
  // May bring up video before any window exists. A failed load stays null and is tried again on
  // the next call.
  if (!loaded && EnsureVideo()) {
    loaded = SDL_CreateSystemCursor(cursor == SystemCursor::Wait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  }
  return loaded;
}

void SetCursor(HCURSOR cursor) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (cursor) SDL_SetCursor(cursor);
  // A null cursor hides the pointer.
  SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
}

int DesktopBitsPerPixel(HWND window) {
  SDL_DisplayMode mode{};
  if (!FindLiveWindow(window) || SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0) return 0;
  // Counts the format's colour bits, not its storage: a 32-bit format with an unused byte gives
  // 24. A window that is not alive or a failed query gives 0.
  return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

void MessageBox(HWND owner, const std::string& text, const std::string& caption) {
  // The terminal or the log keeps the text after the box is gone.
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), owner);
}

void ShowNotice(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  std::fflush(stderr);
}
