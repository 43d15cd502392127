// ShowOptions: our own command-line options (all begin with "--", so none
// of the show's switches can match them). The other arguments, less the
// values of our options, are the show's switches, left to ParamExists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TShowMode { Show, Capture, Benchmark, CheckArchive, Help, Version };

struct TShowOptions {
  TShowMode Mode = TShowMode::Show;
  std::string CaptureOutput;   // folder, or a .mp4/.mkv file
  std::string ArchivePath;     // --check-archive: the archive to look at
  uint32_t Fps = 60;           // capture frame rate
  std::vector<uint32_t> At;    // demo times to write, ascending; empty = every frame
  int32_t Width = 800, Height = 600;
  bool Json = false;           // benchmark report as one JSON object
  uint32_t From = 0;           // capture or benchmark: the first demo time written or timed
  std::optional<uint32_t> To;  // and the end of the range (exclusive); none: the show's end
  int32_t Scene = 0;           // benchmark: only this scene (1..8); 0 every scene
  uint32_t Start = 0;          // the show: the demo time it starts at
  bool Dev = false;            // the show: developer keys and the demo time in the title
  int32_t Loop = 0;            // with Dev: the scene that plays over and over (1..8); 0 none
};

struct TParsedOptions {
  TShowOptions Options;
  std::vector<std::string> Switches;  // the arguments that are neither our options nor their values
  std::string Error;  // one line; empty when the arguments are good
};

TParsedOptions ParseShowOptions(const std::vector<std::string>& Arguments);

// A demo time as milliseconds ("135000") or minutes and seconds ("2:15").
std::optional<uint32_t> ParseDemoTime(std::string_view Text);
// A demo time for people: "2:15.250".
std::string FormatDemoTime(uint32_t Ms);

// The text --help prints; DataFolders are where the show's files are looked
// for, in order.
std::string ShowUsage(const std::vector<std::string>& DataFolders);
