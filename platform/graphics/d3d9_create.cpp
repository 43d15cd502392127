// d3d9_create.cpp: Direct3DCreate9 and the choice of backend behind it.
// Programs get OpenGL; engine and scene tests select the recording backend.
#include "d3d9_device.h"
#include "recording_direct3d.h"
#ifdef FERROLITH_HAVE_GL_BACKEND
#include "gl/gl_direct3d.h"
#endif

namespace {

GraphicsBackend Selected = GraphicsBackend::OpenGL;

}  // namespace

void SelectGraphicsBackend(GraphicsBackend backend) { Selected = backend; }

GraphicsBackend SelectedGraphicsBackend() { return Selected; }

std::shared_ptr<IDirect3D9> Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  switch (Selected) {
    case GraphicsBackend::Recording: return std::make_shared<RecordingDirect3D9>();
    case GraphicsBackend::OpenGL:
#ifdef FERROLITH_HAVE_GL_BACKEND
      return CreateOpenGLDirect3D9();
#else
      return nullptr;
#endif
  }
  return nullptr;
}
