// close_signals.cpp: the async-signal-safe close flag.
#include "close_signals.h"

#include <csignal>

namespace {
// The handler raises two flags with different lives: TakeCloseSignal lowers CloseRequested, while
// SignalArrived stays up until RestoreCloseSignals.
volatile std::sig_atomic_t CloseRequested = 0;
volatile std::sig_atomic_t SignalArrived = 0;
bool Installed = false;
struct sigaction PreviousInt {};
struct sigaction PreviousTerm {};

void OnCloseSignal(int signal) {
  if (CloseRequested) {
    // The signal is blocked while its own handler runs, so the raised one takes effect on return,
    // under the default action set here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  CloseRequested = 1;
  SignalArrived = 1;
}
}  // namespace

void InstallCloseSignals() {
  // A second pass would save our own handler as the previous one and lose the original.
  if (Installed) return;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &PreviousInt);
  sigaction(SIGTERM, &action, &PreviousTerm);
  Installed = true;
}

void RestoreCloseSignals() {
  if (!Installed) return;
  sigaction(SIGINT, &PreviousInt, nullptr);
  sigaction(SIGTERM, &PreviousTerm, nullptr);
  Installed = false;
  CloseRequested = 0;
  SignalArrived = 0;
}

bool TakeCloseSignal() {
  if (!CloseRequested) return false;
  CloseRequested = 0;
  return true;
}

bool CloseSignalArrived() { return SignalArrived != 0; }
