// CaptureProgress: what a capture tells the person waiting for it. On a
// terminal one line rewritten in place; in a log (stderr not a terminal) a
// new line every few seconds instead of carriage returns; at the end always
// a closing line with the frames written, where they went and the time taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class TCaptureProgress {
 public:
  using TWallClock = std::function<std::chrono::steady_clock::time_point()>;

  // Reports into Out; Terminal picks the in-place line. ShowLengthMs caps the
  // running figure (the last frame may lie a little past the show's end).
  TCaptureProgress(std::FILE* Out, bool Terminal, uint32_t ShowLengthMs, TWallClock Clock = std::chrono::steady_clock::now);

  // After each frame: its demo time and the frames written so far.
  void Frame(uint32_t TimeMs, uint64_t Written);
  // The closing line. Where: the folder or the video file.
  void Finish(uint64_t Written, const std::string& Where);
  // Ends the running line without a closing one: for a capture that leaves
  // nothing behind. Finish does it too.
  void EndRunningLine();

 private:
  void PrintRunningFigure(uint32_t TimeMs, uint64_t Written);

  std::FILE* Out;
  bool Terminal;
  uint32_t ShowLengthMs;
  TWallClock Clock;
  std::chrono::steady_clock::time_point Started, LastReport;
  uint32_t LastTimeMs = 0;
  uint64_t LastWritten = 0;
  bool LineEnded = false;
};
