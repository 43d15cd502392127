// close_signals.cpp: the async-signal-safe close flag.
#include "close_signals.h"

#include <csignal>

namespace {
// Turns SIGINT and SIGTERM into flags that ordinary code polls. The handler sets CloseRequested,
// which TakeCloseSignal clears, and FirstSignal, which stays until Restore. A standing guard sets
// Guarded, so RestoreCloseSignals leaves the handlers in place.
volatile std::sig_atomic_t CloseRequested = 0;
volatile std::sig_atomic_t FirstSignal = 0;
volatile std::sig_atomic_t Guarded = 0;
bool Installed = false;
struct sigaction PreviousInt {};
struct sigaction PreviousTerm {};

void OnCloseSignal(int signal) {
  if (CloseRequested && !Guarded) {
    // The signal is blocked while its own handler runs, so the raised one takes its default action
    // once this returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  CloseRequested = 1;
  if (!FirstSignal) FirstSignal = signal;
}

void Restore() {
  if (!Installed) return;
  // The handlers go back before the flags are cleared, so a late signal cannot set them again.
  sigaction(SIGINT, &PreviousInt, nullptr);
  sigaction(SIGTERM, &PreviousTerm, nullptr);
  Installed = false;
  CloseRequested = 0;
  FirstSignal = 0;
}
}  // namespace

void InstallCloseSignals() {
  if (Installed) return;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &PreviousInt);
  sigaction(SIGTERM, &action, &PreviousTerm);
  Installed = true;
}

void RestoreCloseSignals() {
  if (!Guarded) Restore();
}

bool TakeCloseSignal() {
  if (!CloseRequested) return false;
  CloseRequested = 0;
  return true;
}

bool CloseSignalArrived() { return FirstSignal != 0; }

int CloseSignalNumber() { return FirstSignal; }

TCloseSignalGuard::TCloseSignalGuard() {
  InstallCloseSignals();
  Guarded = 1;
}

TCloseSignalGuard::~TCloseSignalGuard() {
  Guarded = 0;
  Restore();
}
