// gl_context.cpp: SDL video reference counting, 3.3 core context creation,
// the window framebuffer's format and the capability probe behind
// GetDeviceCaps.
#include "gl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <utility>

#include "d3d9_state.h"


std::shared_ptr<SdlVideo> SdlVideo::Acquire() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::shared_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

namespace {

void RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Both the context version and the shading language must reach 3.30: the
// generated programs start with "#version 330 core".
bool CurrentContextIsUsable() {
  if (epoxy_gl_version() < 33) return false;
  return epoxy_glsl_version() >= 330;
}

GlLimits ReadLimits() {
  GlLimits limits;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.MaxTextureSize);
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_POINT_SIZE_RANGE, range);
  limits.MaxPointSize = range[1];
  return limits;
}

// 0 for a plane the window does not have (asking its size would be an error).
GLint WindowAttachmentBits(GLenum attachment, GLenum bits) {
  GLint type = GL_NONE, value = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, bits, &value);
  return value;
}

// A fresh context has the window's framebuffer bound.
GlWindowFormat ReadWindowFormat() {
  GlWindowFormat format;
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  format.DrawBuffer = static_cast<unsigned>(drawBuffer);
  const GLenum colour = drawBuffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT;
  format.Red = WindowAttachmentBits(colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
  format.Green = WindowAttachmentBits(colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
  format.Blue = WindowAttachmentBits(colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
  format.Alpha = WindowAttachmentBits(colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
  format.Depth = WindowAttachmentBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  format.Stencil = WindowAttachmentBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  format.ClipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  return format;
}

// Makes a context on the window and leaves it current; null if unusable.
SDL_GLContext CreateUsableContext(SDL_Window* window) {
  RequestCoreContext();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return nullptr;
  if (SDL_GL_MakeCurrent(window, context) != 0 || !CurrentContextIsUsable()) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  return context;
}

}  // namespace

GlContext::GlContext(std::shared_ptr<SdlVideo> video, SDL_Window* window, void* context, GlLimits limits,
                     GlWindowFormat windowFormat)
    : video_(std::move(video)), window_(window), context_(context), limits_(limits), windowFormat_(windowFormat) {}

std::shared_ptr<GlContext> GlContext::Create(std::shared_ptr<SdlVideo> video, SDL_Window* window) {
  if (!video || !window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
  SDL_GLContext context = CreateUsableContext(window);
  if (!context) return nullptr;
  return std::shared_ptr<GlContext>(
      new GlContext(std::move(video), window, context, ReadLimits(), ReadWindowFormat()));
}

GlContext::~GlContext() {
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

std::unique_ptr<GlLimits> ProbeGlLimits(const std::shared_ptr<SdlVideo>& video) {
  if (!video) return nullptr;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();

  std::unique_ptr<GlLimits> limits;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe) {
    if (SDL_GLContext context = CreateUsableContext(probe)) {
      limits = std::make_unique<GlLimits>(ReadLimits());
      SDL_GL_MakeCurrent(probe, nullptr);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
  }
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return limits;
}

D3DCAPS9 BackendCaps(const GlLimits& limits) {
  constexpr DWORD AllComparisons = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                                   D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                                   D3DPCMPCAPS_ALWAYS;
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.ZCmpCaps = AllComparisons;
  caps.AlphaCmpCaps = AllComparisons;
  caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_TEXGEN |
                              D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_MATERIALSOURCE7;
  caps.MaxActiveLights = MaxGlLights;
  caps.MaxTextureWidth = caps.MaxTextureHeight = static_cast<DWORD>(limits.MaxTextureSize);
  caps.MaxPointSize = DeviceMaxPointSize;
  caps.MaxPrimitiveCount = 0x00FFFFFF;
  caps.MaxStreams = 1;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  return caps;
}
