// test_show_fastforward.cpp: a fast-forward (draws discarded, every
// procedure run) brings the whole show to the very state a played-through
// show has: the frame drawn at the target is the same draw for draw, vertex
// for vertex, state for state. Runs the real show on the recording backend
// with the build's archive. The played-through show runs in a child process,
// so both start from the state of a fresh program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FixedStepShow.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "qorParticle.h"
#include "recording_device.h"
#include "sGlobals.h"

namespace {

template <typename T>
void Append(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string TextureDigest(const std::shared_ptr<IDirect3DTexture9>& texture) {
  std::string bytes(1, texture ? 'T' : '-');
  D3DSURFACE_DESC desc{};
  if (texture && SUCCEEDED(texture->GetLevelDesc(0, &desc))) {
    Append(bytes, desc.Width);
    Append(bytes, desc.Height);
    Append(bytes, desc.Usage);
  }
  return bytes;
}

// Everything a draw was made with, resources by their shape rather than by
// their address (a reloaded show makes new ones).
struct TDrawDigest {
  std::string State;
  std::vector<BYTE> Vertices;
  bool operator==(const TDrawDigest&) const = default;
};

TDrawDigest DigestOf(const RecordedDraw& draw) {
  TDrawDigest digest;
  const D3D9StateBlock& s = draw.State;
  std::string& bytes = digest.State;
  Append(bytes, draw.Type);
  Append(bytes, draw.PrimitiveCount);
  Append(bytes, draw.StartVertex);
  Append(bytes, s.RenderStates);
  Append(bytes, s.StageStates);
  Append(bytes, s.SamplerStates);
  Append(bytes, s.World);
  Append(bytes, s.View);
  Append(bytes, s.Projection);
  Append(bytes, s.TextureTransforms);
  for (const auto& [index, slot] : s.Lights) {
    Append(bytes, index);
    Append(bytes, slot.Light);
    Append(bytes, slot.Enabled);
  }
  Append(bytes, s.Material);
  for (const auto& texture : s.Textures) bytes += TextureDigest(texture);
  Append(bytes, s.Stream.Offset);
  Append(bytes, s.Stream.Stride);
  Append(bytes, s.FVF);
  bytes += s.PixelShader ? 'P' : '-';
  for (const auto& constant : s.PixelShaderConstants) Append(bytes, constant);
  D3DSURFACE_DESC target{};
  if (draw.RenderTarget) draw.RenderTarget->GetDesc(&target);
  Append(bytes, target.Width);
  Append(bytes, target.Usage);
  digest.Vertices = draw.Vertices;
  return digest;
}

// The scene state the timeline and the scenes share, and every draw of one frame.
struct TFrameSnapshot {
  std::vector<uint32_t> Shared;
  std::vector<TDrawDigest> Draws;
};

// The show on the recording backend, its log off but for chosen frames.
class TRecordedShow {
 public:
  TRecordedShow() {
    SelectGraphicsBackend(GraphicsBackend::Recording);
    Show = std::make_unique<TFixedStepShow>(320, 240, 60);
    Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    Device->SetLogging(false);
  }
  ~TRecordedShow() {
    Device.reset();
    Show.reset();
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
  }

  // Renders the next frame with the log on and keeps what it drew.
  TFrameSnapshot SnapshotNextFrame() {
    Device->ClearLog();
    Device->SetLogging(true);
    Show->NextFrame();
    Device->SetLogging(false);
    TFrameSnapshot snapshot;
    snapshot.Shared = {Engine->Time, static_cast<uint32_t>(CurrentScene), SceneStep, SceneStartTime, StepStartTime,
                       PostEffect, FloatBits(BlurLevel), FloatBits(SmokeLevel), FloatBits(SinusLevel), FrameCounter,
                       RandomSeed(), FloatBits(ParticleClock)};
    for (const RecordedDraw& draw : Device->Draws()) snapshot.Draws.push_back(DigestOf(draw));
    Device->ClearLog();
    return snapshot;
  }

  std::unique_ptr<TFixedStepShow> Show;
  std::shared_ptr<RecordingDevice> Device;
};

void WriteBytes(std::ofstream& out, const void* data, size_t size) {
  const uint64_t length = size;
  out.write(reinterpret_cast<const char*>(&length), sizeof length);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadBytes(std::ifstream& in) {
  uint64_t length = 0;
  in.read(reinterpret_cast<char*>(&length), sizeof length);
  std::string bytes(in ? length : 0, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteSnapshot(std::ofstream& out, const TFrameSnapshot& snapshot) {
  WriteBytes(out, snapshot.Shared.data(), snapshot.Shared.size() * sizeof(uint32_t));
  const uint64_t draws = snapshot.Draws.size();
  WriteBytes(out, &draws, sizeof draws);
  for (const TDrawDigest& draw : snapshot.Draws) {
    WriteBytes(out, draw.State.data(), draw.State.size());
    WriteBytes(out, draw.Vertices.data(), draw.Vertices.size());
  }
}

TFrameSnapshot ReadSnapshot(std::ifstream& in) {
  TFrameSnapshot snapshot;
  const std::string shared = ReadBytes(in);
  snapshot.Shared.resize(shared.size() / sizeof(uint32_t));
  std::memcpy(snapshot.Shared.data(), shared.data(), snapshot.Shared.size() * sizeof(uint32_t));
  uint64_t draws = 0;
  const std::string count = ReadBytes(in);
  if (count.size() == sizeof draws) std::memcpy(&draws, count.data(), sizeof draws);
  for (uint64_t i = 0; i < draws && in; ++i) {
    TDrawDigest draw;
    draw.State = ReadBytes(in);
    const std::string vertices = ReadBytes(in);
    draw.Vertices.assign(vertices.begin(), vertices.end());
    snapshot.Draws.push_back(std::move(draw));
  }
  return snapshot;
}

// Plays the show through in a child process and writes the frames at
// Targets into Path; true when the child finished.
bool PlayThroughInChild(const std::vector<uint32_t>& Targets, const std::filesystem::path& Path) {
  const pid_t child = fork();
  if (child == 0) {
    int code = 1;
    {
      TRecordedShow show;
      std::ofstream out(Path, std::ios::binary);
      for (uint32_t target : Targets) {
        while (show.Show->NextFrameTime() < target) show.Show->NextFrame();
        WriteSnapshot(out, show.SnapshotNextFrame());
      }
      if (out) code = 0;
    }
    std::_Exit(code);  // the parent's test framework is not the child's to finish
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ExpectSameFrame(const TFrameSnapshot& played, const TFrameSnapshot& forwarded) {
  EXPECT_EQ(played.Shared, forwarded.Shared) << "time, scene, step, start times, post effect, levels, frame count, "
                                                "random seed, particle clock";
  ASSERT_FALSE(played.Draws.empty());
  ASSERT_EQ(played.Draws.size(), forwarded.Draws.size());
  for (size_t i = 0; i < played.Draws.size(); ++i) {
    EXPECT_EQ(played.Draws[i].State, forwarded.Draws[i].State) << "draw " << i << ": states";
    EXPECT_EQ(played.Draws[i].Vertices, forwarded.Draws[i].Vertices) << "draw " << i << ": vertices";
  }
}

// Times on the 60-fps grid in scenes with objects that keep state from
// frame to frame: the machine room's sparks and fountains (3, 6), the ring
// with its feedback (5), the tower's panels and cards (7), the board's
// falling objects and credits (8). Each later target is reached by going on
// from the one before, as a seek forward does.
TEST(FastForward, ReachesTheStateOfAPlayedShowInEveryKindOfScene) {
  const std::vector<uint32_t> targets = {64000, 90000, 100000, 130000, 150000};
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ferrolith-played-" + std::to_string(getpid()));
  ASSERT_TRUE(PlayThroughInChild(targets, path));
  std::ifstream in(path, std::ios::binary);
  TRecordedShow show;
  for (uint32_t target : targets) {
    SCOPED_TRACE(testing::Message() << "at " << target << " ms");
    ASSERT_TRUE(show.Show->FastForwardTo(target));
    EXPECT_EQ(show.Show->NextFrameTime(), target);
    ExpectSameFrame(ReadSnapshot(in), show.SnapshotNextFrame());
  }
  // The last target was reached drawing only its last 2 s.
  EXPECT_EQ(show.Show->LastFastForward().DrawnFrames, 120u);
  EXPECT_GT(show.Show->LastFastForward().UnseenFrames, 1000u);
  std::filesystem::remove(path);
}

}  // namespace
