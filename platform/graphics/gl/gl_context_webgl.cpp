// gl_context_webgl.cpp: the browser's GL platform: a WebGL 2 context on the
// page's canvas, its limits, presentation and the display modes the page
// can offer. The canvas is double-buffered by the browser, which shows a
// frame once the animation callback that drew it returns: presenting asks
// for nothing, and the swap interval is the browser's.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "browser_canvas.h"
#include "gl_api.h"
#include "gl_context.h"

namespace {

GlLimits ReadLimits() {
  GlLimits limits;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.MaxTextureSize);
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  limits.MaxPointSize = range[1];
  return limits;
}

// The canvas's own planes as asked for below; WebGL has no clip control, so
// the back buffer is always a framebuffer of its own that Present blits.
GlWindowFormat CanvasFormat() {
  GlWindowFormat format;
  format.Red = format.Green = format.Blue = 8;
  format.DrawBuffer = GL_BACK;
  return format;
}

EM_JS(void, SetCanvasCursorVisible, (const char* selector, int visible), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) canvas.style.cursor = visible ? "" : "none";
});

// Sizes a browser offers for a canvas besides the screen's own.
constexpr UINT CommonSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};

// Rate 0, the default: a page is drawn at whatever rate the display runs
// and can neither learn nor choose it.
D3DDISPLAYMODE ScreenMode() {
  const int width = EM_ASM_INT({ return screen.width * (window.devicePixelRatio || 1); });
  const int height = EM_ASM_INT({ return screen.height * (window.devicePixelRatio || 1); });
  return {static_cast<UINT>(width), static_cast<UINT>(height), 0, D3DFMT_X8R8G8B8};
}

}  // namespace

std::shared_ptr<GlVideo> GlVideo::Acquire() { return std::shared_ptr<GlVideo>(new GlVideo()); }

GlVideo::~GlVideo() = default;

GlContext::GlContext(std::shared_ptr<GlVideo> video, HWND window, void* context, GlLimits limits,
                     GlWindowFormat windowFormat)
    : video_(std::move(video)), window_(window), context_(context), limits_(limits), windowFormat_(windowFormat) {}

std::shared_ptr<GlContext> GlContext::Create(std::shared_ptr<GlVideo> video, HWND window) {
  if (!video || !window) return nullptr;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;  // depth lives in the back buffer of our own
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  // Capture reads the finished frame back after the callback that drew it.
  attributes.preserveDrawingBuffer = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(window->Selector, &attributes);
  if (context <= 0) return nullptr;
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(context);
    return nullptr;
  }
  return std::shared_ptr<GlContext>(new GlContext(std::move(video), window,
                                                  reinterpret_cast<void*>(static_cast<intptr_t>(context)),
                                                  ReadLimits(), CanvasFormat()));
}

GlContext::~GlContext() {
  const auto context = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_));
  if (emscripten_webgl_get_current_context() == context) emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(context);
}

void GlContext::DrawableSize(int& width, int& height) const {
  emscripten_get_canvas_element_size(window_->Selector, &width, &height);
}

void GlContext::SetSwapInterval(int) {}

void GlContext::Swap() {}

bool GlContext::ShowCursor(bool show) {
  const bool previous = EM_ASM_INT({ const c = document.querySelector(UTF8ToString($0)); return c && c.style.cursor != "none"; },
                                   window_->Selector);
  SetCanvasCursorVisible(window_->Selector, show);
  return previous;
}

std::unique_ptr<GlLimits> ProbeGlLimits(const std::shared_ptr<GlVideo>& video) {
  if (!video) return nullptr;
  // A throwaway canvas of its own, so the page's canvas keeps its context.
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE previous = emscripten_webgl_get_current_context();
  EM_ASM({
    if (!document.getElementById("ferrolith-probe")) {
      const probe = document.createElement("canvas");
      probe.id = "ferrolith-probe";
      probe.width = probe.height = 1;
      probe.style.display = "none";
      document.body.appendChild(probe);
    }
  });
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE probe = emscripten_webgl_create_context("#ferrolith-probe", &attributes);
  std::unique_ptr<GlLimits> limits;
  if (probe > 0 && emscripten_webgl_make_context_current(probe) == EMSCRIPTEN_RESULT_SUCCESS)
    limits = std::make_unique<GlLimits>(ReadLimits());
  if (probe > 0) emscripten_webgl_destroy_context(probe);
  EM_ASM({
    const probe = document.getElementById("ferrolith-probe");
    if (probe) probe.remove();
  });
  if (previous) emscripten_webgl_make_context_current(previous);
  return limits;
}

// The screen's own size and the common sizes that fit on it.
std::vector<D3DDISPLAYMODE> TrueColourDisplayModes() {
  const D3DDISPLAYMODE screen = ScreenMode();
  std::vector<D3DDISPLAYMODE> modes{screen};
  for (const auto& size : CommonSizes)
    if (size[0] <= screen.Width && size[1] <= screen.Height)
      modes.push_back({size[0], size[1], screen.RefreshRate, D3DFMT_X8R8G8B8});
  return modes;
}

bool DesktopDisplayMode(D3DDISPLAYMODE& mode) {
  mode = ScreenMode();
  return true;
}

// The page's full-screen button stretches the canvas; the screen keeps its mode.
void SwitchToPresentedMode(HWND, const D3DPRESENT_PARAMETERS&) {}
