// fuzz_device.h: the one recording device a fuzz target draws on for its
// whole run, with its call log off so memory stays flat over millions of
// inputs.
#pragma once

#include <cstdlib>
#include <memory>

#include "recording_direct3d.h"

inline const std::shared_ptr<IDirect3DDevice9>& FuzzDevice() {
  static const std::shared_ptr<IDirect3DDevice9> device = [] {
    std::shared_ptr<IDirect3DDevice9> created = CreateUnloggedRecordingDevice(320, 240);
    if (!created) std::abort();
    return created;
  }();
  return device;
}
