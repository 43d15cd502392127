// message_queue.cpp: the message queue and dispatching to window
// procedures; the platform's pump (GatherMessages, WaitForEvents) fills it.
#include <algorithm>
#include <deque>

#include "window_internal.h"

namespace {
// Keeps one first-in, first-out queue for all windows, filled by PostMessage and PostQuitMessage
// and drained by PeekMessage, which GetMessage repeats until something arrives. Posting, sending
// and dispatching look the window up first, so a destroyed one gets nothing. PaintPending mirrors
// whether a WM_PAINT is queued, and code that adds or removes one must keep the two in step.
std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}

}  // namespace

void DropQueuedMessages(HWND window) {
  std::erase_if(Queue(), [window](const MSG& msg) { return msg.hwnd == window; });
}

bool TakeQueuedPaint(HWND window) {
  WindowRecord* record = FindLiveWindow(window);
  if (!record || !record->PaintPending) return false;
  record->PaintPending = false;
  std::erase_if(Queue(), [window](const MSG& msg) { return msg.hwnd == window && msg.message == WM_PAINT; });
  return true;
}

bool PeekMessage(MSG& msg, UINT remove) {
  GatherMessages();
  if (Queue().empty()) return false;
  msg = Queue().front();
  // Without PM_REMOVE the message and its PaintPending flag both stay, so further paint requests
  // still merge into it.
  if (remove != PM_REMOVE) return true;
  Queue().pop_front();
  if (msg.message == WM_PAINT) {
    // Cleared on removal, before the painting itself, so an exposure during painting can queue a
    // new request.
    if (WindowRecord* record = FindLiveWindow(msg.hwnd)) record->PaintPending = false;
  }
  return true;
}

int GetMessage(MSG& msg) {
  while (!PeekMessage(msg, PM_REMOVE)) WaitForEvents();
  return msg.message == WM_QUIT ? 0 : 1;
}

LRESULT DispatchMessage(const MSG& msg) {
  WindowRecord* record = FindLiveWindow(msg.hwnd);
  if (!record) return 0;
  return record->Procedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = FindLiveWindow(window);
  if (!record) return false;
  // Like the system's, a window has at most one paint request waiting.
  if (message == WM_PAINT) {
    if (record->PaintPending) return true;
    record->PaintPending = true;
  }
  Queue().push_back(MSG{window, message, wParam, lParam});
  return true;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = FindLiveWindow(window);
  return record ? record->Procedure(window, message, wParam, lParam) : 0;
}

// Goes round PostMessage, which refuses a null window; the exit code travels in wParam.
void PostQuitMessage(int exitCode) { Queue().push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }
