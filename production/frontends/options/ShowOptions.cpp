// ShowOptions.cpp: parsing and checking our options.
#include "ShowOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {
// At this limit one frame lasts exactly 1 ms, the unit demo times are counted in.
constexpr uint32_t MaxFps = 1000;
// Both bounds are inclusive and apply to width and height alike.
constexpr int32_t MinSide = 16, MaxSide = 8192;

// The whole text must be one decimal number that fits 32 bits. from_chars takes no sign or leading
// blank for an unsigned type and reports overflow as an error, and comparing end with the text's
// end refuses leftovers: "12ms" stops at the m and gives nullopt.
std::optional<uint32_t> ParseNumber(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One bad piece refuses the whole list. An empty piece counts as bad, so "0,,500" and a trailing
// comma both give nullopt.
std::optional<std::vector<uint32_t>> ParseTimes(std::string_view text) {
  std::vector<uint32_t> times;
  while (true) {
    const size_t comma = text.find(',');
    // Without another comma this is substr(0, npos), the rest of the text, so the last piece takes
    // the same path as the others.
    const std::optional<uint32_t> time = ParseNumber(text.substr(0, comma));
    if (!time) return std::nullopt;
    times.push_back(*time);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // TShowOptions::At promises ascending times, and unique drops only neighbouring duplicates, so
  // the sort has to come first: "500,0,500" becomes 0, 500.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

// 0 is refused although it is a valid number, because Scene and Loop use 0 for "none given".
std::optional<int32_t> ParseScene(std::string_view text) {
  const std::optional<uint32_t> scene = ParseNumber(text);
  if (!scene || *scene < 1 || *scene > 8) return std::nullopt;
  return static_cast<int32_t>(*scene);
}

// Splits at the first small x, so "800x600x2" leaves "600x2" for the height, which ParseNumber
// refuses. The outputs are written only after every check has passed; on false they keep their old
// values.
bool ParseSize(std::string_view text, int32_t& width, int32_t& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<uint32_t> w = ParseNumber(text.substr(0, x)), h = ParseNumber(text.substr(x + 1));
  if (!w || !h) return false;
  // The signed bounds are converted to unsigned here, which is harmless as both are positive. Past
  // this check the casts below cannot overflow.
  if (*w < MinSide || *w > MaxSide || *h < MinSide || *h > MaxSide) return false;
  width = static_cast<int32_t>(*w);
  height = static_cast<int32_t>(*h);
  return true;
}

constexpr uint32_t MsPerSecond = 1000, SecondsPerMinute = 60;
}  // namespace

// Without a colon the text is plain milliseconds. With one, the seconds need exactly two digits
// below 60, while the minutes may go past 59: "2:15" gives (2 * 60 + 15) * 1000 = 135000, but
// "2:5" and "2:75" give nullopt.
std::optional<uint32_t> ParseDemoTime(std::string_view Text) {
  const size_t colon = Text.find(':');
  if (colon == std::string_view::npos) return ParseNumber(Text);
  const std::string_view secondsText = Text.substr(colon + 1);
  const std::optional<uint32_t> minutes = ParseNumber(Text.substr(0, colon)), seconds = ParseNumber(secondsText);
  if (!minutes || !seconds || secondsText.size() != 2 || *seconds >= SecondsPerMinute) return std::nullopt;
  // Worked out in 64 bits, since large minutes would wrap in 32 and pass as a small time. The last
  // time that still fits is "71582:47".
  const uint64_t ms = (uint64_t{*minutes} * SecondsPerMinute + *seconds) * MsPerSecond;
  if (ms > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(ms);
}

// 135250 gives 135250 / 60000 = 2, 135250 / 1000 % 60 = 15 and 135250 % 1000 = 250, so "2:15.250".
// ParseDemoTime does not take this form back, because of the fraction.
std::string FormatDemoTime(uint32_t Ms) {
  // The largest value, "71582:47.295", needs 13 characters with its terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%u:%02u.%03u", Ms / (SecondsPerMinute * MsPerSecond),
                Ms / MsPerSecond % SecondsPerMinute, Ms % MsPerSecond);
  return text;
}

namespace {
// Good for one Parse: Result gathers options, switches and the first error, and nothing resets it.
class TOptionParser {
 public:
  explicit TOptionParser(const std::vector<std::string>& arguments) : Arguments(arguments) {}

  // Works in two stages: the loop reads the arguments and stops at the first error, then the
  // combinations are checked once the final mode is known. That is why "--fps 30 --capture out" is
  // as good as the other order.
  TParsedOptions Parse() {
    // These record that an option was given, which its value cannot show: "--fps 60" equals the
    // default, yet must still be refused without --capture.
    bool sizeGiven = false, fpsGiven = false, atGiven = false, rangeGiven = false, startGiven = false;
    for (Index = 0; Index < Arguments.size() && Result.Error.empty(); ++Index) {
      // Stays bound to the option when Value moves Index on, so the messages below name the option
      // and not its value.
      const std::string& argument = Arguments[Index];
      // An option's value never gets here, as Value has already stepped over it.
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
      } else if (argument == "--check-archive") {
        // The value is taken only if the mode is accepted; otherwise the conflict is the error
        // reported.
        if (SetMode(TShowMode::CheckArchive, argument)) options.ArchivePath = Value(argument);
      } else if (argument == "--capture") {
        if (SetMode(TShowMode::Capture, argument)) options.CaptureOutput = Value(argument);
      } else if (argument == "--fps") {
        fpsGiven = true;
        const std::optional<uint32_t> fps = ParseNumber(Value(argument));
        // When the value is missing, Value has already failed and returned an empty text, which
        // ParseNumber refuses, so that message stands and Fps is left alone.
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
      } else if (argument == "--from" || argument == "--to" || argument == "--start") {
        const std::optional<uint32_t> time = ParseDemoTime(Value(argument));
        if (Result.Error.empty() && !time) Fail(argument + " takes a demo time in ms or as m:ss, e.g. 135000 or 2:15");
        // A failed time sets no flag and no option; the loop then ends on the error.
        if (!time) continue;
        if (argument == "--start") {
          options.Start = *time;
          startGiven = true;
        } else {
          if (argument == "--from") options.From = *time;
          else options.To = *time;
          rangeGiven = true;
        }
      } else if (argument == "--scene" || argument == "--loop") {
        const std::optional<int32_t> scene = ParseScene(Value(argument));
        if (Result.Error.empty() && !scene) Fail(argument + " takes a scene number from 1 to 8");
        else if (scene) (argument == "--scene" ? options.Scene : options.Loop) = *scene;
      } else if (argument == "--dev") {
        options.Dev = true;
      } else if (argument == "--size") {
        sizeGiven = true;
        const std::string size = Value(argument);
        if (Result.Error.empty() && !ParseSize(size, options.Width, options.Height))
          Fail("--size takes WIDTHxHEIGHT, each from " + std::to_string(MinSide) + " to " + std::to_string(MaxSide));
      } else {
        Fail("unknown option " + argument + " (see --help)");
      }
    }
    // After an error the options are only partly read, so checking their combinations would mean
    // nothing.
    if (!Result.Error.empty()) return Result;
    const TShowMode mode = Result.Options.Mode;
    // Only the first mismatch is reported. Further down, --to equal to --from is refused because
    // the end is exclusive and the range would be empty; as From starts at 0, "--to 0" alone fails
    // too. --loop needs --dev, which itself needs the show mode, so that check covers the other
    // modes.
    if ((fpsGiven || atGiven) && mode != TShowMode::Capture) Fail("--fps and --at go with --capture");
    else if (sizeGiven && mode != TShowMode::Capture && mode != TShowMode::Benchmark)
      Fail("--size goes with --capture or --benchmark");
    else if (Result.Options.Json && mode != TShowMode::Benchmark) Fail("--json goes with --benchmark");
    else if (mode == TShowMode::Capture && Result.Options.CaptureOutput.empty()) Fail("--capture needs an output");
    else if (rangeGiven && mode != TShowMode::Capture && mode != TShowMode::Benchmark)
      Fail("--from and --to go with --capture or --benchmark");
    else if (rangeGiven && atGiven) Fail("--at cannot be combined with --from or --to");
    else if (Result.Options.To && *Result.Options.To <= Result.Options.From) Fail("--to must come after --from");
    else if (Result.Options.Scene != 0 && mode != TShowMode::Benchmark) Fail("--scene goes with --benchmark");
    else if (Result.Options.Scene != 0 && rangeGiven) Fail("--scene cannot be combined with --from or --to");
    else if ((startGiven || Result.Options.Dev) && mode != TShowMode::Show)
      Fail("--start and --dev go with the show itself, not with --capture or --benchmark");
    else if (Result.Options.Loop != 0 && !Result.Options.Dev) Fail("--loop goes with --dev");
    return Result;
  }

 private:
  // Show doubles as "no mode chosen yet". Repeating a mode is allowed, and its later value wins;
  // two different ones fail and leave the first in place.
  bool SetMode(TShowMode mode, const std::string& argument) {
    if (Result.Options.Mode != TShowMode::Show && Result.Options.Mode != mode) {
      Fail(argument + " cannot be combined with the other mode given");
      return false;
    }
    Result.Options.Mode = mode;
    return true;
  }

  // Moves Index onto the value, so the loop's own increment then goes to the next option. The next
  // argument is taken whatever it looks like, even when it begins with "--".
  std::string Value(const std::string& argument) {
    if (Index + 1 >= Arguments.size()) {
      Fail(argument + " needs a value");
      return {};
    }
    return Arguments[++Index];
  }

  // Keeps the first error, the one nearest the cause; later calls change nothing.
  void Fail(const std::string& text) {
    if (Result.Error.empty()) Result.Error = text;
  }

  // A reference, not a copy: the caller's vector must outlive the parser.
  const std::vector<std::string>& Arguments;
  // A member rather than a loop variable because Parse and Value both advance it.
  size_t Index = 0;
  TParsedOptions Result;
};
}  // namespace

TParsedOptions ParseShowOptions(const std::vector<std::string>& Arguments) { return TOptionParser(Arguments).Parse(); }

// The defaults, the scene range and the 5 s step are plain text here, so they must be changed
// together with TShowOptions, ParseScene and SeekStepMs.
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
      "Options (a demo time T is milliseconds, 135000, or minutes and seconds, 2:15):\n"
      "  --start T       start the show at T: it is played through to T unseen, the music joins there\n"
      "  --dev           developer keys: Space pause/resume, Right/Left 5 s on/back, Home restart,\n"
      "                  L loop the current scene, F12 the frame as PNG in the working folder;\n"
      "                  the window title shows the demo time and the scene\n"
      "  --loop N        with --dev: scene N plays over and over (as after L in it)\n"
      "  --capture OUT   render the show offscreen on a fixed clock; OUT ending in .mp4 or .mkv\n"
      "                  becomes a video with the music (needs ffmpeg), otherwise OUT is a folder\n"
      "                  that receives one PNG per frame (named by demo time in ms) and music.wav\n"
      "  --fps N         capture frame rate (default 60)\n"
      "  --at T1,T2,...  capture only the first frame at or after each demo time (ms)\n"
      "  --from T        capture or benchmark from T on (the show before it is played unseen)\n"
      "  --to T          capture or benchmark up to T (default: the show's end)\n"
      "  --benchmark     render the whole show offscreen as fast as possible and report frame times\n"
      "  --scene N       benchmark scene N (1 to 8) alone\n"
      "  --json          benchmark report as one JSON object\n"
      "  --size WxH      capture or benchmark size (default 800x600)\n"
      "  --check-archive FILE  list every item the show reads from the archive FILE: found or\n"
      "                  missing, what it becomes or why it fails; exit status 1 if any fails\n"
      "  --help          this text\n"
      "  --version       the program's version\n"
      "\n"
      "Examples:\n"
      "  ferrolith DEBUG SHOWFPS                       watch in a window with the frame rate\n"
      "  ferrolith DEBUG --dev --start 2:15            from 2:15 on, with the developer keys\n"
      "  ferrolith --capture frames --at 64000         one PNG of the show at 64 s\n"
      "  ferrolith --capture clip.mp4 --from 1:04 --to 1:10   six seconds as a video\n"
      "  ferrolith --capture show.mp4 --size 1280x720  the whole show as a video\n"
      "  ferrolith --benchmark                         frame times of every scene\n"
      "  ferrolith --benchmark --scene 6               frame times of scene 6 alone\n"
      "  ferrolith --check-archive Ferrolith.qrs       what the show makes of every item it reads\n"
      "\n"
      "Ferrolith.qrs and Ferrolith.ogg are looked for in, in this order:\n";
  // Keeps the caller's order, which the heading above promises is the search order.
  for (const std::string& folder : DataFolders) usage += "  " + folder + "\n";
  return usage;
}
