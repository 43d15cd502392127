// test_show_options.cpp: our "--" options and what they leave to the show's
// switches: an option's value is never a switch.
#include <gtest/gtest.h>

#include "ShowOptions.h"
#include "qorGlobals.h"

namespace {

TEST(ShowOptions, OptionValuesAreNotSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> switches;
  };
  // What is left keeps its typed order and spelling: showfps and DEBUG come back as written, with
  // --capture and its value gone.
  const Case kCases[] = {
      {{"--capture", "showfps-take2", "--at", "0"}, {}},
      {{"showfps", "--capture", "debug-frames", "DEBUG"}, {"showfps", "DEBUG"}},
      {{"--benchmark", "SHOWFPS"}, {"SHOWFPS"}},  // --benchmark takes no value
      {{"--size", "800x600", "--benchmark", "--json", "novsync"}, {"novsync"}},
      {{"--capture", "out", "--fps", "30", "-SHOWFPS"}, {"-SHOWFPS"}},
      {{"--check-archive", "DEBUG.qrs", "SHOWFPS"}, {"SHOWFPS"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const TParsedOptions parsed = ParseShowOptions(c.arguments);
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Switches, c.switches);
  }
}

TEST(ShowOptions, TheShowsSwitchesSeeOnlyWhatTheOptionsLeave) {
  // The switch list outlives this test, so it is saved here and put back at the end; the EXPECTs
  // between carry on after a failure and still reach that.
  const std::vector<std::string> commandLine = SwitchArguments();
  SetSwitchArguments(ParseShowOptions({"--capture", "showfps-take2", "--at", "0"}).Switches);
  EXPECT_FALSE(ParamExists("SHOWFPS"));
  // The argument is lower case and the query upper case, so this also needs a lookup that ignores
  // case.
  SetSwitchArguments(ParseShowOptions({"--capture", "out", "showfps"}).Switches);
  EXPECT_TRUE(ParamExists("SHOWFPS"));
  SetSwitchArguments(commandLine);
}

TEST(ShowOptions, DemoTimesAreMillisecondsOrMinutesAndSeconds) {
  struct Case {
    const char* text;
    std::optional<uint32_t> ms;
  };
  // 2:15 is 135 s, or 135000 ms. 71582:47 is 4294967 s, and its 4294967000 ms are 295 below the
  // 32-bit limit, so one second more is refused. 4294967296 is one past that limit.
  const Case kCases[] = {{"135000", 135000}, {"2:15", 135000}, {"0:00", 0},         {"71582:47", 4294967000},
                         {"2:5", {}},        {"2:60", {}},     {"1:2:03", {}},      {"-5", {}},
                         {"", {}},           {":15", {}},      {"71582:48", {}},    {"4294967296", {}}};
  // An empty optional is not equal to one holding 0, so 0:00 can't pass as a refusal, nor a
  // refusal as time zero.
  for (const Case& c : kCases) EXPECT_EQ(ParseDemoTime(c.text), c.ms) << c.text;
}

TEST(ShowOptions, RangesStartsAndDeveloperKeysGoWithTheirModes) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;  // a part of the message; empty when accepted
  };
  // Rows 0, 2, 3 and 13, counted from 0, are parsed again by index after the loop, so a row added
  // before one of them shifts those indexes.
  const Case kCases[] = {
      {{"--capture", "out", "--from", "64000", "--to", "1:05"}, ""},
      {{"--benchmark", "--from", "2:30"}, ""},
      {{"--benchmark", "--scene", "6"}, ""},
      {{"DEBUG", "--start", "2:15", "--dev"}, ""},
      {{"--from", "1000"}, "--from and --to go with --capture or --benchmark"},
      {{"--capture", "out", "--from", "5000", "--to", "5000"}, "--to must come after --from"},
      {{"--capture", "out", "--from", "5000", "--at", "6000"}, "--at cannot be combined"},
      {{"--benchmark", "--scene", "9"}, "--scene takes a scene number from 1 to 8"},
      {{"--benchmark", "--scene", "2", "--to", "60000"}, "--scene cannot be combined"},
      {{"--capture", "out", "--scene", "2"}, "--scene goes with --benchmark"},
      {{"--benchmark", "--start", "1000"}, "--start and --dev go with the show"},
      {{"--capture", "out", "--dev"}, "--start and --dev go with the show"},
      {{"--start", "2:75"}, "--start takes a demo time"},
      {{"--check-archive", "Ferrolith.qrs"}, ""},
      {{"--check-archive"}, "--check-archive needs a value"},
      {{"--check-archive", "a.qrs", "--benchmark"}, "cannot be combined with the other mode"},
      {{"--check-archive", "a.qrs", "--size", "640x480"}, "--size goes with --capture or --benchmark"},
  };
  for (const Case& c : kCases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + " ";
    SCOPED_TRACE(line);
    const TParsedOptions parsed = ParseShowOptions(c.arguments);
    // An accepted row needs its own check: a search for an empty text succeeds in any message, so
    // the find below would pass whatever the error was.
    if (*c.error == 0) {
      EXPECT_EQ(parsed.Error, "");
    } else {
      EXPECT_NE(parsed.Error.find(c.error), std::string::npos) << parsed.Error;
    }
  }
  // 1:05 is 65 s, so the two notations mix in one range: 64000 to 65000 ms.
  const TShowOptions range = ParseShowOptions(kCases[0].arguments).Options;
  EXPECT_EQ(range.From, 64000u);
  EXPECT_EQ(range.To, 65000u);
  const TShowOptions live = ParseShowOptions(kCases[3].arguments).Options;
  EXPECT_EQ(live.Start, 135000u);
  EXPECT_TRUE(live.Dev);
  EXPECT_EQ(ParseShowOptions(kCases[2].arguments).Options.Scene, 6);
  const TShowOptions check = ParseShowOptions(kCases[13].arguments).Options;
  EXPECT_EQ(check.Mode, TShowMode::CheckArchive);
  EXPECT_EQ(check.ArchivePath, "Ferrolith.qrs");
}

TEST(ShowOptions, HelpSaysWhereTheFilesAreLookedFor) {
  // One search for the three lines together checks their order, their two-space indent and that
  // nothing stands between them.
  const std::string usage = ShowUsage({"/opt/f/bin", "/opt/f/share/ferrolith", "/home/me"});
  EXPECT_NE(usage.find("  /opt/f/bin\n  /opt/f/share/ferrolith\n  /home/me\n"), std::string::npos) << usage;
}

}  // namespace
