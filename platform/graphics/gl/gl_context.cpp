// gl_context.cpp: the desktop's GL platform on SDL: video reference
// counting, 3.3 core context creation, the window framebuffer's format, the
// capability probe behind GetDeviceCaps, presentation and display modes.
#include "gl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <utility>

std::shared_ptr<GlVideo> GlVideo::Acquire() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::shared_ptr<GlVideo>(new GlVideo());
}

GlVideo::~GlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

namespace {

void RequestCoreContext() {
  // These attributes are SDL-wide and must be set before the context is created. The plane sizes
  // are requests only; ReadWindowFormat asks what was granted.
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
  // epoxy counts 3.3 as 33 but GLSL 3.30 as 330, and both calls need a current context.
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
  // The order matters: the version check is reached only once this context is current, since it
  // would otherwise ask about another one or none.
  if (SDL_GL_MakeCurrent(window, context) != 0 || !CurrentContextIsUsable()) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  return context;
}

}  // namespace

GlContext::GlContext(std::shared_ptr<GlVideo> video, HWND window, void* context, GlLimits limits,
                     GlWindowFormat windowFormat)
    : video_(std::move(video)), window_(window), context_(context), limits_(limits), windowFormat_(windowFormat) {}

std::shared_ptr<GlContext> GlContext::Create(std::shared_ptr<GlVideo> video, HWND window) {
  if (!video || !window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
  SDL_GLContext context = CreateUsableContext(window);
  if (!context) return nullptr;
  return std::shared_ptr<GlContext>(
      new GlContext(std::move(video), window, context, ReadLimits(), ReadWindowFormat()));
}

// The body runs before video_ is released, so SDL video is still up here. The window is not owned,
// and must still exist if the context is current.
GlContext::~GlContext() {
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

std::unique_ptr<GlLimits> ProbeGlLimits(const std::shared_ptr<GlVideo>& video) {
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

void GlContext::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlContext::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void GlContext::Swap() { SDL_GL_SwapWindow(window_); }

bool GlContext::ShowCursor(bool show) {
  const int previous = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  return previous == SDL_ENABLE;
}

namespace {

D3DDISPLAYMODE ToDisplayMode(const SDL_DisplayMode& mode) {
  return {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(mode.refresh_rate),
          D3DFMT_X8R8G8B8};
}

// Only 32-bit modes are offered, all presented as X8R8G8B8.
bool IsTrueColour(const SDL_DisplayMode& mode) {
  return SDL_BYTESPERPIXEL(mode.format) == 4 && mode.w > 0 && mode.h > 0;
}

}  // namespace

// The modes of display 0. A driver that lists none (SDL's offscreen driver
// lists one empty mode) still shows its desktop mode.
std::vector<D3DDISPLAYMODE> TrueColourDisplayModes() {
  std::vector<D3DDISPLAYMODE> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && IsTrueColour(mode)) modes.push_back(ToDisplayMode(mode));
  }
  SDL_DisplayMode desktop;
  if (modes.empty() && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && IsTrueColour(desktop))
    modes.push_back(ToDisplayMode(desktop));
  return modes;
}

bool DesktopDisplayMode(D3DDISPLAYMODE& mode) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  mode = ToDisplayMode(desktop);
  return true;
}

// Full screen: the display takes the back buffer's size at the asked refresh
// rate (0: the desktop's), or the closest mode SDL has to it. The window made
// itself full screen knowing only the size.
void SwitchToPresentedMode(HWND window, const D3DPRESENT_PARAMETERS& params) {
  if (params.Windowed) return;
  SDL_DisplayMode wanted{};
  wanted.w = static_cast<int>(params.BackBufferWidth);
  wanted.h = static_cast<int>(params.BackBufferHeight);
  wanted.refresh_rate = static_cast<int>(params.FullScreen_RefreshRateInHz);
  SDL_DisplayMode closest{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetClosestDisplayMode(display, &wanted, &closest)) SDL_SetWindowDisplayMode(window, &closest);
}
