// gl_device.cpp: the GL device (work in progress: creation not wired yet).
#include "gl_device.h"

HRESULT CreateGlDevice(std::shared_ptr<GlContext>, D3DPRESENT_PARAMETERS*, std::shared_ptr<IDirect3DDevice9>& device) {
  device.reset();
  return D3DERR_NOTAVAILABLE;
}
