#include <gtest/gtest.h>

#include "qorGlobals.h"

TEST(ParamExists, MatchesPrefixesWithoutCase) {
  struct Case {
    std::vector<std::string> arguments;
    const char* Switch;
    bool expected;
  };
  const Case cases[] = {
      {{"SHOWFPS"}, "SHOWFPS", true},
      {{"showfps"}, "SHOWFPS", true},
      {{"ShowFpsPlease"}, "SHOWFPS", true},
      {{"/SHOWFPS"}, "SHOWFPS", false},  // the argument must begin with the switch
      {{"SHOW"}, "SHOWFPS", false},      // shorter than the switch
      {{}, "DEBUG", false},
      {{"x", "novsync"}, "NOVSYNC", true},
      {{"d\xC9" "BUG"}, "DEBUG", false},  // only ASCII letters fold
  };
  for (const Case& c : cases) EXPECT_EQ(ParamExistsIn(c.arguments, c.Switch), c.expected) << c.Switch;
}

TEST(ParamExists, ReadsTheRealCommandLineUntilAnotherListIsHandedOver) {
  // The test runner passes no argument beginning with the program's own path.
  EXPECT_FALSE(ParamExists("/"));
  EXPECT_FALSE(ParamExists("SHOWFPS"));
  const std::vector<std::string> commandLine = SwitchArguments();
  SetSwitchArguments({"ShowFps2"});
  EXPECT_TRUE(ParamExists("SHOWFPS"));
  SetSwitchArguments(commandLine);
  EXPECT_FALSE(ParamExists("SHOWFPS"));
}

TEST(Random, FollowsTheProgramWideGenerator) {
  SetRandomSeed(0);
  // Seed 0 -> 1: (1 * 100) >> 32 = 0.
  EXPECT_EQ(RandomInt(100), 0);
  EXPECT_EQ(RandomSeed(), 1u);
  // 1 * 134775813 + 1 = 134775814; * 100 >> 32 = 3.
  EXPECT_EQ(RandomInt(100), 3);
  EXPECT_EQ(RandomSeed(), 134775814u);
  const uint32_t next = 134775814u * 134775813u + 1u;
  EXPECT_DOUBLE_EQ(RandomFloat(), next / 4294967296.0);

  SetRandomSeed(0xFFFFFFFFu);  // the step wraps modulo 2^32
  const uint32_t wrapped = 0xFFFFFFFFu * 134775813u + 1u;
  EXPECT_EQ(RandomInt(7), static_cast<int32_t>((uint64_t{wrapped} * 7) >> 32));
  SetRandomSeed(1298181734u);  // steps onto the largest seed, 0xFFFFFFFF
  EXPECT_LT(RandomFloat(), 1.0);
}

TEST(TriangleWave, FallsAndClimbsWithHalvesToEven) {
  struct Case {
    double x;
    int64_t m, expected;
  };
  const Case cases[] = {
      {0, 5, 5}, {5, 5, 0}, {10, 5, 5}, {7, 5, 2}, {13, 5, 2},
      {2.5, 5, 3},   // 2.5 rounds to 2
      {3.5, 5, 1},   // 3.5 rounds to 4
      {1e12 + 3, 5, 2},  // needs the 64-bit remainder
  };
  for (const Case& c : cases) EXPECT_EQ(TriangleWave(c.x, c.m), c.expected) << c.x;
}

TEST(RoundHalfEven, RoundsHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}
