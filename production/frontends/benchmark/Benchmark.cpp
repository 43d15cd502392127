// Benchmark.cpp: timing the frames and reporting them.
#include "Benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "BackgroundWarmUp.h"
#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "ProcessMemory.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sSequencer.h"

namespace {
// Plays the show or a part of it offscreen and measures what its frames cost. RunBenchmark loads
// the show, fast-forwards to the start, then steps the driver and keeps one TFrameSample per
// frame, with fragment counts filled in one step later. The samples are grouped by scene,
// SummariseFrameTimes reduces each group to its figures, and one of the two formatters makes the
// output. The device's statistics are shared by loading and playing, so the order in which they
// are taken decides which frame gets which counts.
constexpr uint32_t BenchmarkFps = 60;
constexpr double KbPerMb = 1024.0;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ProcessCpuMs() {
  timespec now{};
  // This clock adds up the CPU time of all threads, so a frame's CPU time can exceed its elapsed
  // time.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string Printf(const char* format, auto... values) {
  char line[512];
  // snprintf cuts a longer result off at 511 characters, so a format that grows past that needs a
  // larger buffer.
  std::snprintf(line, sizeof line, format, values...);
  return line;
}
}  // namespace

TSceneFrameStats SummariseFrameTimes(int32_t Scene, const std::vector<TFrameSample>& Frames) {
  TSceneFrameStats stats;
  stats.Scene = Scene;
  stats.Frames = Frames.size();
  // Without frames the figures stay 0; going on would divide by zero and read the back of an empty
  // vector.
  if (Frames.empty()) return stats;
  std::vector<double> wall;
  double wallSum = 0, cpuSum = 0, fillSum = 0, shadedSum = 0;
  for (const TFrameSample& frame : Frames) {
    wall.push_back(frame.WallMs);
    wallSum += frame.WallMs;
    cpuSum += frame.CpuMs;
    fillSum += frame.Fill;
    shadedSum += frame.Shaded;
  }
  // Only the copy is sorted; Frames keeps the drawing order that the slow frames are listed in.
  std::sort(wall.begin(), wall.end());
  const size_t n = wall.size();
  stats.MeanMs = wallSum / static_cast<double>(n);
  // An even count takes the mean of the middle two: 10, 12, 14 and 40 ms give (12 + 14) / 2 = 13.
  stats.MedianMs = n % 2 ? wall[n / 2] : (wall[n / 2 - 1] + wall[n / 2]) / 2;
  // Ranks count from 1. For 200 frames the rank is 198, so index 197 is read; for 50 frames 49.5
  // rounds up to 50, which is the slowest frame.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  stats.P99Ms = wall[std::max<size_t>(rank, 1) - 1];
  stats.WorstMs = wall.back();
  // The rate comes from the mean time, not from averaging rates: frames of 10 and 30 ms give 1000
  // / 20 = 50.
  stats.Fps = stats.MeanMs > 0 ? 1000.0 / stats.MeanMs : 0;
  stats.CpuMeanMs = cpuSum / static_cast<double>(n);
  stats.Fill = fillSum / static_cast<double>(n);
  stats.Shaded = shadedSum / static_cast<double>(n);
  // The comparison is strict: with a median of 13 ms a frame of 39 ms is not slow, one of 40 ms
  // is.
  for (const TFrameSample& frame : Frames)
    if (frame.WallMs > SlowFrameFactor * stats.MedianMs) stats.SlowFrames.push_back({frame.AtMs, frame.WallMs});
  return stats;
}

