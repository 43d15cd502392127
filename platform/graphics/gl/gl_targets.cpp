// gl_targets.cpp: the back buffer's and the depth buffer's stores, binding
// targets, clears, present and read-back, and the stand-ins warming the
// driver up draws into.
#include "gl_targets.h"

#include <algorithm>

#include "d3dx_math.h"

namespace {

// A back buffer of its own is stored top row first, like every target;
// present stores it the other way up into the window.
constexpr GLenum BackBufferStore(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8; }

#ifdef FERROLITH_GL_ES
void ClearDepth(float depth) { glClearDepthf(depth); }
#else
void ClearDepth(float depth) { glClearDepth(depth); }
#endif

bool Is24BitDepth(const GlDepthFormat& depth) {
  return depth.InternalFormat == GL_DEPTH24_STENCIL8 || depth.InternalFormat == GL_DEPTH_COMPONENT24;
}

// The window holds the back buffer only where nothing can tell the
// difference: eight-bit colour planes whose alpha reads 1 as an alpha-less
// store's does, the same 24-bit depth steps, and stencil planes for depth
// to move between the window and the shared renderbuffer.
bool WindowCanHold(const GlWindowFormat& window, D3DFORMAT backBufferFormat, const GlDepthFormat* depth) {
  if (!window.ClipControl || BackBufferStore(backBufferFormat) != GL_RGB8) return false;
  if (window.Red != 8 || window.Green != 8 || window.Blue != 8 || window.Alpha != 0) return false;
  return !depth || (Is24BitDepth(*depth) && window.Depth == 24 && window.Stencil == 8);
}

}  // namespace

GlTargets::~GlTargets() {
  glDeleteSync(lastFrameDone_);
  Release();
}

void GlTargets::Release() {
  ReleaseStandIns();
  if (backFramebuffer_) Cache().DeleteFramebuffer(backFramebuffer_);
  if (backColour_) Cache().DeleteRenderbuffer(backColour_);
  if (depthBuffer_) Cache().DeleteRenderbuffer(depthBuffer_);
  backFramebuffer_ = backColour_ = depthBuffer_ = 0;
  depthStore_ = depthAttachment_ = GL_NONE;
  logicalStencil_ = false;
  depthWidth_ = depthHeight_ = 0;
  bound_.reset();
}

HRESULT GlTargets::Allocate(const D3DPRESENT_PARAMETERS& params, const GlDepthFormat* depth) {
  const GLsizei width = static_cast<GLsizei>(params.BackBufferWidth);
  const GLsizei height = static_cast<GLsizei>(params.BackBufferHeight);
  Release();
  windowCanHoldBackBuffer_ = WindowCanHold(context_->WindowFormat(), params.BackBufferFormat, depth);
  // Depth moves between the window and the renderbuffer by blits, which
  // want the window's exact format on both sides.
  const GlDepthFormat* store = depth && windowCanHoldBackBuffer_ ? FindDepthFormat(D3DFMT_D24S8) : depth;
  MakeBackStore(params.BackBufferFormat, width, height, backFramebuffer_, backColour_);
  if (depth) {
    depthBuffer_ = MakeRenderbuffer(store->InternalFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, store->Attachment, GL_RENDERBUFFER, depthBuffer_);
    depthStore_ = store->InternalFormat;
    depthAttachment_ = store->Attachment;
    logicalStencil_ = depth->Attachment == GL_DEPTH_STENCIL_ATTACHMENT;
    depthWidth_ = params.BackBufferWidth;
    depthHeight_ = params.BackBufferHeight;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }

  // Vertical sync follows the presentation interval; a driver that cannot
  // change it keeps its own.
  context_->SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

  width_ = params.BackBufferWidth;
  height_ = params.BackBufferHeight;
  backBufferFormat_ = params.BackBufferFormat;
  pendingDepthClear_ = {};
  depthHome_ = DepthStore::Shared;
  windowNeedsClear_ = true;
  presented_ = false;
  ChooseBackBufferHome();
  return D3D_OK;
}

