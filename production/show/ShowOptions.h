// ShowOptions: our own command-line options (all begin with "--", so none
// of the show's switches can match them). The other arguments, less the
// values of our options, are the show's switches, left to ParamExists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TShowMode { Show, Capture, Benchmark, Help, Version };

struct TShowOptions {
  TShowMode Mode = TShowMode::Show;
  std::string CaptureOutput;   // folder, or a .mp4/.mkv file
  uint32_t Fps = 60;           // capture frame rate
  std::vector<uint32_t> At;    // demo times to write, ascending; empty = every frame
  int32_t Width = 800, Height = 600;
  bool Json = false;           // benchmark report as one JSON object
};

struct TParsedOptions {
  TShowOptions Options;
  std::vector<std::string> Switches;  // the arguments that are neither our options nor their values
  std::string Error;  // one line; empty when the arguments are good
};

TParsedOptions ParseShowOptions(const std::vector<std::string>& Arguments);

// The text --help prints; DataFolders are where the show's files are looked
// for, in order.
std::string ShowUsage(const std::vector<std::string>& DataFolders);
