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
  const Case kCases[] = {
      {{"--capture", "showfps-take2", "--at", "0"}, {}},
      {{"showfps", "--capture", "debug-frames", "DEBUG"}, {"showfps", "DEBUG"}},
      {{"--benchmark", "SHOWFPS"}, {"SHOWFPS"}},  // --benchmark takes no value
      {{"--size", "800x600", "--benchmark", "--json", "novsync"}, {"novsync"}},
      {{"--capture", "out", "--fps", "30", "-SHOWFPS"}, {"-SHOWFPS"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const TParsedOptions parsed = ParseShowOptions(c.arguments);
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Switches, c.switches);
  }
}

TEST(ShowOptions, TheShowsSwitchesSeeOnlyWhatTheOptionsLeave) {
  const std::vector<std::string> commandLine = SwitchArguments();
  SetSwitchArguments(ParseShowOptions({"--capture", "showfps-take2", "--at", "0"}).Switches);
  EXPECT_FALSE(ParamExists("SHOWFPS"));
  SetSwitchArguments(ParseShowOptions({"--capture", "out", "showfps"}).Switches);
  EXPECT_TRUE(ParamExists("SHOWFPS"));
  SetSwitchArguments(commandLine);
}

TEST(ShowOptions, HelpSaysWhereTheFilesAreLookedFor) {
  const std::string usage = ShowUsage({"/opt/f/bin", "/opt/f/share/ferrolith", "/home/me"});
  EXPECT_NE(usage.find("  /opt/f/bin\n  /opt/f/share/ferrolith\n  /home/me\n"), std::string::npos) << usage;
}

}  // namespace
