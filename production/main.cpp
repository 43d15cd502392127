// main.cpp: the ferrolith program. Without options of ours it is the show
// itself; --capture and --benchmark play it offscreen on a fixed clock;
// --check-archive looks at an archive without playing it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ArchiveCheck.h"
#include "BackgroundWarmUp.h"
#include "Benchmark.h"
#include "Capture.h"
#include "Demo.h"
#include "LiveShow.h"
#include "ShowOptions.h"
#include "qorGlobals.h"
#include "window.h"

namespace {
// Whatever was made is released by the time this runs: no window is left
// open. The show is a desktop program and says it in a box as well (the
// box copies its text to stderr); capture and benchmark are terminal tools.
void ReportStartupFailure(TShowMode Mode, const std::string& Text) {
  if (Mode == TShowMode::Show)
    MessageBox(nullptr, Text, "Error");
  else
    std::fprintf(stderr, "ferrolith: %s\n", Text.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == BackgroundWarmUpSwitch) return RunBackgroundWarmUp();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const TParsedOptions parsed = ParseShowOptions(arguments);
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "ferrolith: %s\n", parsed.Error.c_str());
    return 2;
  }
  SetSwitchArguments(parsed.Switches);
  try {
    switch (parsed.Options.Mode) {
      case TShowMode::Help:
        std::fputs(ShowUsage(ShowFileFolders()).c_str(), stdout);
        return 0;
      case TShowMode::Version:
        std::puts("ferrolith " FERROLITH_VERSION);
        return 0;
      case TShowMode::Capture:
        return RunCapture(parsed.Options);
      case TShowMode::Benchmark:
        return RunBenchmark(parsed.Options);
      case TShowMode::CheckArchive:
        return RunArchiveCheck(parsed.Options.ArchivePath, stdout);
      case TShowMode::Show:
        return RunDemo(parsed.Options);
    }
  } catch (const std::exception& error) {
    ReportStartupFailure(parsed.Options.Mode, error.what());
  }
  return 1;
}
