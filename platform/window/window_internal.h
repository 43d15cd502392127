// window_internal.h: what the parts of the window layer share: the table of
// live windows and their classes, the queue, and the platform's pump.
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

// The class registered under the name, or null.
const WNDCLASSEX* FindWindowClass(const std::string& className);

// The platform's part of DestroyWindow: the window out of sight (SDL's
// window lives on until ReleaseWindow).
void HideDestroyedWindow(HWND window);

// The platform's pump: queues whatever happened since the last call
// without ever blocking; WaitForEvents returns once something may have.
void GatherMessages();
void WaitForEvents();
