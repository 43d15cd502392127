// window_table.cpp: what every platform's window layer shares: the window
// classes, the table of live windows, painting on request and the default
// processing of messages.
#include "window_internal.h"

namespace {
// Keeps the registered classes and the windows in two maps, each created on first use. A window
// counts as live until DestroyWindow clears Alive, but its record stays in the table after that,
// so WindowClassName still answers for it while FindLiveWindow does not.
std::map<std::string, WNDCLASSEX>& ClassTable() {
  static std::map<std::string, WNDCLASSEX> classes;
  return classes;
}
}  // namespace

std::map<HWND, WindowRecord>& WindowTable() {
  static std::map<HWND, WindowRecord> windows;
  return windows;
}

WindowRecord* FindLiveWindow(HWND window) {
  auto found = WindowTable().find(window);
  // std::map never moves its entries, so the pointer holds until this window's entry is erased.
  return found != WindowTable().end() && found->second.Alive ? &found->second : nullptr;
}

bool RegisterClassEx(const WNDCLASSEX& windowClass) {
  if (windowClass.lpszClassName.empty() || !windowClass.lpfnWndProc) return false;
  // emplace leaves an existing entry untouched, so registering a name twice returns false and
  // keeps the first class.
  return ClassTable().emplace(windowClass.lpszClassName, windowClass).second;
}

const WNDCLASSEX* FindWindowClass(const std::string& className) {
  auto found = ClassTable().find(className);
  return found != ClassTable().end() ? &found->second : nullptr;
}

void UpdateWindow(HWND window) {
  if (TakeQueuedPaint(window)) SendMessage(window, WM_PAINT, 0, 0);
}

void DestroyWindow(HWND window) {
  WindowRecord* record = FindLiveWindow(window);
  if (!record) return;
  // Cleared before the procedure runs, so a nested DestroyWindow returns at once and nothing more
  // can be posted to the window.
  record->Alive = false;
  record->PaintPending = false;
  DropQueuedMessages(window);
  HideDestroyedWindow(window);
  // Called directly, since SendMessage no longer finds the window.
  record->Procedure(window, WM_DESTROY, 0, 0);
}

bool IsWindow(HWND window) { return FindLiveWindow(window) != nullptr; }

std::string WindowClassName(HWND window) {
  auto found = WindowTable().find(window);
  return found != WindowTable().end() ? found->second.ClassName : std::string();
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      break;
    case WM_SETCURSOR:
      if (const WindowRecord* record = FindLiveWindow(window)) SetCursor(record->ClassCursor);
      break;
    default:
      break;
  }
  return 0;
}
