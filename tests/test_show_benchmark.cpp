// test_show_benchmark.cpp: the benchmark's statistics and report, and
// benchmark runs of the real program (small, so they are quick): the whole
// show must build no program after loading and measure every scene's fill,
// one scene reports itself alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmark.h"

namespace {
std::vector<TFrameSample> Samples(const std::vector<double>& wallMs) {
  std::vector<TFrameSample> samples;
  for (double ms : wallMs) samples.push_back({ms, ms / 2, ms / 4, ms / 8});
  return samples;
}

// The number after "name": in a JSON text, or -1 when it is not there.
double JsonNumber(const std::string& json, const std::string& name) {
  const std::string field = "\"" + name + "\": ";
  const size_t at = json.find(field);
  if (at == std::string::npos) return -1;
  return std::strtod(json.c_str() + at + field.size(), nullptr);
}

// What the real program's benchmark prints with these options; exit status 0.
std::string RunBenchmarkJson(const std::string& options) {
  const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + FERROLITH_PROGRAM +
                              "' --benchmark --json " + options;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string json;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) json.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << json;
  return json;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}
}  // namespace

TEST(BenchmarkReport, SceneStatistics) {
  struct TCase {
    std::vector<double> Ms;
    double Mean, Median, P99, Worst;
  };
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  hundred.push_back(500);  // one hitch in 101 frames is beyond the 99th percentile
  const TCase cases[] = {
      {{4}, 4, 4, 4, 4},
      {{3, 1, 2}, 2, 2, 3, 3},
      {{1, 2, 3, 10}, 4, 2.5, 10, 10},
      {hundred, (5050.0 + 500) / 101, 51, 100, 500},
  };
  for (const TCase& c : cases) {
    const TSceneFrameStats stats = SummariseFrameTimes(3, Samples(c.Ms));
    SCOPED_TRACE(c.Ms.size());
    EXPECT_EQ(stats.Frames, c.Ms.size());
    EXPECT_DOUBLE_EQ(stats.MeanMs, c.Mean);
    EXPECT_DOUBLE_EQ(stats.MedianMs, c.Median);
    EXPECT_DOUBLE_EQ(stats.P99Ms, c.P99);
    EXPECT_DOUBLE_EQ(stats.WorstMs, c.Worst);
    EXPECT_DOUBLE_EQ(stats.CpuMeanMs, c.Mean / 2);
    EXPECT_DOUBLE_EQ(stats.Fill, c.Mean / 4);
    EXPECT_DOUBLE_EQ(stats.Shaded, c.Mean / 8);
  }
  EXPECT_EQ(SummariseFrameTimes(1, {}).Frames, 0u);
}

// A slow frame is one over three times its scene's median, kept with the
// demo time it showed; one of exactly three times is not.
TEST(BenchmarkReport, SlowFramesAreThoseOverThreeTimesTheMedian) {
  struct TCase {
    std::vector<double> Ms;
    std::vector<TSlowFrame> Slow;
  };
  const TCase cases[] = {
      {{10, 10, 10}, {}},
      {{10, 30, 10}, {}},
      {{10, 31, 10, 10, 140}, {{16, 31}, {66, 140}}},
      {{150, 10, 10, 10}, {{0, 150}}},
  };
  for (const TCase& c : cases) {
    std::vector<TFrameSample> frames = Samples(c.Ms);
    for (size_t i = 0; i < frames.size(); ++i) frames[i].AtMs = static_cast<uint32_t>(i * 1000 / 60);
    SCOPED_TRACE(c.Ms.size());
    EXPECT_EQ(SummariseFrameTimes(1, frames).SlowFrames, c.Slow);
  }
}

