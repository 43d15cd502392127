// Benchmark: the whole show (or a range of it, or one scene) offscreen on a
// fixed 60 Hz step, rendered as fast as the machine can, with per-scene
// frame-time statistics and fill, the load time, what the fast-forward to the range
// cost, the memory peak and the programs built after loading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShowOptions.h"
#include "FrameDriver.h"

struct TFrameSample {
  double WallMs = 0;  // the frame's elapsed time
  double CpuMs = 0;   // CPU time of every thread of the process during it (the rasteriser's too)
  double Fill = 0;    // fragments it wrote, in back buffers' worth of pixels
  double Shaded = 0;  // fragments the rasteriser shaded, in the same unit
  uint32_t AtMs = 0;  // the demo time it showed
};

// A frame that took over SlowFrameFactor times its scene's median: a
// hitch a viewer sees.
constexpr double SlowFrameFactor = 3;
struct TSlowFrame {
  uint32_t AtMs = 0;
  double WallMs = 0;
  bool operator==(const TSlowFrame&) const = default;
};

struct TSceneFrameStats {
  int32_t Scene = 0;
  uint64_t Frames = 0;
  double MeanMs = 0, MedianMs = 0, P99Ms = 0, WorstMs = 0, Fps = 0;
  // Mean CPU time per frame: on a busy machine the steadier figure, since
  // it leaves out the time other processes had the cores.
  double CpuMeanMs = 0;
  // Mean fill per frame: the fragments the device wrote into every target
  // (overdraw, render targets included) over the back buffer's pixels; and
  // those it shaded, written or not (0 where the GL cannot count them).
  double Fill = 0, Shaded = 0;
  std::vector<TSlowFrame> SlowFrames;  // in the order they were drawn
};

// Statistics of one scene's frames; P99 by nearest rank.
TSceneFrameStats SummariseFrameTimes(int32_t Scene, const std::vector<TFrameSample>& Frames);

struct TBenchmarkReport {
  double LoadMs = 0;  // start to the first frame, without the music's settling pause
  uint64_t Frames = 0;
  int32_t Width = 0, Height = 0;
  double PeakMemoryMb = 0;    // the process's resident high-water mark
  double WindowMemoryMb = 0;  // resident with only the window, context and back buffer
  uint32_t ProgramsBuiltAfterLoading = 0;
  TFastForwardFigures FastForward;  // to the range's start; all 0 for a range from 0
  std::vector<TSceneFrameStats> Scenes;
};

std::string FormatBenchmarkText(const TBenchmarkReport& Report);
std::string FormatBenchmarkJson(const TBenchmarkReport& Report);

// The process exit code.
int RunBenchmark(const TShowOptions& Options);
