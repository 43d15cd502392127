// Benchmark: the whole show offscreen on a fixed 60 Hz step, rendered as
// fast as the machine can, with per-scene frame-time statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShowOptions.h"

struct TSceneFrameStats {
  int32_t Scene = 0;
  uint64_t Frames = 0;
  double MeanMs = 0, MedianMs = 0, P99Ms = 0, Fps = 0;
};

// Statistics of one scene's frame times (ms); P99 by nearest rank.
TSceneFrameStats SummariseFrameTimes(int32_t Scene, std::vector<double> FrameMs);

struct TBenchmarkReport {
  double LoadMs = 0;
  uint64_t Frames = 0;
  int32_t Width = 0, Height = 0;
  std::vector<TSceneFrameStats> Scenes;
};

std::string FormatBenchmarkText(const TBenchmarkReport& Report);
std::string FormatBenchmarkJson(const TBenchmarkReport& Report);

// The process exit code.
int RunBenchmark(const TShowOptions& Options);
