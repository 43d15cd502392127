// ProcessMemory.cpp: reading VmRSS and VmHWM from /proc/self/status.
#include "ProcessMemory.h"

#include <fstream>
#include <string>
#include <string_view>

namespace {
// Reads one field of /proc/self/status afresh on each call; a missing file or field gives 0.
uint64_t StatusFieldKb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon test demands the whole field name; stoull skips leading blanks and stops at the
  // unit.
  while (std::getline(status, line))
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::stoull(line.substr(field.size() + 1));
  return 0;
}
}  // namespace

uint64_t ResidentKb() { return StatusFieldKb("VmRSS"); }
uint64_t PeakResidentKb() { return StatusFieldKb("VmHWM"); }
