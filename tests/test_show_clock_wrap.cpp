// test_show_clock_wrap.cpp: the millisecond clock wraps at 2^32. A show whose
// clock starts 5 s before the wrap plays frame for frame as one whose clock
// starts at 0: the same demo times, scenes, steps and device calls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Demo.h"
#include "clock.h"
#include "qorEngine.h"
#include "recording_direct3d.h"
#include "sGlobals.h"

namespace {
struct TFrameTrace {
  uint32_t Time;
  int32_t FrameTime;
  int32_t Scene;
  uint32_t Step;
  uint64_t Calls;  // digest of every device call and drawn vertex of the frame

  bool operator==(const TFrameTrace&) const = default;
};

// FNV-1a over raw bytes.
void Digest(uint64_t& hash, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001B3ull;
}

uint64_t FrameDigest(const RecordingDevice& device) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const RecordedCall& call : device.Calls()) {
    const DWORD fields[] = {static_cast<DWORD>(call.Kind), static_cast<DWORD>(call.Result), call.Target, call.State,
                            call.Value};
    Digest(hash, fields, sizeof fields);
    Digest(hash, call.Floats.data(), call.Floats.size() * sizeof(float));
  }
  for (const RecordedDraw& draw : device.Draws()) Digest(hash, draw.Vertices.data(), draw.Vertices.size());
  return hash;
}

// Frame steps of a 60 Hz display: 16, 17, 17 ms.
constexpr uint32_t FrameSteps[] = {16, 17, 17};

// The whole show on the recording backend with the clock starting at Start,
// frame by frame until it closes itself. Written into Out by a child process,
// so each run starts from the program's first state.
void PlayShow(uint32_t Start, int Out) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SelectGraphicsBackend(GraphicsBackend::Recording);
  const auto clock = std::make_shared<ManualTimeSource>(Start);
  UseTimeSource(clock);
  PostProcessEnabled = true;
  CreateShowEngine(320, 240, 0, false, false);
  if (!Engine->Ok) _exit(2);
  LoadAll(TMusicMode::Silent);
  auto& device = dynamic_cast<RecordingDevice&>(*Engine->D3D->Device);
  for (size_t frame = 0; Engine->PumpMessages(); ++frame) {
    device.ClearLog();
    clock->Step(FrameSteps[frame % std::size(FrameSteps)]);
    Engine->RenderFrame();
    const TFrameTrace trace{Engine->Time, Engine->FrameTime, CurrentScene, SceneStep, FrameDigest(device)};
    if (write(Out, &trace, sizeof trace) != sizeof trace) _exit(3);
  }
  ReleaseAll();
  _exit(0);
}

std::vector<TFrameTrace> TraceShow(uint32_t Start) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    PlayShow(Start, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::vector<TFrameTrace> frames;
  TFrameTrace trace;
  size_t filled = 0;
  for (ssize_t got; (got = read(pipeEnds[0], reinterpret_cast<char*>(&trace) + filled, sizeof trace - filled)) > 0;) {
    filled += static_cast<size_t>(got);
    if (filled == sizeof trace) frames.push_back(trace), filled = 0;
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the show's run failed, status " << status;
  return frames;
}
}  // namespace

TEST(ClockWrap, ShowStartingJustBeforeTheWrapPlaysAsOneStartingAtZero) {
  const std::vector<TFrameTrace> fromZero = TraceShow(0);
  const std::vector<TFrameTrace> acrossWrap = TraceShow(0xFFFFFFFFu - 4999);
  ASSERT_GT(fromZero.size(), 9000u) << "the show should run its whole 160 s";
  EXPECT_GE(fromZero.back().Time, 160645u);
  ASSERT_EQ(fromZero.size(), acrossWrap.size());
  for (size_t frame = 0; frame < fromZero.size(); ++frame) {
    const TFrameTrace& a = fromZero[frame];
    const TFrameTrace& b = acrossWrap[frame];
    ASSERT_EQ(a, b) << "frame " << frame << ": demo time " << a.Time << " / " << b.Time << ", frame time "
                    << a.FrameTime << " / " << b.FrameTime << ", scene " << a.Scene << " / " << b.Scene << " step "
                    << a.Step << " / " << b.Step;
  }
}