TEST(BenchmarkReport, JsonCarriesEveryFigure) {
  TBenchmarkReport report;
  report.LoadMs = 250;
  report.PeakMemoryMb = 130;
  report.WindowMemoryMb = 75;
  report.ProgramsBuiltAfterLoading = 2;
  std::vector<TFrameSample> frames = Samples({10, 12, 40});
  frames[2].AtMs = 41100;
  report.Scenes.push_back(SummariseFrameTimes(6, frames));
  report.FastForward.Target = 95000;
  report.FastForward.HistoryFrames = 642;
  report.FastForward.HistoryMs = 3760;
  const std::string json = FormatBenchmarkJson(report);
  EXPECT_EQ(JsonNumber(json, "load_ms"), 250);
  EXPECT_EQ(JsonNumber(json, "peak_memory_mb"), 130);
  EXPECT_EQ(JsonNumber(json, "memory_above_window_mb"), 55);
  EXPECT_EQ(JsonNumber(json, "programs_built_after_loading"), 2);
  EXPECT_EQ(JsonNumber(json, "scene"), 6);
  EXPECT_EQ(JsonNumber(json, "worst_ms"), 40);
  EXPECT_EQ(JsonNumber(json, "median_ms"), 12);
  EXPECT_NEAR(JsonNumber(json, "cpu_mean_ms"), 31.0 / 3, 0.001);
  EXPECT_NEAR(JsonNumber(json, "fill"), 31.0 / 6, 0.001);
  EXPECT_NEAR(JsonNumber(json, "shaded"), 31.0 / 12, 0.001);
  EXPECT_NE(json.find("\"slow_frames\": [{\"at_ms\": 41100, \"ms\": 40.000}]"), std::string::npos) << json;
  EXPECT_EQ(JsonNumber(json, "to_ms"), 95000);
  EXPECT_EQ(JsonNumber(json, "history_frames"), 642);
  EXPECT_EQ(JsonNumber(json, "history_ms"), 3760);
  for (const char* name : {"mean_ms", "p99_ms", "fps", "window_memory_mb"})
    EXPECT_GE(JsonNumber(json, name), 0) << name;
}

// The text report: a row per scene under a header naming each column.
TEST(BenchmarkReport, TextHasAColumnPerFigure) {
  TBenchmarkReport report;
  report.Scenes.push_back(SummariseFrameTimes(3, Samples({8, 12})));
  const std::string text = FormatBenchmarkText(report);
  const size_t header = text.find("scene  frames");
  ASSERT_NE(header, std::string::npos) << text;
  const size_t rowStart = text.find('\n', header) + 1;
  const std::string columns = text.substr(header, rowStart - 1 - header);
  const std::string row = text.substr(rowStart, text.find('\n', rowStart) - rowStart);
  EXPECT_EQ(columns.substr(columns.size() - 12), "fill  shaded") << text;
  EXPECT_EQ(row.substr(row.size() - 12), "2.50    1.25") << text;
}

// Every program the show draws with is built while loading, from the list
// the build makes by playing the show: a whole run builds none afterwards.
// The same run reports each scene's fill as the GL device counted it, and
// what it shaded: every fragment written was shaded, and more besides.
TEST(BenchmarkRun, NoProgramIsBuiltAfterLoading) {
  const std::string json = RunBenchmarkJson("--size 160x120");
  EXPECT_EQ(JsonNumber(json, "programs_built_after_loading"), 0) << json;
  EXPECT_GT(JsonNumber(json, "load_ms"), 0) << json;
  EXPECT_GT(JsonNumber(json, "peak_memory_mb"), JsonNumber(json, "window_memory_mb")) << json;
  for (int scene = 1; scene <= 8; ++scene)
    EXPECT_NE(json.find("\"scene\": " + std::to_string(scene) + ","), std::string::npos) << scene;
  // Every scene covers its picture at least once a frame.
  EXPECT_EQ(Occurrences(json, "\"fill\": "), 8u) << json;
  EXPECT_EQ(Occurrences(json, "\"shaded\": "), 8u) << json;
  for (size_t at = json.find("\"fill\": "); at != std::string::npos; at = json.find("\"fill\": ", at + 1)) {
    const double fill = JsonNumber(json.substr(at), "fill"), shaded = JsonNumber(json.substr(at), "shaded");
    EXPECT_GE(fill, 1.0) << json;
    EXPECT_GT(shaded, fill) << json;
  }
}

// One scene alone: its timeline row is the range, and only it is reported.
TEST(BenchmarkRun, OneSceneReportsThatSceneAlone) {
  const std::string json = RunBenchmarkJson("--scene 2 --size 160x120");
  EXPECT_EQ(Occurrences(json, "\"scene\": "), 1u) << json;
  EXPECT_EQ(JsonNumber(json, "scene"), 2) << json;
  EXPECT_EQ(JsonNumber(json, "to_ms"), 41140) << json;
  EXPECT_GT(JsonNumber(json, "frames"), 800) << json;
}

// A range the show never reaches is an error, not an empty report.
TEST(BenchmarkRun, ARangePastTheShowsEndFails) {
  const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + FERROLITH_PROGRAM +
                              "' --benchmark --from 170000 --size 160x120 > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
}
