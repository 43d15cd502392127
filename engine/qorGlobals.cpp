// qorGlobals.cpp: the switch test, the program-wide generator and the rounding helpers.
#include "qorGlobals.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// /proc/self/cmdline holds the arguments as NUL-terminated strings; the
// first is the program itself.
std::vector<std::string> ReadProcessArguments() {
  // If the file cannot be opened, raw is empty and so is the argument list.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::string current;
  for (char c : raw) {
    if (c != '\0') {
      current += c;
      continue;
    }
    // Runs at each NUL, so empty arguments are kept: "demo\0-a\0" gives "demo" and "-a", and the
    // erase below leaves "-a".
    arguments.push_back(current);
    current.clear();
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

uint32_t Seed = 0;

std::vector<std::string>& SwitchArgumentList() {
  // Read once, at first use, so it also works during static initialisation of other units.
  static std::vector<std::string> arguments = ReadProcessArguments();
  return arguments;
}

}  // namespace

const std::vector<std::string>& SwitchArguments() { return SwitchArgumentList(); }
void SetSwitchArguments(std::vector<std::string> Arguments) { SwitchArgumentList() = std::move(Arguments); }

bool ParamExistsIn(const std::vector<std::string>& Arguments, std::string_view Switch) {
  for (const std::string& argument : Arguments) {
    // Keeps argument[i] in range below. An empty Switch matches any argument.
    if (argument.size() < Switch.size()) continue;
    bool same = true;
    for (size_t i = 0; i < Switch.size() && same; ++i) same = AsciiUpper(argument[i]) == AsciiUpper(Switch[i]);
    if (same) return true;
  }
  return false;
}

bool ParamExists(std::string_view Switch) { return ParamExistsIn(SwitchArguments(), Switch); }

static void StepSeed() { Seed = Seed * 134775813u + 1u; }

int32_t RandomInt(int32_t n) {
  StepSeed();
  // The high half of the 64-bit product scales Seed to the range: Seed 2147483648 with n = 10
  // gives 5, and n = 0 gives 0.
  return static_cast<int32_t>((static_cast<uint64_t>(Seed) * static_cast<uint64_t>(static_cast<uint32_t>(n))) >> 32);
}

double RandomFloat() {
  StepSeed();
  return static_cast<double>(Seed) / 4294967296.0;
}

uint32_t RandomSeed() { return Seed; }
// Each draw steps first, so the value set here is not itself drawn.
void SetRandomSeed(uint32_t seed) { Seed = seed; }

// nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

int64_t TriangleWave(double x, int64_t m) {
  const int64_t n = RoundHalfEven(x);
  const int64_t period = 2 * m;
  // m = 0 would divide by zero; phase 0 makes the result 0 instead.
  const int64_t phase = period == 0 ? 0 : n % period;
  // For m = 3, x from 0 to 6 gives 3, 2, 1, 0, 1, 2, 3.
  return phase - m < 0 ? m - phase : phase - m;
}
