// ProcessMemory: the resident memory of this process as the kernel counts
// it, for the benchmark's report.
#pragma once

#include <cstdint>

// Resident set now and its high-water mark, in KiB; 0 where the kernel does
// not say (no /proc).
uint64_t ResidentKb();
uint64_t PeakResidentKb();
