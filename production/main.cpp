// main.cpp: the ferrolith program. Without options of ours it is the show
// itself; --capture and --benchmark play it offscreen on a fixed clock.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Benchmark.h"
#include "Capture.h"
#include "Demo.h"
#include "ShowOptions.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const TParsedOptions parsed = ParseShowOptions(arguments);
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "ferrolith: %s\n", parsed.Error.c_str());
    return 2;
  }
  try {
    switch (parsed.Options.Mode) {
      case TShowMode::Help:
        std::fputs(ShowUsage().c_str(), stdout);
        return 0;
      case TShowMode::Version:
        std::puts("ferrolith " FERROLITH_VERSION);
        return 0;
      case TShowMode::Capture:
        return RunCapture(parsed.Options);
      case TShowMode::Benchmark:
        return RunBenchmark(parsed.Options);
      case TShowMode::Show:
        return RunDemo();
    }
  } catch (const std::exception& error) {
    // Whatever was made is released by then; the message is all that is left.
    std::fprintf(stderr, "ferrolith: %s\n", error.what());
  }
  return 1;
}
