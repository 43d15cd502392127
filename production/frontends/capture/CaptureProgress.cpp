// CaptureProgress.cpp: pacing and wording of the capture's progress lines.
#include "CaptureProgress.h"

#include <algorithm>

namespace {
using namespace std::chrono_literals;
// A terminal line is cheap to rewrite; a log should not fill up with them.
constexpr auto TerminalInterval = 200ms;
constexpr auto LogInterval = 5s;

double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

std::string Frames(uint64_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }
}  // namespace

TCaptureProgress::TCaptureProgress(std::FILE* Out_, bool Terminal_, uint32_t ShowLengthMs_, TWallClock Clock_)
    : Out(Out_), Terminal(Terminal_), ShowLengthMs(ShowLengthMs_), Clock(std::move(Clock_)) {
  // LastReport starts at the start time, so the first running figure appears only after a full
  // interval.
  Started = LastReport = Clock();
}

void TCaptureProgress::Frame(uint32_t TimeMs, uint64_t Written) {
  // Kept even when the pacing below prints nothing, so EndRunningLine can still show the latest
  // frame.
  LastTimeMs = TimeMs;
  LastWritten = Written;
  const auto now = Clock();
  if (now - LastReport < (Terminal ? TerminalInterval : LogInterval)) return;
  LastReport = now;
  PrintRunningFigure(TimeMs, Written);
}

void TCaptureProgress::PrintRunningFigure(uint32_t TimeMs, uint64_t Written) {
  // With a show of 60000 ms, a last frame at 60016 ms still reads as 60.0 s.
  const uint32_t shown = std::min(TimeMs, ShowLengthMs);
  std::fprintf(Out, "%scapture: %5.1f s of %.1f s, %s written%s", Terminal ? "\r" : "", shown / 1000.0,
               ShowLengthMs / 1000.0, Frames(Written).c_str(), Terminal ? "" : "\n");
  // The terminal form has no newline, so a buffered stream could hold it back without this.
  std::fflush(Out);
}

void TCaptureProgress::EndRunningLine() {
  // LineEnded makes a second call do nothing, so Finish may follow an earlier EndRunningLine. A
  // log's lines are already complete.
  if (Terminal && !LineEnded) {
    PrintRunningFigure(LastTimeMs, LastWritten);  // the line ends on the real last figure
    std::fputc('\n', Out);
  }
  LineEnded = true;
}

void TCaptureProgress::Finish(uint64_t Written, const std::string& Where) {
  // Replaces the count from the last Frame call, so the running line and the closing line agree.
  LastWritten = Written;
  EndRunningLine();
  std::fprintf(Out, "capture: %s written to %s in %.1f s\n", Frames(Written).c_str(), Where.c_str(),
               Seconds(Clock() - Started));
  std::fflush(Out);
}
