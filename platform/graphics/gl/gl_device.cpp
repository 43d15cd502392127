// gl_device.cpp: the GL device's creation, frame calls, render targets and
// resource creation. The draw path is in gl_draw.cpp.
#include "gl_device.h"

#include <algorithm>
#include <cstdio>

#include "d3dx_math.h"
#include "gl_formats.h"
#include "gl_program_list.h"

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

HRESULT CreateGlDevice(std::shared_ptr<GlContext> context, D3DPRESENT_PARAMETERS* params,
                       std::shared_ptr<IDirect3DDevice9>& device) {
  device.reset();
  if (!params) return D3DERR_INVALIDCALL;
  auto created = std::make_shared<GlDevice>(std::move(context));
  const HRESULT result = created->ApplyPresentParameters(params);
  if (FAILED(result)) return result;
  device = std::move(created);
  return D3D_OK;
}

GlDevice::GlDevice(std::shared_ptr<GlContext> context) : context_(std::move(context)) {
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
#ifndef FERROLITH_GL_ES  // ES: flat shading takes the last vertex; sprite sizes and origins are the program's
  // Flat shading takes the first vertex's colour, as Direct3D does.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Targets are stored top row first, so the sprite's top is GL's lower side.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
#endif
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glActiveTexture(GL_TEXTURE0);
  stream_ = std::make_unique<GlStreamBuffer>();

  // A stage without a texture reads opaque white.
  GlTexture::Create(context_, 1, 1, 1, 0, D3DFMT_A8R8G8B8, whiteTexture_);
  D3DLOCKED_RECT locked;
  if (whiteTexture_ && SUCCEEDED(whiteTexture_->LockRect(0, &locked, nullptr, 0))) {
    *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFFFFFF;
    whiteTexture_->UnlockRect(0);
  }
}

GlDevice::~GlDevice() {
  glDeleteSync(lastFrameDone_);
  ReleaseBackBuffer();
  glDeleteVertexArrays(1, &vertexArray_);
}

void GlDevice::ReleaseBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &backFramebuffer_);
  glDeleteRenderbuffers(1, &backColour_);
  glDeleteRenderbuffers(1, &depthBuffer_);
  backFramebuffer_ = backColour_ = depthBuffer_ = 0;
  depthAttachment_ = GL_NONE;
  logicalStencil_ = false;
  depthWidth_ = depthHeight_ = 0;
  targetBound_ = false;
}

HRESULT GlDevice::ApplyPresentParameters(D3DPRESENT_PARAMETERS* params) {
  const GlDepthFormat* depth = nullptr;
  if (params->EnableAutoDepthStencil) {
    depth = FindDepthFormat(params->AutoDepthStencilFormat);
    if (!depth) return D3DERR_NOTAVAILABLE;
  }
  if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0) {
    int width = 0, height = 0;
    context_->DrawableSize(width, height);
    if (params->BackBufferWidth == 0) params->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
    if (params->BackBufferHeight == 0) params->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
  }
  if (params->BackBufferFormat == D3DFMT_UNKNOWN) params->BackBufferFormat = D3DFMT_X8R8G8B8;
  const GLsizei width = static_cast<GLsizei>(params->BackBufferWidth);
  const GLsizei height = static_cast<GLsizei>(params->BackBufferHeight);
  if (width > context_->Limits().MaxTextureSize || height > context_->Limits().MaxTextureSize)
    return D3DERR_INVALIDCALL;

  ReleaseBackBuffer();
  windowCanHoldBackBuffer_ = WindowCanHold(context_->WindowFormat(), params->BackBufferFormat, depth);
  // Depth moves between the window and the renderbuffer by blits, which
  // want the window's exact format on both sides.
  const GlDepthFormat* store = depth && windowCanHoldBackBuffer_ ? FindDepthFormat(D3DFMT_D24S8) : depth;
  glGenFramebuffers(1, &backFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
  glGenRenderbuffers(1, &backColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, backColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, BackBufferStore(params->BackBufferFormat), width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColour_);
  if (depth) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, store->InternalFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, store->Attachment, GL_RENDERBUFFER, depthBuffer_);
    depthAttachment_ = store->Attachment;
    logicalStencil_ = depth->Attachment == GL_DEPTH_STENCIL_ATTACHMENT;
    depthWidth_ = params->BackBufferWidth;
    depthHeight_ = params->BackBufferHeight;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    ReleaseBackBuffer();
    return D3DERR_OUTOFVIDEOMEMORY;
  }

  // Vertical sync follows the presentation interval; a driver that cannot
  // change it keeps its own.
  context_->SetSwapInterval(params->PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

  params_ = *params;
  D3DSURFACE_DESC desc{};
  desc.Format = params->BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = params->BackBufferWidth;
  desc.Height = params->BackBufferHeight;
  backBufferSurface_ = std::make_shared<GlSurface>(nullptr, desc);
  target_ = backBufferSurface_;

  State_.SetDefaults(params->EnableAutoDepthStencil != FALSE);
  inScene_ = false;
  pendingDepthClear_ = {};
  depthHome_ = DepthStore::Shared;
  windowNeedsClear_ = true;
  presented_ = false;
  targetWidth_ = targetHeight_ = 0;
  ChooseBackBufferHome();
  stateCache_.Forget();
  boundVertices_ = {};
  boundTexture_.reset();
  currentProgram_ = 0;
  StampAll();
  return D3D_OK;
}

void GlDevice::StampAll() {
  for (size_t g = 0; g < UniformGroupCount; ++g) Stamp(static_cast<UniformGroup>(g));
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  return ApplyPresentParameters(params);
}

HRESULT GlDevice::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

void GlDevice::ChooseBackBufferHome() {
  int width = 0, height = 0;
  context_->DrawableSize(width, height);
  windowIsBackBuffer_ = windowCanHoldBackBuffer_ && static_cast<UINT>(width) == params_.BackBufferWidth &&
                        static_cast<UINT>(height) == params_.BackBufferHeight;
  targetBound_ = false;
}

HRESULT GlDevice::Present() {
  if (DiscardDraws_) return D3D_OK;
  if (windowIsBackBuffer_) {
    // A frame that never drew into the back buffer shows black rather than
    // whatever the swap left behind.
    if (windowNeedsClear_) ClearWindow();
    // The window's depth planes do not outlive the swap; Direct3D's depth
    // buffer does.
    if (depthHome_ == DepthStore::Window && !ReplacesDepthBuffer(pendingDepthClear_.Mask))
      CopyDepth(DepthStore::Window, DepthStore::Shared);
    depthHome_ = DepthStore::Shared;
  } else {
    int width = 0, height = 0;
    context_->DrawableSize(width, height);
    const GLint w = static_cast<GLint>(params_.BackBufferWidth), h = static_cast<GLint>(params_.BackBufferHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The blit's colour writes obey the colour mask.
    stateCache_.ApplyForClear();
    glBlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
  }
  context_->Swap();
  WaitForFrameBefore();
  presented_ = true;
  windowNeedsClear_ = true;
  ChooseBackBufferHome();
  return D3D_OK;
}

// A swap into the window does not wait for the frame to be rasterised, so a
// fast caller would queue frame after frame until the driver stalls it for
// many at once. Like a display driver, let one frame be queued behind the one
// being drawn, no more.
void GlDevice::WaitForFrameBefore() {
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

bool GlDevice::TargetHasDepth() const {
  return depthBuffer_ && targetWidth_ <= depthWidth_ && targetHeight_ <= depthHeight_;
}

GlDevice::DepthStore GlDevice::TargetDepthStore() const {
  return !target_->Texture() && windowIsBackBuffer_ ? DepthStore::Window : DepthStore::Shared;
}

bool GlDevice::ReplacesDepthBuffer(GLbitfield mask) const {
  return (mask & GL_DEPTH_BUFFER_BIT) && (!logicalStencil_ || (mask & GL_STENCIL_BUFFER_BIT));
}

void GlDevice::CopyDepth(DepthStore from, DepthStore to) {
  const GLint w = static_cast<GLint>(depthWidth_), h = static_cast<GLint>(depthHeight_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, StoreFramebuffer(from));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, StoreFramebuffer(to));
  stateCache_.ApplyForClear();
  // The window stores its bottom row first, the renderbuffer its top row.
  glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
  targetBound_ = false;
}

void GlDevice::UseClipOrigin(GLenum origin) {
  if (origin == clipOrigin_) return;
#ifndef FERROLITH_GL_ES  // without clip control the window never holds the back buffer
  glClipControl(origin, GL_NEGATIVE_ONE_TO_ONE);
  // Point sprites take their origin in window coordinates, which the clip
  // origin does not turn: their top must follow the picture's.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, origin);
#endif
  clipOrigin_ = origin;
}

void GlDevice::BindTarget() {
  if (targetBound_) return;
  const D3DSURFACE_DESC& desc = target_->Desc();
  const bool toWindow = TargetDepthStore() == DepthStore::Window;
  if (target_->Texture()) {
    // The shared depth renderbuffer serves every target it is large enough for.
    const bool depthFits = depthBuffer_ && desc.Width <= depthWidth_ && desc.Height <= depthHeight_;
    target_->Texture()->Framebuffer(depthFits ? depthBuffer_ : 0, depthAttachment_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, toWindow ? 0 : backFramebuffer_);
  }
  // Targets of our own store their top row first, as GL's lower side; the
  // window shows its lower side at the bottom, so the picture is turned
  // there. Drawing into a target of our own never needs the clip control.
  UseClipOrigin(toWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT);
  if (desc.Width != targetWidth_ || desc.Height != targetHeight_) {
    targetWidth_ = desc.Width;
    targetHeight_ = desc.Height;
    glViewport(0, 0, static_cast<GLsizei>(targetWidth_), static_cast<GLsizei>(targetHeight_));
    Stamp(UniformGroup::Target);
  }
  targetBound_ = true;
  if (!toWindow) return;
  presented_ = false;
  if (windowNeedsClear_) ClearWindow();
}

void GlDevice::ClearWindow() {
  // The swap left the window undefined; black is what a letterboxed frame
  // shows wherever it draws nothing (the bars above all).
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  stateCache_.ApplyForClear();
  glClear(GL_COLOR_BUFFER_BIT);
  windowNeedsClear_ = false;
}

void GlDevice::DeferDepthClear(DWORD flags, float z, DWORD stencil) {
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

void GlDevice::PrepareDepth() {
  const DepthStore here = TargetDepthStore();
  if (here != depthHome_) {
    if (!ReplacesDepthBuffer(pendingDepthClear_.Mask)) {
      CopyDepth(depthHome_, here);
      BindTarget();
    }
    depthHome_ = here;
  }
  if (!pendingDepthClear_.Mask) return;
  ClearDepth(pendingDepthClear_.Depth);
  glClearStencil(pendingDepthClear_.Stencil);
  stateCache_.ApplyForClear();
  glClear(pendingDepthClear_.Mask);
  pendingDepthClear_ = {};
}

HRESULT GlDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if (flags == 0 || (flags & ~known) || (count && !rects)) return D3DERR_INVALIDCALL;
  BindTarget();
  const GLbitfield depthMask = ((flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0) |
                               ((flags & D3DCLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0);
  if (depthMask && !TargetHasDepth()) return D3DERR_INVALIDCALL;
  if (DiscardDraws_) {
    // A whole depth clear still counts, deferred as it costs nothing until
    // a draw needs depth: a draw made while the rest are discarded then
    // meets the depth buffer a drawn frame would give it.
    if (depthMask && count == 0) DeferDepthClear(flags, z, stencil);
    return D3D_OK;
  }
  if (count == 0 && !(flags & D3DCLEAR_TARGET)) {
    DeferDepthClear(flags, z, stencil);
    return D3D_OK;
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
  if (!mask) return D3D_OK;
  stateCache_.ApplyForClear();
  if (count == 0) {
    glClear(mask);
    return D3D_OK;
  }
  // Direct3D's rectangles count rows from the top: so does a target of our
  // own, the window from the bottom.
  const bool fromBottom = TargetDepthStore() == DepthStore::Window;
  glEnable(GL_SCISSOR_TEST);
  for (DWORD i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int32_t right = std::min(r.right, static_cast<int32_t>(targetWidth_));
    const int32_t bottom = std::min(r.bottom, static_cast<int32_t>(targetHeight_));
    if (right <= left || bottom <= top) continue;
    glScissor(left, fromBottom ? static_cast<int32_t>(targetHeight_) - bottom : top, right - left, bottom - top);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = BackendCaps(context_->Limits());
  return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  const HRESULT result = D3D9DeviceBase::SetTransform(state, matrix);
  if (FAILED(result)) return result;
  if (state == D3DTS_TEXTURE0) {
    Stamp(UniformGroup::TextureMatrix);
  } else if (state == D3DTS_WORLD || state == D3DTS_VIEW || state == D3DTS_PROJECTION) {
    Stamp(UniformGroup::Transforms);
    if (state == D3DTS_VIEW) Stamp(UniformGroup::Lighting);  // lights live in camera space
  }
  return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  const HRESULT result = D3D9DeviceBase::SetLight(index, light);
  if (SUCCEEDED(result)) Stamp(UniformGroup::Lighting);
  return result;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
  const HRESULT result = D3D9DeviceBase::LightEnable(index, enable);
  if (SUCCEEDED(result)) Stamp(UniformGroup::Lighting);
  return result;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
  const HRESULT result = D3D9DeviceBase::SetMaterial(material);
  if (SUCCEEDED(result)) Stamp(UniformGroup::Lighting);
  return result;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const HRESULT result = D3D9DeviceBase::SetRenderState(state, value);
  const UniformGroup group = UniformGroupOfRenderState(state);
  if (SUCCEEDED(result) && group != UniformGroup::Count) Stamp(group);
  return result;
}

HRESULT GlDevice::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  const HRESULT result = D3D9DeviceBase::SetPixelShaderConstantF(startRegister, data, vector4fCount);
  if (SUCCEEDED(result)) Stamp(UniformGroup::Constants);
  return result;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL,
                                     std::shared_ptr<IDirect3DVertexBuffer9>& buffer) {
  std::shared_ptr<GlVertexBuffer> created;
  const HRESULT result = GlVertexBuffer::Create(context_, length, usage, created);
  buffer = created;
  return result;
}

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                std::shared_ptr<IDirect3DTexture9>& texture) {
  texture.reset();
  // Render targets live in the default pool only, as on Direct3D.
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  std::shared_ptr<GlTexture> created;
  const HRESULT result = GlTexture::Create(context_, width, height, levels, usage, format, created);
  texture = created;
  return result;
}

HRESULT GlDevice::GetRenderTarget(DWORD index, std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  if (index != 0) return D3DERR_NOTFOUND;
  surface = target_;
  return D3D_OK;
}

HRESULT GlDevice::SetRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) {
  auto glSurface = std::dynamic_pointer_cast<GlSurface>(surface);
  if (index != 0 || !glSurface) return D3DERR_INVALIDCALL;
  // The back buffer of an earlier Reset, or a texture that is no target.
  const bool isBackBuffer = !glSurface->Texture();
  if (isBackBuffer ? glSurface != backBufferSurface_ : !glSurface->Texture()->IsRenderTarget())
    return D3DERR_INVALIDCALL;
  if (glSurface != target_) {
    target_ = std::move(glSurface);
    targetBound_ = false;
  }
  return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
  surface = backBufferSurface_;
  return D3D_OK;
}

HRESULT GlDevice::CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) {
  std::shared_ptr<GlPixelShader> created;
  std::string log;
  const HRESULT result = GlPixelShader::Create(code, created, log);
  if (FAILED(result))
    std::fprintf(stderr, "ferrolith: pixel shader '%s' does not compile:\n%s\n", code.EntryPoint.c_str(), log.c_str());
  if (created) {
    std::erase_if(pixelShaders_, [](const std::weak_ptr<GlPixelShader>& made) { return made.expired(); });
    pixelShaders_.push_back(created);
  }
  shader = created;
  return result;
}

HRESULT GlDevice::BuildPrograms(std::span<const BYTE> list) {
  for (ProgramListEntry& entry : ReadProgramList(list)) {
    std::shared_ptr<GlPixelShader> shader;
    if (!entry.PixelShaderEntry.empty()) {
      // The newest shader of that name: a show makes each one once.
      for (auto it = pixelShaders_.rbegin(); it != pixelShaders_.rend() && !shader; ++it)
        if (auto live = it->lock(); live && live->Code().EntryPoint == entry.PixelShaderEntry) shader = live;
      if (!shader) continue;
      entry.Key.PixelShaderId = shader->Id();
    }
    programs_.Find(entry.Key, shader.get());
  }
  return D3D_OK;
}

BOOL GlDevice::ShowCursor(BOOL show) {
  return context_->ShowCursor(show != FALSE) ? TRUE : FALSE;
}

HRESULT GlDevice::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) {
  const UINT w = params_.BackBufferWidth, h = params_.BackBufferHeight;
  pixels.assign(size_t{w} * h, 0);
  if (windowIsBackBuffer_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // After a swap the finished frame is the front buffer.
    glReadBuffer(presented_ ? GL_FRONT : static_cast<GLenum>(context_->WindowFormat().DrawBuffer));
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
  }
  ReadPixelsAsArgb(static_cast<GLsizei>(w), static_cast<GLsizei>(h), pixels.data());
  // A store of our own is top row first already; the window bottom row first.
  if (windowIsBackBuffer_)
    for (UINT top = 0, bottom = h; top + 1 < bottom; ++top, --bottom)
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top * w),
                       pixels.begin() + static_cast<ptrdiff_t>((top + 1) * w),
                       pixels.begin() + static_cast<ptrdiff_t>((bottom - 1) * w));
  targetBound_ = false;
  if (width) *width = w;
  if (height) *height = h;
  return D3D_OK;
}
