// ShowOptions.cpp: parsing and checking our options.
#include "ShowOptions.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {
// Both ends of each range are accepted. The error texts in Parse are built from these constants,
// so they follow a change here.
constexpr uint32_t MaxFps = 1000;
constexpr int32_t MinSide = 16, MaxSide = 8192;

// The whole text has to be one decimal number. std::from_chars stops at the first character it
// can't use and takes neither blanks nor a sign for an unsigned value, so "60fps", " 60" and "-1"
// all give nothing. So does 4294967296, which overflows uint32_t.
std::optional<uint32_t> ParseNumber(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One bad item refuses the whole list. An empty item counts as bad, so "0,,500" and "500," both
// fail.
std::optional<std::vector<uint32_t>> ParseTimes(std::string_view text) {
  std::vector<uint32_t> times;
  while (true) {
    const size_t comma = text.find(',');
    // For the last item comma is npos, and substr then takes all that is left.
    const std::optional<uint32_t> time = ParseNumber(text.substr(0, comma));
    if (!time) return std::nullopt;
    times.push_back(*time);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first: "500,0,500"
  // becomes 0, 500.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

// Splits at the first lower-case x, so "800x600x2" fails on its second half. The outputs are
// written only once both sides have passed, which leaves the defaults alone on failure.
bool ParseSize(std::string_view text, int32_t& width, int32_t& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<uint32_t> w = ParseNumber(text.substr(0, x)), h = ParseNumber(text.substr(x + 1));
  if (!w || !h) return false;
  // The limits are positive, so comparing them as unsigned is exact, and the range makes the casts
  // below lossless.
  if (*w < MinSide || *w > MaxSide || *h < MinSide || *h > MaxSide) return false;
  width = static_cast<int32_t>(*w);
  height = static_cast<int32_t>(*h);
  return true;
}

// Goes through the arguments once, collecting into Result, and checks how the options combine
// afterwards. Result is not cleared between calls, so one parser serves one Parse.
class TOptionParser {
 public:
  explicit TOptionParser(const std::vector<std::string>& arguments) : Arguments(arguments) {}

  TParsedOptions Parse() {
    // These remember that an option was given, which its value can't show: --fps 60 equals the
    // default.
    bool sizeGiven = false, fpsGiven = false, atGiven = false;
    // The first error ends the loop. Value also moves Index, so an option's value is never looked
    // at as an argument of its own.
    for (Index = 0; Index < Arguments.size() && Result.Error.empty(); ++Index) {
      const std::string& argument = Arguments[Index];
      if (!argument.starts_with("--")) {
        Result.Switches.push_back(argument);
        continue;
      }
      TShowOptions& options = Result.Options;
      if (argument == "--help") {
        SetMode(TShowMode::Help, argument);
      } else if (argument == "--version") {
        SetMode(TShowMode::Version, argument);
      } else if (argument == "--benchmark") {
        SetMode(TShowMode::Benchmark, argument);
      } else if (argument == "--json") {
        options.Json = true;
      } else if (argument == "--capture") {
        // The output is read only if the mode was accepted; otherwise the error already set ends
        // the loop.
        if (SetMode(TShowMode::Capture, argument)) options.CaptureOutput = Value(argument);
      } else if (argument == "--fps") {
        fpsGiven = true;
        const std::optional<uint32_t> fps = ParseNumber(Value(argument));
        // When the value is missing, Value has already failed and the empty string it returned
        // parses as nothing; testing Error first leaves that message in place. Zero is refused
        // because a frame rate is a divisor in GridTime.
        if (Result.Error.empty() && (!fps || *fps == 0 || *fps > MaxFps))
          Fail("--fps takes a whole number from 1 to " + std::to_string(MaxFps));
        else if (fps)
          options.Fps = *fps;
      } else if (argument == "--at") {
        atGiven = true;
        const std::optional<std::vector<uint32_t>> times = ParseTimes(Value(argument));
        if (Result.Error.empty() && !times)
          Fail("--at takes demo times in ms separated by commas, e.g. --at 0,41200");
        else if (times)
          options.At = *times;
      } else if (argument == "--size") {
        sizeGiven = true;
        const std::string size = Value(argument);
        if (Result.Error.empty() && !ParseSize(size, options.Width, options.Height))
          Fail("--size takes WIDTHxHEIGHT, each from " + std::to_string(MinSide) + " to " + std::to_string(MaxSide));
      } else {
        Fail("unknown option " + argument + " (see --help)");
      }
    }
    // Combinations are checked after the loop so that the order of options doesn't matter: "--fps
    // 30 --capture out" is as good as the reverse.
    if (!Result.Error.empty()) return Result;
    const TShowMode mode = Result.Options.Mode;
    // A default mode or --help counts as a mismatch too, so "--help --fps 30" is an error. The
    // last test of the chain catches an output given as an empty argument, which Value lets
    // through.
    if ((fpsGiven || atGiven) && mode != TShowMode::Capture) Fail("--fps and --at go with --capture");
    else if (sizeGiven && mode != TShowMode::Capture && mode != TShowMode::Benchmark)
      Fail("--size goes with --capture or --benchmark");
    else if (Result.Options.Json && mode != TShowMode::Benchmark) Fail("--json goes with --benchmark");
    else if (mode == TShowMode::Capture && Result.Options.CaptureOutput.empty()) Fail("--capture needs an output");
    return Result;
  }

 private:
  // Show means no mode has been chosen yet. Repeating the same mode is allowed, so of two
  // --capture options the later output wins.
  bool SetMode(TShowMode mode, const std::string& argument) {
    if (Result.Options.Mode != TShowMode::Show && Result.Options.Mode != mode) {
      Fail(argument + " cannot be combined with the other mode given");
      return false;
    }
    Result.Options.Mode = mode;
    return true;
  }

  // Steps Index onto the value, and the loop's own increment then steps past it. The next argument
  // is taken as it is, even if it begins with "--".
  std::string Value(const std::string& argument) {
    if (Index + 1 >= Arguments.size()) {
      Fail(argument + " needs a value");
      return {};
    }
    return Arguments[++Index];
  }

  // Keeps the first message; later calls change nothing.
  void Fail(const std::string& text) {
    if (Result.Error.empty()) Result.Error = text;
  }

  // A reference, so the caller's list must outlive the parser.
  const std::vector<std::string>& Arguments;
  size_t Index = 0;
  TParsedOptions Result;
};
}  // namespace

// The parser lives only for this expression. When Error is set, Options may hold values read
// before the failure, so look at Error first.
TParsedOptions ParseShowOptions(const std::vector<std::string>& Arguments) { return TOptionParser(Arguments).Parse(); }

// The defaults in this text are written out by hand and have to be changed together with those in
// TShowOptions.
std::string ShowUsage(const std::vector<std::string>& DataFolders) {
  std::string usage =
      "Usage: ferrolith [SWITCH...] [OPTION...]\n"
      "Plays the Ferrolith demo: the settings dialog, then the show in time with its music.\n"
      "Escape or the window's close box ends it early.\n"
      "\n"
      "Switches (any case, an argument beginning with the switch counts):\n"
      "  DEBUG     skip the dialog: 800x600 window, no vertical sync, post-processing on\n"
      "  SHOWFPS   draw the frame rate\n"
      "  NOVSYNC   full screen without waiting for vertical sync\n"
      "\n"
      "Options:\n"
      "  --capture OUT   render the show offscreen on a fixed clock; OUT ending in .mp4 or .mkv\n"
      "                  becomes a video with the music (needs ffmpeg), otherwise OUT is a folder\n"
      "                  that receives one PNG per frame (named by demo time in ms) and music.wav\n"
      "  --fps N         capture frame rate (default 60)\n"
      "  --at T1,T2,...  capture only the first frame at or after each demo time (ms)\n"
      "  --benchmark     render the whole show offscreen as fast as possible and report frame times\n"
      "  --json          benchmark report as one JSON object\n"
      "  --size WxH      capture or benchmark size (default 800x600)\n"
      "  --help          this text\n"
      "  --version       the program's version\n"
      "\n"
      "Examples:\n"
      "  ferrolith DEBUG SHOWFPS                       watch in a window with the frame rate\n"
      "  ferrolith --capture frames --at 64000         one PNG of the show at 64 s\n"
      "  ferrolith --capture show.mp4 --size 1280x720  the whole show as a video\n"
      "  ferrolith --benchmark                         frame times of every scene\n"
      "\n"
      "Ferrolith.qrs and Ferrolith.ogg are looked for in, in this order:\n";
  for (const std::string& folder : DataFolders) usage += "  " + folder + "\n";
  return usage;
}