std::string FormatBenchmarkText(const TBenchmarkReport& Report) {
  std::string text = Printf("load: %.0f ms\nframes: %llu at %dx%d\n", Report.LoadMs,
                            static_cast<unsigned long long>(Report.Frames), Report.Width, Report.Height);
  text += Printf("memory: peak %.1f MB, %.1f MB above the empty window (%.1f MB)\n", Report.PeakMemoryMb,
                 Report.PeakMemoryMb - Report.WindowMemoryMb, Report.WindowMemoryMb);
  text += Printf("programs built after loading: %u\n", Report.ProgramsBuiltAfterLoading);
  // A range from 0 has no fast-forward to describe; the JSON keeps the object with its zeros
  // instead.
  if (Report.FastForward.Target > 0) text += DescribeFastForward(Report.FastForward) + "\n";
  text += "scene  frames   mean ms  median ms   p99 ms  worst ms      fps   cpu ms   fill  shaded\n";
  for (const TSceneFrameStats& s : Report.Scenes)
    text += Printf("%5d  %6llu  %8.2f  %9.2f  %7.2f  %8.2f  %7.1f  %7.2f  %5.2f  %6.2f\n", s.Scene,
                   static_cast<unsigned long long>(s.Frames), s.MeanMs, s.MedianMs, s.P99Ms, s.WorstMs, s.Fps,
                   s.CpuMeanMs, s.Fill, s.Shaded);
  for (const TSceneFrameStats& s : Report.Scenes)
    for (const TSlowFrame& slow : s.SlowFrames)
      text += Printf("slow frame: scene %d at %u ms took %.2f ms (median %.2f)\n", s.Scene, slow.AtMs, slow.WallMs,
                     s.MedianMs);
  return text;
}

std::string FormatBenchmarkJson(const TBenchmarkReport& Report) {
  // This piece leaves the scenes array and the outer object open; the return closes both.
  std::string json = Printf(
      "{\"load_ms\": %.1f, \"frames\": %llu, \"size\": \"%dx%d\", \"peak_memory_mb\": %.1f, "
      "\"window_memory_mb\": %.1f, \"memory_above_window_mb\": %.1f, \"programs_built_after_loading\": %u, "
      "\"fast_forward\": {\"to_ms\": %u, \"ms\": %.1f, \"unseen_frames\": %llu, \"unseen_ms\": %.1f, "
      "\"history_frames\": %llu, \"history_ms\": %.1f, \"drawn_frames\": %llu, \"drawn_ms\": %.1f}, \"scenes\": [",
      Report.LoadMs, static_cast<unsigned long long>(Report.Frames), Report.Width, Report.Height,
      Report.PeakMemoryMb, Report.WindowMemoryMb, Report.PeakMemoryMb - Report.WindowMemoryMb,
      Report.ProgramsBuiltAfterLoading, Report.FastForward.Target, Report.FastForward.TotalMs(),
      static_cast<unsigned long long>(Report.FastForward.UnseenFrames), Report.FastForward.UnseenMs,
      static_cast<unsigned long long>(Report.FastForward.HistoryFrames), Report.FastForward.HistoryMs,
      static_cast<unsigned long long>(Report.FastForward.DrawnFrames), Report.FastForward.DrawnMs);
  for (size_t i = 0; i < Report.Scenes.size(); ++i) {
    const TSceneFrameStats& s = Report.Scenes[i];
    json += Printf("%s{\"scene\": %d, \"frames\": %llu, \"mean_ms\": %.3f, \"median_ms\": %.3f, \"p99_ms\": %.3f, "
                   "\"worst_ms\": %.3f, \"fps\": %.1f, \"cpu_mean_ms\": %.3f, \"fill\": %.3f, \"shaded\": %.3f, "
                   "\"slow_frames\": [",
                   i ? ", " : "", s.Scene, static_cast<unsigned long long>(s.Frames), s.MeanMs, s.MedianMs, s.P99Ms,
                   s.WorstMs, s.Fps, s.CpuMeanMs, s.Fill, s.Shaded);
    // The separator goes before every entry but the first, so no comma trails, and an empty list
    // gives [].
    for (size_t k = 0; k < s.SlowFrames.size(); ++k)
      json += Printf("%s{\"at_ms\": %u, \"ms\": %.3f}", k ? ", " : "", s.SlowFrames[k].AtMs, s.SlowFrames[k].WallMs);
    json += "]}";
  }
  return json + "]}\n";
}

