// gl_context.h: the SDL video subsystem reference and the OpenGL 3.3 core
// context a device draws with, with the cache of its bindings. Every GL
// resource holds the context it was made in, so GL names are always deleted
// while their context still exists.
#pragma once

#include <memory>

#include "d3d9_types.h"
#include "gl_state_cache.h"

// Lights the generated vertex programs take at once, as on Direct3D 9 parts.
constexpr DWORD MaxGlLights = 8;

// What the GL implementation can do, read once from a live context.
struct GlLimits {
  int MaxTextureSize = 0;
  float MaxPointSize = 1.0f;  // the driver's largest GL point
};

// Keeps SDL's video subsystem initialised while it lives.
class SdlVideo {
 public:
  // Null when SDL video cannot be brought up.
  static std::shared_ptr<SdlVideo> Acquire();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlVideo() = default;
};

// The window's own framebuffer as the context got it, and whether the
// context can turn the picture upside down in rasterisation itself.
struct GlWindowFormat {
  int Red = 0, Green = 0, Blue = 0, Alpha = 0, Depth = 0, Stencil = 0;
  unsigned DrawBuffer = 0;  // the buffer drawing goes to: GL_BACK, or GL_FRONT when single-buffered
  bool ClipControl = false;  // glClipControl: a flip that keeps the fill rule and the winding
};

class GlContext {
 public:
  // A 3.3 core context on the window, made current. Null (and nothing left
  // behind) when the window has no GL surface or GL 3.3 / GLSL 3.30 is not
  // to be had.
  static std::shared_ptr<GlContext> Create(std::shared_ptr<SdlVideo> video, SDL_Window* window);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* Window() const { return window_; }
  const GlLimits& Limits() const { return limits_; }
  const GlWindowFormat& WindowFormat() const { return windowFormat_; }
  // What this context has bound: the device and every resource made in it
  // bind through here.
  GlStateCache& Cache() { return cache_; }

 private:
  GlContext(std::shared_ptr<SdlVideo> video, SDL_Window* window, void* context, GlLimits limits,
            GlWindowFormat windowFormat);

  std::shared_ptr<SdlVideo> video_;
  SDL_Window* window_;
  void* context_;
  GlLimits limits_;
  GlWindowFormat windowFormat_;
  GlStateCache cache_;
};

// Limits of the GL the backend would get, from a throwaway hidden window and
// context; empty when no 3.3 core context can be made. The caller's current
// context stays current.
std::unique_ptr<GlLimits> ProbeGlLimits(const std::shared_ptr<SdlVideo>& video);

// The capabilities this backend honestly has on a GL with these limits.
D3DCAPS9 BackendCaps(const GlLimits& limits);
