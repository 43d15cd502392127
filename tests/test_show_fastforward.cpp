// test_show_fastforward.cpp: a fast-forward (draws discarded, every
// procedure run) brings the whole show to the very state a played-through
// show has, and a show rewound in place after playing (RewindShow) plays
// again as a fresh program does: the frame drawn at a target is the same
// draw for draw, vertex for vertex, state for state, picture for picture.
// Runs the real show on the recording backend with the build's archive. The
// played-through show runs in a child process, so it starts from the state
// of a fresh program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Demo.h"
#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "RingScene.h"
#include "Tower.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "qorParticle.h"
#include "recording_device.h"
#include "sGlobals.h"
#include "sTextures.h"

namespace {

template <typename T>
void Append(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// What loading made that draws are made with, by name: the texture table,
// the targets, the overlays' pictures, each texture with its level-0
// surface, and the post shaders.
using TNamedResources = std::vector<std::pair<std::shared_ptr<void>, std::string>>;

TNamedResources ShowResources() {
  TNamedResources resources;
  const auto picture = [&resources](const std::shared_ptr<IDirect3DTexture9>& texture, const std::string& as) {
    if (!texture) return;
    resources.emplace_back(texture, as);
    std::shared_ptr<IDirect3DSurface9> surface;
    if (SUCCEEDED(texture->GetSurfaceLevel(0, surface))) resources.emplace_back(surface, as);
  };
  for (const std::string& key : TextureKeys())
    picture(key.starts_with("Greet") ? GreetTextures[std::stoul(key.substr(5)) - 1] : SharedTexture(key), key);
  const auto target = [&picture](const std::unique_ptr<TqorRenderTarget>& t, const std::string& as) {
    if (t) picture(t->Texture, as);
  };
  target(PostTarget, "post target");
  target(FeedbackTargets[1], "feedback 1");
  target(FeedbackTargets[2], "feedback 2");
  target(EchoTarget, "echo target");
  const auto overlay = [&picture](const std::unique_ptr<TqorSprite>& sprite, const std::string& as) {
    if (sprite) picture(sprite->Texture, as);
  };
  overlay(LetterboxSprite, "letterbox");
  overlay(FadeSprite, "fade");
  overlay(FlashSprite, "flash");
  const auto shader = [&resources](const std::shared_ptr<IDirect3DPixelShader9>& made, const std::string& as) {
    if (made) resources.emplace_back(made, as);
  };
  shader(BlurPixelShader, "blur");
  shader(SmokePixelShader, "smoke");
  shader(SinusPixelShader, "sinus");
  return resources;
}

// The show's resources and the back buffer by address, so a digest tells
// apart two of the same shape (which greeting, which feedback picture,
// which shader) and holds across a reload, which makes new ones.
using TResourceNames = std::map<const void*, std::string>;

TResourceNames ResourceNames() {
  TResourceNames names;
  for (const auto& [resource, name] : ShowResources()) names[resource.get()] = name;
  std::shared_ptr<IDirect3DSurface9> backBuffer;
  if (SUCCEEDED(Engine->D3D->Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer)))
    names[backBuffer.get()] = "back buffer";
  return names;
}

const std::string* NameOf(const void* resource, const TResourceNames& names) {
  const auto named = names.find(resource);
  return named == names.end() ? nullptr : &named->second;
}

// A named picture by its name, any other by its shape.
template <typename Resource>
std::string PictureDigest(const std::shared_ptr<Resource>& picture, const TResourceNames& names) {
  if (!picture) return "-";
  if (const std::string* name = NameOf(picture.get(), names)) return *name;
  std::string bytes(1, 'T');
  D3DSURFACE_DESC desc{};
  HRESULT described = E_FAIL;
  if constexpr (std::is_same_v<Resource, IDirect3DTexture9>)
    described = picture->GetLevelDesc(0, &desc);
  else
    described = picture->GetDesc(&desc);
  if (SUCCEEDED(described)) {
    Append(bytes, desc.Width);
    Append(bytes, desc.Height);
    Append(bytes, desc.Usage);
  }
  return bytes;
}

// Everything a draw was made with, resources by name or shape rather than
// by their address.
struct TDrawDigest {
  std::string State;
  std::vector<BYTE> Vertices;
  bool operator==(const TDrawDigest&) const = default;
};

TDrawDigest DigestOf(const RecordedDraw& draw, const TResourceNames& names) {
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
  for (const auto& texture : s.Textures) bytes += PictureDigest(texture, names) + '|';
  Append(bytes, s.Stream.Offset);
  Append(bytes, s.Stream.Stride);
  Append(bytes, s.FVF);
  const std::string* shader = NameOf(s.PixelShader.get(), names);
  bytes += !s.PixelShader ? "-" : shader ? *shader : "P";
  for (const auto& constant : s.PixelShaderConstants) Append(bytes, constant);
  bytes += PictureDigest(draw.RenderTarget, names);
  digest.Vertices = draw.Vertices;
  return digest;
}

// The scene state the timeline and the scenes share, and every draw of one frame.
struct TFrameSnapshot {
  std::vector<uint32_t> Shared;
  std::vector<TDrawDigest> Draws;
};

// The show on the recording backend on a 60-fps grid, its log off but for
// chosen frames.
class TRecordedShow {
 public:
  TRecordedShow() {
    SelectGraphicsBackend(GraphicsBackend::Recording);
    Show = std::make_unique<THeadlessShow>(320, 240);
    Show->Load();
    Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    Device->SetLogging(false);
    Driver = std::make_unique<TFrameDriver>(60);
    Driver->FollowGrid();
  }
  ~TRecordedShow() {
    Driver.reset();
    Device.reset();
    Show.reset();
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
  }

