// d3d9_caps.h: the capabilities a device of ours reports through
// GetDeviceCaps, the same for every backend but for the limits it really
// has: programmable vertex and pixel stages (so fixed-function lighting
// runs "in hardware"), directional and point lights, texture-coordinate
// generation, every comparison, the device's largest point sprite, one
// stream, shader model 2.0.
#pragma once

#include "d3d9_types.h"

struct DeviceLimits {
  DWORD MaxTextureSize = 0;   // either side, in texels
  DWORD MaxActiveLights = 0;  // lit at once
};

D3DCAPS9 DeviceCaps(const DeviceLimits& limits);
