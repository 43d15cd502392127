// window_internal.h: what the window and the message-queue halves of the
// window layer share: the table of live windows and their classes.
#pragma once

#include <map>

#include "window.h"

struct WindowRecord {
  std::string ClassName;
  WNDPROC Procedure = nullptr;
  HCURSOR ClassCursor = nullptr;
  bool Alive = true;          // until DestroyWindow
  bool PaintPending = false;  // a WM_PAINT waits in the queue
};

// Every window CreateWindow made and ReleaseWindow has not freed yet.
std::map<HWND, WindowRecord>& WindowTable();
WindowRecord* FindLiveWindow(HWND window);

void DropQueuedMessages(HWND window);
// Removes a queued WM_PAINT of the window; true when there was one.
bool TakeQueuedPaint(HWND window);
