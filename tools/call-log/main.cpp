// main.cpp: the show-call-log tool. Plays the whole show on the recording
// backend at a fixed frame rate, from loading to its own close, and writes
// one line for loading and one per frame: the frame, its demo time, how
// many calls and draws it made and the digest of them (see CallDigest.h).
//
//   show-call-log OUTPUT [FPS]     (FPS 30 unless given)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "CallDigest.h"
#include "FixedStepShow.h"
#include "qorEngine.h"
#include "recording_device.h"

namespace {
constexpr int32_t LogWidth = 800, LogHeight = 600;

void WriteLine(std::ofstream& Out, const std::string& Frame, const std::string& Time, const TFrameDigest& Digest) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Digest.Hash));
  Out << Frame << ' ' << Time << " calls " << Digest.Calls << " draws " << Digest.Draws << ' ' << hash << '\n';
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: show-call-log OUTPUT [FPS]\n");
    return 2;
  }
  const int fps = argc == 3 ? std::atoi(argv[2]) : 30;
  if (fps <= 0 || fps > 1000) {
    std::fprintf(stderr, "show-call-log: the frame rate must be 1 to 1000\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::trunc);
  SelectGraphicsBackend(GraphicsBackend::Recording);
  TCallDigest digest;
  try {
    TFixedStepShow show(LogWidth, LogHeight, static_cast<uint32_t>(fps));
    auto device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
    if (!device) throw std::runtime_error("the recording backend did not come up");
    const auto takeFrame = [&](const std::string& Frame, const std::string& Time) {
      WriteLine(out, Frame, Time, digest.Digest(device->Calls(), device->Draws()));
      device->ClearLog();
    };
    takeFrame("load", "-");
    while (show.NextFrame()) takeFrame(std::to_string(show.FrameIndex()), std::to_string(Engine->Time));
    takeFrame("close", "-");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "show-call-log: %s\n", error.what());
    return 1;
  }
  if (!out) {
    std::fprintf(stderr, "show-call-log: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