int RunBenchmark(const TShowOptions& Options) {
  TBenchmarkReport report;
  report.Width = Options.Width;
  report.Height = Options.Height;
  uint32_t from = Options.From;
  std::optional<uint32_t> to = Options.To;
  std::map<int32_t, std::vector<TFrameSample>> frames;
  {
    // Started before the window is made, so LoadMs includes that cost. The show and the warm-up
    // live only in this block and are gone before the report is put together.
    const Clock::time_point loadStart = Clock::now();
    THeadlessShow show(Options.Width, Options.Height);
    // The show's own, whose frames the benchmark times.
    const TBackgroundWarmUp warmUp(Options.Width, Options.Height, true);
    if (Options.Scene) {
      // One scene is the range of its entry on the timeline the show installed.
      const TTimelineRow& timing = TimelineRow(Options.Scene);
      from = timing.Start;
      // The end is exclusive: a row starting at 1000 with length 500 covers the times from 1000 up
      // to, but not including, 1500.
      to = timing.Start + timing.Length;
    }
    // What the window, the GL context and the back buffer cost before
    // anything was loaded.
    report.WindowMemoryMb = static_cast<double>(ResidentKb()) / KbPerMb;
    // Loading warms the driver up for the draws timed here, whose fragments
    // are counted: llvmpipe compiles a counted draw apart from one that is
    // not. What loading counts (its warm draws write nothing) is no frame's.
    IDeviceTools& device = Engine->D3D->Tools();
    device.SetCountFragments(true);
    show.Load(warmUp.LoadingPlan());
    report.LoadMs = MsSince(loadStart);
    device.SetCountFragments(false);
    // Taken between loading and playing, as the baseline for the programs built later.
    const UINT programsBuiltByLoading = device.TakeStatistics().ProgramsBuilt;
    TFrameDriver driver(BenchmarkFps);
    driver.FollowGrid();
    // The fast-forward runs while counting is off, so its fragments are not counted for the timed
    // frames.
    if (from > 0 && !PlayFastForward(driver, from)) {
      std::fprintf(stderr, "ferrolith: the show ended before demo time %u ms\n", from);
      return 1;
    }
    report.FastForward = driver.LastFastForward();
    // At 800x600 this is 480000, so 960000 fragments written make a fill of 2. The cast comes
    // first so that the product is not computed in int.
    const double pixels = static_cast<double>(Options.Width) * Options.Height;
    const auto takeFill = [&device, pixels](TFrameSample& sample) {
      // Taken once for both figures, so they describe the same stretch of drawing.
      const DeviceStatistics counted = device.TakeStatistics();
      sample.Fill = static_cast<double>(counted.FragmentsWritten) / pixels;
      sample.Shaded = static_cast<double>(counted.FragmentsShaded) / pixels;
    };
    // A frame's fill arrives with the frame after it, the last one's when
    // counting stops.
    std::vector<std::pair<int32_t, TFrameSample>> timed;
    device.SetCountFragments(true);
    // Without an end the loop runs until Step reports that the show is over.
    while (!to || driver.NextFrameTime() < *to) {
      // Read before Step, while the driver still names the frame about to be drawn.
      const uint32_t at = driver.NextFrameTime();
      const Clock::time_point frameStart = Clock::now();
      const double cpuStart = ProcessCpuMs();
      if (!driver.Step()) break;
      // The hand-over frame counts for the scene that ends in it.
      timed.push_back({CurrentScene, {MsSince(frameStart), ProcessCpuMs() - cpuStart, 0, 0, at}});
      // After the third step timed holds 3 samples and the counts go to index 1, the second frame.
      // This runs after the sample's times were taken, so it is not part of them.
      if (timed.size() > 1) takeFill(timed[timed.size() - 2].second);
    }
    device.SetCountFragments(false);
    if (!timed.empty()) takeFill(timed.back().second);
    report.Frames = timed.size();
    // The map orders the scenes by number, while the samples within a scene stay in drawing order.
    for (const auto& [scene, sample] : timed) frames[scene].push_back(sample);
    // ProgramsBuilt is used as a running total, so what loading built is subtracted.
    report.ProgramsBuiltAfterLoading = device.TakeStatistics().ProgramsBuilt - programsBuiltByLoading;
    // Read after the last frame, so the peak covers loading and playing.
    report.PeakMemoryMb = static_cast<double>(PeakResidentKb()) / KbPerMb;
  }
  // Scene 0 in the options stands for no choice. When one scene was chosen, frames that were
  // counted for another are left out.
  for (const auto& [scene, samples] : frames)
    if (Options.Scene == 0 || scene == Options.Scene) report.Scenes.push_back(SummariseFrameTimes(scene, samples));
  const std::string text = Options.Json ? FormatBenchmarkJson(report) : FormatBenchmarkText(report);
  std::fputs(text.c_str(), stdout);
  return 0;
}
