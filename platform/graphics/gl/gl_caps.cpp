// gl_caps.cpp: the device's capabilities from the limits of the GL it runs on.
#include "d3d9_caps.h"
#include "gl_context.h"

D3DCAPS9 BackendCaps(const GlLimits& limits) {
  return DeviceCaps({static_cast<DWORD>(limits.MaxTextureSize), MaxGlLights});
}
