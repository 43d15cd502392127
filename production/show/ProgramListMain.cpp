// ProgramListMain.cpp: the build's program-list tool. Plays the whole show
// on the recording backend at the benchmark's frame step and writes every
// program the GL backend will need for it, in the order frames first ask for
// them, so loading can build them all (see BuildShowPrograms).
//
//   program-list OUTPUT
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "gl_program_list.h"
#include "qorEngine.h"
#include "recording_device.h"
#include "recording_resources.h"

namespace {
class TProgramCollector {
 public:
  void Add(const RecordedDraw& Draw) {
    std::string entryPoint;
    if (const auto* shader = dynamic_cast<const RecordingPixelShader*>(Draw.State.PixelShader.get()))
      entryPoint = shader->Code().EntryPoint.empty() ? "?" : shader->Code().EntryPoint;
    const auto* texture = dynamic_cast<const RecordingTexture*>(Draw.State.Textures[0].get());
    const ProgramKey key = MakeProgramKey(Draw.State, CollectActiveLights(Draw.State), Draw.Type,
                                          ShaderNumber(entryPoint), !texture || texture->IsOpaque());
    if (!Seen.insert(key).second) return;
    Entries.push_back({key, entryPoint});
  }
  const std::vector<ProgramListEntry>& List() const { return Entries; }

 private:
  // Stands in for the shader id while collecting: one number per entry point.
  uint32_t ShaderNumber(const std::string& EntryPoint) {
    if (EntryPoint.empty()) return 0;
    for (size_t i = 0; i < Names.size(); ++i)
      if (Names[i] == EntryPoint) return static_cast<uint32_t>(i + 1);
    Names.push_back(EntryPoint);
    return static_cast<uint32_t>(Names.size());
  }

  std::unordered_set<ProgramKey, ProgramKeyHash> Seen;
  std::vector<ProgramListEntry> Entries;
  std::vector<std::string> Names;
};

constexpr int32_t ListWidth = 800, ListHeight = 600;
constexpr uint32_t ListFps = 60;  // the benchmark's step, so a benchmark meets exactly these states
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: program-list OUTPUT\n");
    return 2;
  }
  SelectGraphicsBackend(GraphicsBackend::Recording);
  TProgramCollector collector;
  try {
    THeadlessShow show(ListWidth, ListHeight);
    show.Load();
    TFrameDriver driver(ListFps);
    driver.FollowGrid();
    auto device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    if (!device) throw std::runtime_error("the recording backend did not come up");
    do {
      for (const RecordedDraw& draw : device->Draws()) collector.Add(draw);
      device->ClearLog();
    } while (driver.Step());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "program-list: %s\n", error.what());
    return 1;
  }
  const std::vector<uint8_t> bytes = WriteProgramList(collector.List());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "program-list: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("program-list: %zu programs\n", collector.List().size());
  return 0;
}
