// ShowOptions: our own command-line options (all begin with "--", so none
// of the show's switches can match them). Other arguments are the show's
// switches and are left to ParamExists.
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
  std::string Error;  // one line; empty when the arguments are good
};

TParsedOptions ParseShowOptions(const std::vector<std::string>& Arguments);

// The text --help prints.
std::string ShowUsage();