void GlTargets::ChooseBackBufferHome() {
  int width = 0, height = 0;
  context_->DrawableSize(width, height);
  windowIsBackBuffer_ = windowCanHoldBackBuffer_ && static_cast<UINT>(width) == width_ &&
                        static_cast<UINT>(height) == height_;
}

bool GlTargets::HasDepthFor(const D3DSURFACE_DESC& target) const {
  return depthBuffer_ && target.Width <= depthWidth_ && target.Height <= depthHeight_;
}

GlTargets::DepthStore GlTargets::BoundDepthStore() const {
  return !bound_->Texture() && windowIsBackBuffer_ ? DepthStore::Window : DepthStore::Shared;
}

bool GlTargets::ReplacesDepthBuffer(GLbitfield mask) const {
  return (mask & GL_DEPTH_BUFFER_BIT) && (!logicalStencil_ || (mask & GL_STENCIL_BUFFER_BIT));
}

void GlTargets::Bind(const std::shared_ptr<GlSurface>& target) {
  bound_ = target;
  const bool toWindow = BoundDepthStore() == DepthStore::Window;
  if (const auto& texture = target->Texture()) {
    // The shared depth renderbuffer serves every target it is large enough for.
    texture->BindFramebuffer(HasDepthFor(target->Desc()) ? depthBuffer_ : 0, depthAttachment_);
  } else {
    Cache().BindFramebuffer(toWindow ? 0 : backFramebuffer_);
  }
  // Targets of our own store their top row first, as GL's lower side; the
  // window shows its lower side at the bottom, so the picture is turned
  // there. Drawing into a target of our own never needs the clip control.
  UseClipOrigin(toWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT);
  if (!toWindow) return;
  presented_ = false;
  if (windowNeedsClear_) ClearWindow();
}

void GlTargets::UseClipOrigin(GLenum origin) {
  if (origin == clipOrigin_) return;
#ifndef FERROLITH_GL_ES  // without clip control the window never holds the back buffer
  glClipControl(origin, GL_NEGATIVE_ONE_TO_ONE);
  // Point sprites take their origin in window coordinates, which the clip
  // origin does not turn: their top must follow the picture's.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, origin);
#endif
  clipOrigin_ = origin;
}

