// canvas_window.cpp: the window layer in a web page. The one window is the
// page's canvas; the page's own events become the engine's messages:
//   Escape -> WM_KEYDOWN VK_ESCAPE     the page hidden / shown -> SC_MINIMIZE / SC_RESTORE
//   the page closing -> WM_CLOSE       mouse motion over the canvas -> WM_SETCURSOR
// Events arrive through the browser's callbacks between two frames, never
// while a frame runs, so nothing is ever waited for. The cursor is the
// canvas's CSS cursor; full screen is the page's (a browser grants it only
// during a click, which the page's own button is).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "browser_canvas.h"
#include "page_message.h"
#include "window_internal.h"

struct BrowserCursor {
  const char* Css;
};

namespace {
BrowserCanvas TheCanvas{"#canvas"};
std::array<BrowserCursor, 2> Cursors{{{"default"}, {"progress"}}};  // indexed by SystemCursor
std::string LastError;

// The show in a page answers to Escape alone; every other key, with or
// without Ctrl, Alt or Meta, stays the browser's (reload, find, full
// screen, the developer tools, scrolling).
bool IsShowKey(const EmscriptenKeyboardEvent& event) {
  return std::strcmp(event.code, "Escape") == 0 && !event.ctrlKey && !event.altKey && !event.metaKey;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (!IsShowKey(*event)) return EM_FALSE;
  PostMessage(&TheCanvas, type == EMSCRIPTEN_EVENT_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, VK_ESCAPE, 0);
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  PostMessage(&TheCanvas, WM_SYSCOMMAND, event->hidden ? SC_MINIMIZE : SC_RESTORE, 0);
  return EM_FALSE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent*, void*) {
  PostMessage(&TheCanvas, WM_SETCURSOR, 0, 0);
  return EM_FALSE;
}

const char* OnPageClosing(int, const void*, void*) {
  PostMessage(&TheCanvas, WM_CLOSE, 0, 0);
  return nullptr;  // no "leave this page?" question
}

void ListenToThePage(bool listen) {
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, EM_FALSE, listen ? OnKey : nullptr);
  emscripten_set_keyup_callback(target, nullptr, EM_FALSE, listen ? OnKey : nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, listen ? OnVisibility : nullptr);
  emscripten_set_mousemove_callback(TheCanvas.Selector, nullptr, EM_FALSE, listen ? OnMouseMove : nullptr);
  emscripten_set_beforeunload_callback(nullptr, listen ? OnPageClosing : nullptr);
}

EM_JS(void, SetCanvasCursor, (const char* selector, const char* css), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) canvas.style.cursor = UTF8ToString(css);
});
}  // namespace

void GatherMessages() {}

void WaitForEvents() {
  // The page's events are delivered only once this script returns to the
  // browser: waiting here would wait for ever.
  std::fputs("ferrolith: a message was waited for inside the page's script; nothing can arrive\n", stderr);
  std::abort();
}

HWND CreateWindow(const std::string& className, const std::string& caption, DWORD style, int, int, int width,
                  int height) {
  const WNDCLASSEX* windowClass = FindWindowClass(className);
  if (!windowClass) {
    LastError = "no window class \"" + className + "\"";
    return nullptr;
  }
  if (!WindowTable().empty()) {
    LastError = "the page has one canvas, and it is taken";
    return nullptr;
  }
  if (emscripten_set_canvas_element_size(TheCanvas.Selector, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
    LastError = "the page has no canvas";
    return nullptr;
  }
  HWND window = &TheCanvas;
  WindowTable()[window] = WindowRecord{className, windowClass->lpfnWndProc, windowClass->hCursor};
  ListenToThePage(true);
  SetWindowText(window, caption);
  PostMessage(window, WM_PAINT, 0, 0);
  SendMessage(window, WM_CREATE, 0, 0);
  (void)style;  // the page sizes and places the canvas; full screen is its button's
  return window;
}

std::string LastWindowError() { return LastError; }

void ShowWindow(HWND, int) {}

void SetWindowText(HWND window, const std::string& text) {
  if (FindLiveWindow(window)) emscripten_set_window_title(text.c_str());
}

// A destroyed canvas stays on the page with its last frame; the page's
// events stop reaching it.
void HideDestroyedWindow(HWND) { ListenToThePage(false); }

void ReleaseWindow(HWND window) {
  auto found = WindowTable().find(window);
  if (found == WindowTable().end()) return;
  if (found->second.Alive) ListenToThePage(false);
  DropQueuedMessages(window);
  WindowTable().erase(found);
}

HCURSOR LoadCursor(SystemCursor cursor) { return &Cursors[static_cast<size_t>(cursor)]; }

void SetCursor(HCURSOR cursor) { SetCanvasCursor(TheCanvas.Selector, cursor ? cursor->Css : "none"); }

int DesktopBitsPerPixel(HWND window) { return FindLiveWindow(window) ? 32 : 0; }

void MessageBox(HWND, const std::string& text, const std::string& caption) { ShowPageMessage(caption, text); }

void ShowNotice(const std::string& text) { ShowPageNotice(text); }
