// recording_device_fixture.h: a recording device on the default adapter
// settings, for the graphics-layer tests.
#pragma once

#include <memory>

#include "d3d9_device.h"
#include "recording_direct3d.h"

// Builds a windowed recording device of the given size, with a D24S8 depth buffer if autoDepth is
// set. The adapter is reset first, so each call starts from its default settings. If CreateDevice
// yields no RecordingDevice, the cast makes the result a null pointer.
inline std::shared_ptr<RecordingDevice> MakeRecordingDevice(UINT width = 640, UINT height = 480,
                                                            bool autoDepth = true) {
  ResetRecordingAdapter();
  RecordingDirect3D9 d3d;
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = autoDepth ? TRUE : FALSE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  std::shared_ptr<IDirect3DDevice9> device;
  d3d.CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device);
  return std::dynamic_pointer_cast<RecordingDevice>(device);
}