  // Back to demo time 0 in place, as going back in the live show does.
  void Rewind() {
    RewindShow();
    Driver->ShowRewound();
  }

  void PlayUntil(uint32_t time) {
    while (Driver->NextFrameTime() < time) ASSERT_TRUE(Driver->Step());
  }

  // Renders the next frame with the log on and keeps what it drew.
  TFrameSnapshot SnapshotNextFrame() {
    Device->ClearLog();
    Device->SetLogging(true);
    Driver->Step();
    Device->SetLogging(false);
    TFrameSnapshot snapshot;
    snapshot.Shared = {Engine->Time, static_cast<uint32_t>(CurrentScene), SceneStep, SceneStartTime, StepStartTime,
                       PostEffect, FloatBits(BlurLevel), FloatBits(SmokeLevel), FloatBits(SinusLevel), FrameCounter,
                       RandomSeed(), FloatBits(ParticleClock)};
    const TResourceNames names = ResourceNames();
    for (const RecordedDraw& draw : Device->Draws()) snapshot.Draws.push_back(DigestOf(draw, names));
    Device->ClearLog();
    return snapshot;
  }

  std::unique_ptr<THeadlessShow> Show;
  std::shared_ptr<RecordingDevice> Device;
  std::unique_ptr<TFrameDriver> Driver;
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
        show.PlayUntil(target);
        WriteSnapshot(out, show.SnapshotNextFrame());
      }
      if (out) code = 0;
    }
    std::_Exit(code);  // the parent's test framework is not the child's to finish
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file for a child's frames, gone when the test ends.
class TPlayedFrames {
 public:
  TPlayedFrames()
      : Path(std::filesystem::temp_directory_path() / ("ferrolith-played-" + std::to_string(getpid()))) {}
  ~TPlayedFrames() { std::filesystem::remove(Path); }
  TPlayedFrames(const TPlayedFrames&) = delete;
  TPlayedFrames& operator=(const TPlayedFrames&) = delete;

  const std::filesystem::path Path;
};