void GlTargets::ClearWindow() {
  // The swap left the window undefined; black is what a letterboxed frame
  // shows wherever it draws nothing (the bars above all).
  Cache().BindFramebuffer(0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  Cache().ApplyForClear();
  glClear(GL_COLOR_BUFFER_BIT);
  windowNeedsClear_ = false;
}

void GlTargets::CopyDepth(DepthStore from, DepthStore to) {
  const GLint w = static_cast<GLint>(depthWidth_), h = static_cast<GLint>(depthHeight_);
  Cache().BindReadFramebuffer(StoreFramebuffer(from));
  Cache().BindDrawFramebuffer(StoreFramebuffer(to));
  Cache().ApplyForClear();
  // The window stores its bottom row first, the renderbuffer its top row.
  glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
}

void GlTargets::DeferDepthClear(DWORD flags, float z, DWORD stencil) {
  DepthClear& pending = pendingDepthClear_;
  if (flags & D3DCLEAR_ZBUFFER) {
    pending.Depth = std::clamp(z, 0.0f, 1.0f);
    pending.Mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_STENCIL) {
    pending.Stencil = static_cast<GLint>(stencil);
    pending.Mask |= GL_STENCIL_BUFFER_BIT;
  }
}

void GlTargets::PrepareDepth() {
  const DepthStore here = BoundDepthStore();
  if (here != depthHome_) {
    if (!ReplacesDepthBuffer(pendingDepthClear_.Mask)) {
      CopyDepth(depthHome_, here);
      Bind(bound_);
    }
    depthHome_ = here;
  }
  if (!pendingDepthClear_.Mask) return;
  ClearDepth(pendingDepthClear_.Depth);
  glClearStencil(pendingDepthClear_.Stencil);
  Cache().ApplyForClear();
  glClear(pendingDepthClear_.Mask);
  pendingDepthClear_ = {};
}

void GlTargets::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  const GLbitfield depthMask = ((flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0) |
                               ((flags & D3DCLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0);
  if (count == 0 && !(flags & D3DCLEAR_TARGET)) {
    DeferDepthClear(flags, z, stencil);
    return;
  }
  GLbitfield mask = depthMask;
  if (depthMask && count == 0 && ReplacesDepthBuffer(depthMask | pendingDepthClear_.Mask)) {
    // Nothing of the old depth content survives, so none is moved here
    // first: the clear joins the deferred one that PrepareDepth does.
    DeferDepthClear(flags, z, stencil);
    mask = 0;
  }
  if (depthMask) PrepareDepth();
  if (flags & D3DCLEAR_TARGET) {
    const D3DXCOLOR c(color);
    glClearColor(c.r, c.g, c.b, c.a);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) ClearDepth(std::clamp(z, 0.0f, 1.0f));
  if (mask & GL_STENCIL_BUFFER_BIT) glClearStencil(static_cast<GLint>(stencil));
  if (!mask) return;
  Cache().ApplyForClear();
  if (count == 0) {
    glClear(mask);
    return;
  }
  const D3DSURFACE_DESC& target = bound_->Desc();
  const auto targetWidth = static_cast<int32_t>(target.Width), targetHeight = static_cast<int32_t>(target.Height);
  for (DWORD i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    const RECT inside{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, targetWidth),
                      std::min(r.bottom, targetHeight)};
    if (inside.right <= inside.left || inside.bottom <= inside.top) continue;
    Scissor(inside);
    glClear(mask);
  }
}

void GlTargets::Scissor(const std::optional<RECT>& rect) {
  if (!rect) {
    Cache().Scissor(std::nullopt);
    return;
  }
  // Direct3D's rectangles count rows from the top: so does a target of our
  // own, the window from the bottom.
  const auto targetHeight = static_cast<GLint>(bound_->Desc().Height);
  const bool fromBottom = BoundDepthStore() == DepthStore::Window;
  Cache().Scissor(GlScissorBox{rect->left, fromBottom ? targetHeight - rect->bottom : rect->top,
                               rect->right - rect->left, rect->bottom - rect->top});
}

void GlTargets::Present() {
  if (windowIsBackBuffer_) {
    // A frame that never drew into the window (before the first swap, see
    // KeepLastPicture) shows black rather than whatever the window held.
    if (windowNeedsClear_) ClearWindow();
    // The window's depth planes do not outlive the swap; Direct3D's depth
    // buffer does.
    if (depthHome_ == DepthStore::Window && !ReplacesDepthBuffer(pendingDepthClear_.Mask))
      CopyDepth(DepthStore::Window, DepthStore::Shared);
    depthHome_ = DepthStore::Shared;
  } else {
    int width = 0, height = 0;
    context_->DrawableSize(width, height);
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    Cache().BindReadFramebuffer(backFramebuffer_);
    Cache().BindDrawFramebuffer(0);
    // The blit's colour writes obey the colour mask.
    Cache().ApplyForClear();
    glBlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
  }
  context_->Swap();
  WaitForFrameBefore();
  presented_ = true;
  windowNeedsClear_ = true;
  ChooseBackBufferHome();
}

void GlTargets::KeepLastPicture() {
  // Without a swap the window's front buffer, and a back buffer of our own,
  // still hold the frame presented last. Before the first swap there is no
  // such frame: the ordinary present shows black.
  if (!presented_) Present();
}

// A swap into the window does not wait for the frame to be rasterised, so a
// fast caller would queue frame after frame until the driver stalls it for
// many at once. Like a display driver, let one frame be queued behind the one
// being drawn, no more.
void GlTargets::WaitForFrameBefore() {
  // A browser shows the canvas when the page's callback returns and paces
  // the callbacks itself; WebGL cannot wait on a fence.
  if constexpr (GlEs) return;
  if (lastFrameDone_) {
    constexpr GLuint64 Forever = ~GLuint64{0};
    glClientWaitSync(lastFrameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, Forever);
    glDeleteSync(lastFrameDone_);
  }
  lastFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlTargets::ReadBack(std::vector<D3DCOLOR>& pixels) {
  const UINT w = width_, h = height_;
  pixels.assign(size_t{w} * h, 0);
  if (windowIsBackBuffer_) {
    Cache().BindReadFramebuffer(0);
    // After a swap the finished frame is the front buffer.
    glReadBuffer(presented_ ? GL_FRONT : static_cast<GLenum>(context_->WindowFormat().DrawBuffer));
  } else {
    Cache().BindReadFramebuffer(backFramebuffer_);
  }
  ReadPixelsAsArgb(static_cast<GLsizei>(w), static_cast<GLsizei>(h), pixels.data());
  // A store of our own is top row first already; the window bottom row first.
  if (windowIsBackBuffer_)
    for (UINT top = 0, bottom = h; top + 1 < bottom; ++top, --bottom)
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top * w),
                       pixels.begin() + static_cast<ptrdiff_t>((top + 1) * w),
                       pixels.begin() + static_cast<ptrdiff_t>((bottom - 1) * w));
}

