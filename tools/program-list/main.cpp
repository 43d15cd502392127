// main.cpp: the build's program-list tool. Plays the whole show on the
// recording backend at the benchmark's frame step and writes every program
// the GL backend will need for it, in the order frames first ask for them,
// with the setups each is drawn with, so loading can build them all and
// warm the driver up for them (see BuildShowPrograms).
//
//   program-list OUTPUT
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "gl_public.h"
#include "qorEngine.h"
#include "recording_device.h"
#include "recording_resources.h"

namespace {
constexpr int32_t ListWidth = 800, ListHeight = 600;
constexpr uint32_t ListFps = 60;  // the benchmark's step, so a benchmark meets exactly these states

// Where the draw landed, and whether the device's depth buffer (as large as
// the back buffer) served that target.
ListedTarget TargetOf(RecordingDevice& Device, const RecordedDraw& Draw) {
  ListedTarget target;
  std::shared_ptr<IDirect3DSurface9> backBuffer;
  Device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer);
  D3DSURFACE_DESC desc{};
  if (!Draw.RenderTarget || FAILED(Draw.RenderTarget->GetDesc(&desc))) return target;
  const D3DPRESENT_PARAMETERS& params = Device.PresentParameters();
  target.BackBuffer = Draw.RenderTarget == backBuffer;
  target.Format = desc.Format;
  target.Depth = params.EnableAutoDepthStencil && desc.Width <= params.BackBufferWidth &&
                 desc.Height <= params.BackBufferHeight;
  return target;
}

void AddDraw(ProgramListBuilder& List, RecordingDevice& Device, const RecordedDraw& Draw) {
  std::string entryPoint;  // empty: the fixed-function stages
  if (const auto* shader = dynamic_cast<const RecordingPixelShader*>(Draw.State.PixelShader.get()))
    entryPoint = shader->Code().EntryPoint.empty() ? "?" : shader->Code().EntryPoint;
  const auto* texture = dynamic_cast<const RecordingTexture*>(Draw.State.Textures[0].get());
  List.Add(Draw.State, Draw.Type, entryPoint, !texture || texture->IsOpaque(), TargetOf(Device, Draw));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: program-list OUTPUT\n");
    return 2;
  }
  SelectGraphicsBackend(GraphicsBackend::Recording);
  ProgramListBuilder list;
  try {
    THeadlessShow show(ListWidth, ListHeight);
    show.Load();
    TFrameDriver driver(ListFps);
    driver.FollowGrid();
    auto device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    if (!device) throw std::runtime_error("the recording backend did not come up");
    do {
      for (const RecordedDraw& draw : device->Draws()) AddDraw(list, *device, draw);
      device->ClearLog();
    } while (driver.Step());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "program-list: %s\n", error.what());
    return 1;
  }
  const std::vector<uint8_t> bytes = list.Bytes();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "program-list: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("program-list: %zu programs in %zu setups\n", list.ProgramCount(), list.SetupCount());
  return 0;
}