void ExpectSameFrame(const TFrameSnapshot& played, const TFrameSnapshot& forwarded) {
  EXPECT_EQ(played.Shared, forwarded.Shared) << "time, scene, step, start times, post effect, levels, frame count, "
                                                "random seed, particle clock";
  ASSERT_FALSE(played.Draws.empty());
  ASSERT_EQ(played.Draws.size(), forwarded.Draws.size());
  // Named, not dumped: a digest runs to kilobytes.
  for (size_t i = 0; i < played.Draws.size(); ++i) {
    EXPECT_TRUE(played.Draws[i].State == forwarded.Draws[i].State) << "draw " << i << ": states";
    EXPECT_TRUE(played.Draws[i].Vertices == forwarded.Draws[i].Vertices) << "draw " << i << ": vertices";
  }
}

// Times on the 60-fps grid in scenes with objects that keep state from
// frame to frame: the machine room's sparks and fountains (3, 6), the ring
// with its feedback (5), the tower's panels and cards (7), the board's
// falling objects and credits (8). Each later target is reached by going on
// from the one before, as a seek forward does.
TEST(FastForward, ReachesTheStateOfAPlayedShowInEveryKindOfScene) {
  const std::vector<uint32_t> targets = {64000, 90000, 100000, 130000, 150000};
  TPlayedFrames played;
  ASSERT_TRUE(PlayThroughInChild(targets, played.Path));
  std::ifstream in(played.Path, std::ios::binary);
  TRecordedShow show;
  for (uint32_t target : targets) {
    SCOPED_TRACE(testing::Message() << "at " << target << " ms");
    ASSERT_TRUE(PlayFastForward(*show.Driver, target));
    EXPECT_EQ(show.Driver->NextFrameTime(), target);
    ExpectSameFrame(ReadSnapshot(in), show.SnapshotNextFrame());
  }
  // The last target was reached drawing only its last 2 s.
  EXPECT_EQ(show.Driver->LastFastForward().DrawnFrames, 120u);
  EXPECT_GT(show.Driver->LastFastForward().UnseenFrames, 1000u);
}

// Played nearly to its end (past every scene's timers, spawns, splits and
// fades), rewound and fast-forwarded, the show meets a fresh program's frame
// in every scene, each at a moment with state of its own: scene 1's wash-out,
// the title just after its first draws from the shared sequence, the
// machine room's beat, the cube field's closing fade, the ring's closing
// fade, the machine room after the frame split, the tower's cards, the lid
// shutting. Rewound once more from the middle of the run, so a rewind also
// undoes what a rewound show played.
TEST(Rewind, PlaysTheShowAgainAsAFreshProgramPlaysIt) {
  constexpr uint32_t PlayedTo = 159000;
  const std::vector<uint32_t> targets = {40000, 44000, 64000, 80000, 94000, 105000, 130000, 158000};
  const std::vector<size_t> rewindBefore = {0, 3};
  TPlayedFrames played;
  ASSERT_TRUE(PlayThroughInChild(targets, played.Path));
  std::ifstream in(played.Path, std::ios::binary);
  TRecordedShow show;
  show.PlayUntil(PlayedTo);
  const HWND window = Engine->Window;
  const IDirect3DDevice9* device = Engine->D3D->Device.get();
  for (size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "at " << targets[i] << " ms");
    if (std::find(rewindBefore.begin(), rewindBefore.end(), i) != rewindBefore.end()) {
      std::vector<std::pair<std::weak_ptr<void>, std::string>> before;
      for (const auto& [resource, name] : ShowResources()) before.emplace_back(resource, name);
      show.Rewind();
      EXPECT_EQ(Engine->Time, 0u);
      for (const auto& [resource, name] : before) EXPECT_TRUE(resource.expired()) << name << " outlived the rewind";
    }
    ASSERT_TRUE(PlayFastForward(*show.Driver, targets[i]));
    ExpectSameFrame(ReadSnapshot(in), show.SnapshotNextFrame());
  }
  EXPECT_EQ(Engine->Window, window) << "the same window";
  EXPECT_EQ(Engine->D3D->Device.get(), device) << "the same device";
}

}  // namespace
