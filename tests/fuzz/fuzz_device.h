// fuzz_device.h: the one recording device a fuzz target draws on for its
// whole run, with its call log off so memory stays flat over millions of
// inputs.
#pragma once

#include <cstdlib>
#include <memory>

#include "recording_direct3d.h"

inline const std::shared_ptr<IDirect3DDevice9>& FuzzDevice() {
  static const std::shared_ptr<IDirect3DDevice9> device = [] {
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.BackBufferWidth = 320;
    params.BackBufferHeight = 240;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    std::shared_ptr<IDirect3DDevice9> created;
    RecordingDirect3D9 d3d;
    if (FAILED(d3d.CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &params, created)))
      std::abort();
    std::static_pointer_cast<RecordingDevice>(created)->SetLogging(false);
    return created;
  }();
  return device;
}
