// Benchmark.cpp: timing the frames and reporting them.
#include "Benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "FixedStepShow.h"
#include "sGlobals.h"

namespace {
// Plays the show to its end, times its frames and prints the figures per scene. RunBenchmark
// gathers the frame times under their scene number, SummariseFrameTimes reduces each list to mean,
// median, 99th percentile and rate, and one of the two formatters turns the report into text or
// JSON for stdout. Loading is timed apart from the frames.
constexpr uint32_t BenchmarkFps = 60;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Printf(const char* format, auto... values) {
  // Holds 255 characters and the terminator; snprintf cuts off anything longer, so the formatters
  // build their output from several short pieces.
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}
}  // namespace

// Takes the times by value because it sorts them; the median and percentile are read by position.
// For 10, 12, 14 and 20 ms the mean is 14, the median 13, the 99th percentile 20 and the rate
// 71.4.
TSceneFrameStats SummariseFrameTimes(int32_t Scene, std::vector<double> FrameMs) {
  TSceneFrameStats stats;
  stats.Scene = Scene;
  stats.Frames = FrameMs.size();
  // The median and percentile below would index outside an empty list, and the mean would divide
  // by zero.
  if (FrameMs.empty()) return stats;
  std::sort(FrameMs.begin(), FrameMs.end());
  double sum = 0;
  for (double ms : FrameMs) sum += ms;
  const size_t n = FrameMs.size();
  stats.MeanMs = sum / static_cast<double>(n);
  stats.MedianMs = n % 2 ? FrameMs[n / 2] : (FrameMs[n / 2 - 1] + FrameMs[n / 2]) / 2;
  // Nearest rank, counted from 1: 150 frames give 148.5, rounded up to 149, which is index 148.
  // With fewer than 100 frames this is the slowest one.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  stats.P99Ms = FrameMs[std::max<size_t>(rank, 1) - 1];
  // The rate comes from the mean, so slow frames pull it down. The test keeps a zero mean from
  // producing an infinity, which JSON cannot hold.
  stats.Fps = stats.MeanMs > 0 ? 1000.0 / stats.MeanMs : 0;
  return stats;
}

std::string FormatBenchmarkText(const TBenchmarkReport& Report) {
  std::string text = Printf("load: %.0f ms\nframes: %llu at %dx%d\n", Report.LoadMs,
                            static_cast<unsigned long long>(Report.Frames), Report.Width, Report.Height);
  text += "scene  frames   mean ms  median ms   p99 ms      fps\n";
  for (const TSceneFrameStats& s : Report.Scenes)
    text += Printf("%5d  %6llu  %8.2f  %9.2f  %7.2f  %7.1f\n", s.Scene, static_cast<unsigned long long>(s.Frames),
                   s.MeanMs, s.MedianMs, s.P99Ms, s.Fps);
  return text;
}

std::string FormatBenchmarkJson(const TBenchmarkReport& Report) {
  std::string json = Printf("{\"load_ms\": %.1f, \"frames\": %llu, \"size\": \"%dx%d\", \"scenes\": [", Report.LoadMs,
                            static_cast<unsigned long long>(Report.Frames), Report.Width, Report.Height);
  for (size_t i = 0; i < Report.Scenes.size(); ++i) {
    const TSceneFrameStats& s = Report.Scenes[i];
    json += Printf("%s{\"scene\": %d, \"frames\": %llu, \"mean_ms\": %.3f, \"median_ms\": %.3f, \"p99_ms\": %.3f, "
                   "\"fps\": %.1f}",
                   i ? ", " : "", s.Scene, static_cast<unsigned long long>(s.Frames), s.MeanMs, s.MedianMs, s.P99Ms,
                   s.Fps);
  }
  return json + "]}\n";
}

int RunBenchmark(const TShowOptions& Options) {
  TBenchmarkReport report;
  report.Width = Options.Width;
  report.Height = Options.Height;
  // An ordered map, so the report lists scenes by ascending number.
  std::map<int32_t, std::vector<double>> frameMs;
  {
    const Clock::time_point loadStart = Clock::now();
    // Constructed between the two clock readings, so LoadMs covers the constructor. The enclosing
    // block destroys the show before the figures are summarised and printed.
    TFixedStepShow show(Options.Width, Options.Height, BenchmarkFps);
    report.LoadMs = MsSince(loadStart);
    while (true) {
      const Clock::time_point frameStart = Clock::now();
      // The call that finds the show over is neither timed nor counted, so Frames equals the
      // number of stored times.
      if (!show.NextFrame()) break;
      // The hand-over frame counts for the scene that ends in it.
      frameMs[CurrentScene].push_back(MsSince(frameStart));
      ++report.Frames;
    }
  }
  for (auto& [scene, times] : frameMs) report.Scenes.push_back(SummariseFrameTimes(scene, std::move(times)));
  const std::string text = Options.Json ? FormatBenchmarkJson(report) : FormatBenchmarkText(report);
  std::fputs(text.c_str(), stdout);
  return 0;
}
