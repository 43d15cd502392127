// close_signals.h: SIGINT and SIGTERM as a close request. The handler only
// sets a flag (all a signal handler may safely do); the message pump turns
// it into WM_CLOSE for every window, so the normal teardown runs and the
// program ends with exit code 0. A second signal before the pump has taken
// the first ends the process the default way, so a program stuck outside
// its message loop can still be stopped.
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
