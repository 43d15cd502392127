// gl_device.h: creation of the GL backend's device on a live context.
#pragma once

#include <memory>

#include "d3d9_device.h"
#include "gl_context.h"

// Fills in a zero back-buffer size from the window's drawable and an unknown
// back-buffer format as X8R8G8B8, as Direct3D does for windowed devices.
HRESULT CreateGlDevice(std::shared_ptr<GlContext> context, D3DPRESENT_PARAMETERS* params,
                       std::shared_ptr<IDirect3DDevice9>& device);
