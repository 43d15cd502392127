// close_signals.h: SIGINT and SIGTERM as a close request. The handler only
// sets a flag (all a signal handler may safely do); the message pump turns
// it into WM_CLOSE for every window, so the normal teardown runs and the
// program ends with exit code 0. A second signal before the pump has taken
// the first ends the process the default way, so a program stuck outside
// its message loop can still be stopped, unless a TCloseSignalGuard stands.
#pragma once

// Idempotent; RestoreCloseSignals puts the previous handlers back.
void InstallCloseSignals();
void RestoreCloseSignals();
// True once for each close request a signal made.
bool TakeCloseSignal();
// True from the first close signal on, also after it was taken, until the
// handlers are restored: tells a close asked for from outside apart from one
// the program made itself.
bool CloseSignalArrived();
// The first close signal that arrived (SIGINT or SIGTERM), 0 for none.
int CloseSignalNumber();

// For work that must finish its files however often it is interrupted (a
// capture): from its making to its end the handlers stay installed, across
// windows made and released meanwhile, every further signal is one more
// close request instead of the default end, and CloseSignalArrived keeps
// its answer. Not nested.
class TCloseSignalGuard {
 public:
  TCloseSignalGuard();
  ~TCloseSignalGuard();
  TCloseSignalGuard(const TCloseSignalGuard&) = delete;
  TCloseSignalGuard& operator=(const TCloseSignalGuard&) = delete;
};
