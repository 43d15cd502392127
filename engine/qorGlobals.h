// qorGlobals: the program-wide helpers every unit may use: command-line
// switches, the one pseudo-random generator, the triangle wave.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when at least one of the switch arguments begins with Switch, ASCII
// letters compared without case. An argument shorter than the switch never
// matches.
bool ParamExists(std::string_view Switch);
// The same test over a given argument list.
bool ParamExistsIn(const std::vector<std::string>& Arguments, std::string_view Switch);
// The arguments ParamExists looks at: the process's command line (program
// name excluded) until SetSwitchArguments hands over another list. The
// program entry hands over what is left once its own "--" options and their
// values are taken out, so "--capture showfps-take2" names a folder and
// switches nothing on.
const std::vector<std::string>& SwitchArguments();
void SetSwitchArguments(std::vector<std::string> Arguments);

// One linear congruential generator for the whole program: seed 0 at start,
// never reseeded, so every run draws the same sequence.
//   Seed = Seed * 134775813 + 1 (mod 2^32)
// RandomInt returns (Seed * n) div 2^32, in 0..n-1; RandomFloat Seed / 2^32.
int32_t RandomInt(int32_t n);
double RandomFloat();  // double, so the largest seeds stay below 1
// The generator's state, for tests that need to know where the sequence is.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

// Falls from m to 0 and climbs back to m every 2m units of x (x >= 0):
// |(round-half-even(x) mod 2m) - m| on 64-bit integers.
int64_t TriangleWave(double x, int64_t m);

// Nearest integer, halves to even, as every float-to-count conversion does.
int64_t RoundHalfEven(double x);