GLuint GlTargets::MakeRenderbuffer(GLenum internalFormat, GLsizei width, GLsizei height) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  Cache().BindRenderbuffer(name);
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  return name;
}

void GlTargets::MakeBackStore(D3DFORMAT format, GLsizei width, GLsizei height, GLuint& framebuffer, GLuint& colour) {
  glGenFramebuffers(1, &framebuffer);
  Cache().BindFramebuffer(framebuffer);
  colour = MakeRenderbuffer(BackBufferStore(format), width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
}

bool GlTargets::WindowContentIsThrownAway() const {
  const bool showsLastPicture = presented_ && context_->WindowFormat().DrawBuffer == GL_FRONT;
  return windowNeedsClear_ && depthHome_ != DepthStore::Window && !showsLastPicture;
}

bool GlTargets::BindStandIn(bool backBuffer, D3DFORMAT format, bool depth) {
  bound_.reset();
  standInHasDepth_ = false;
  if (backBuffer && windowIsBackBuffer_) {
    // The next Bind or Present clears what is drawn here.
    if (!WindowContentIsThrownAway()) return false;
    Cache().BindFramebuffer(0);
    UseClipOrigin(GL_UPPER_LEFT);
    standInHasDepth_ = depthBuffer_ != 0;
    return true;
  }
  // A back buffer of its own always has the depth buffer the device has.
  depth = depthBuffer_ && (depth || backBuffer);
  if (depth && !standInDepth_) standInDepth_ = MakeRenderbuffer(depthStore_, StandInSize, StandInSize);
  StandIn* standIn = StandInFor(backBuffer, backBuffer ? backBufferFormat_ : format);
  if (!standIn) return false;
  if (standIn->Texture)
    standIn->Texture->BindFramebuffer(depth ? standInDepth_ : 0, depthAttachment_);
  else
    Cache().BindFramebuffer(standIn->Framebuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  UseClipOrigin(GL_LOWER_LEFT);
  standInHasDepth_ = depth;
  return true;
}

GlTargets::StandIn* GlTargets::StandInFor(bool backBuffer, D3DFORMAT format) {
  for (StandIn& made : standIns_)
    if (made.BackBuffer == backBuffer && made.Format == format) return &made;
  StandIn made{backBuffer, format, nullptr, 0, 0};
  if (backBuffer) {
    MakeBackStore(format, StandInSize, StandInSize, made.Framebuffer, made.Colour);
    if (standInDepth_) glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment_, GL_RENDERBUFFER, standInDepth_);
  } else if (FAILED(GlTexture::Create(context_, StandInSize, StandInSize, 1, D3DUSAGE_RENDERTARGET, format,
                                      made.Texture))) {
    return nullptr;
  }
  standIns_.push_back(std::move(made));
  return &standIns_.back();
}

void GlTargets::ReleaseStandIns() {
  for (const StandIn& made : standIns_) {
    if (made.Framebuffer) Cache().DeleteFramebuffer(made.Framebuffer);
    if (made.Colour) Cache().DeleteRenderbuffer(made.Colour);
  }
  standIns_.clear();  // the textures delete their own
  if (standInDepth_) Cache().DeleteRenderbuffer(standInDepth_);
  standInDepth_ = 0;
  standInHasDepth_ = false;
}
