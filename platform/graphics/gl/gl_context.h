// gl_context.h: the platform's video reference, the context a device draws
// with, with the cache of its bindings, and the display it shows on. On the
// desktop (gl_context.cpp) that is SDL's video with an OpenGL 3.3 core
// context; in the browser (gl_context_webgl.cpp) the page's canvas with
// WebGL 2. Every GL resource holds the context it was made in, so GL names
// are always deleted while their context still exists.
#pragma once

#include <memory>
#include <vector>

#include "d3d9_types.h"
#include "gl_state_cache.h"

// Lights the generated vertex programs take at once, as on Direct3D 9 parts.
constexpr DWORD MaxGlLights = 8;

// What the GL implementation can do, read once from a live context.
struct GlLimits {
  int MaxTextureSize = 0;
  float MaxPointSize = 1.0f;  // the driver's largest GL point
};

// Keeps the platform's video (SDL's video subsystem) up while it lives.
class GlVideo {
 public:
  // Null when the video cannot be brought up.
  static std::shared_ptr<GlVideo> Acquire();
  ~GlVideo();
  GlVideo(const GlVideo&) = delete;
  GlVideo& operator=(const GlVideo&) = delete;

 private:
  GlVideo() = default;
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
  // A 3.3 core (or WebGL 2) context on the window, made current. Null (and
  // nothing left behind) when the window has no GL surface or the version
  // the generated programs are written for is not to be had.
  static std::shared_ptr<GlContext> Create(std::shared_ptr<GlVideo> video, HWND window);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  const GlLimits& Limits() const { return limits_; }
  const GlWindowFormat& WindowFormat() const { return windowFormat_; }
  // What this context has bound: the device and every resource made in it
  // bind through here.
  GlStateCache& Cache() { return cache_; }

  // The window's drawable in pixels.
  void DrawableSize(int& width, int& height) const;
  // 0: present at once; 1: wait for the vertical blank. A platform that
  // cannot choose keeps its own.
  void SetSwapInterval(int interval);
  // Shows the finished frame.
  void Swap();
  // The pointer over the window shown or hidden; true when it was shown.
  bool ShowCursor(bool show);

 private:
  GlContext(std::shared_ptr<GlVideo> video, HWND window, void* context, GlLimits limits,
            GlWindowFormat windowFormat);

  std::shared_ptr<GlVideo> video_;
  HWND window_;
  void* context_;
  GlLimits limits_;
  GlWindowFormat windowFormat_;
  GlStateCache cache_;
};

// Limits of the GL the backend would get, from a throwaway hidden window and
// context; empty when no 3.3 core context can be made. The caller's current
// context stays current.
std::unique_ptr<GlLimits> ProbeGlLimits(const std::shared_ptr<GlVideo>& video);

// The display: its 32-bit modes (in the platform's order, unsorted), the
// desktop's own mode, and the switch a full-screen device makes to its
// back buffer's size. False / empty where the platform cannot tell.
std::vector<D3DDISPLAYMODE> TrueColourDisplayModes();
bool DesktopDisplayMode(D3DDISPLAYMODE& mode);
void SwitchToPresentedMode(HWND window, const D3DPRESENT_PARAMETERS& params);

// The capabilities this backend honestly has on a GL with these limits.
D3DCAPS9 BackendCaps(const GlLimits& limits);
