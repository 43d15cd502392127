// gl_device.cpp: the GL device's creation, frame calls, render targets and
// resource creation, its tools. The draw path is in gl_draw.cpp, drawing the
// listed programs' setups in gl_warm_up.cpp.
#include "gl_device.h"

#include <algorithm>
#include <cstdio>

#include "gl_formats.h"
#include "gl_program_list.h"
#include "gl_warm_up.h"

// Clears `device` before anything can fail, so on an error the caller holds no device. The
// GlDevice constructor issues GL calls, so the context must already be current here.
// ApplyPresentParameters then makes the targets, and `device` is set only once that has succeeded.
// The caller's `params` are edited in place.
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

// The base class is initialised before `context_`, so `context` is still filled when BackendCaps
// reads its limits. From then on it is moved from, which is why the members after it take
// `context_`, and why `context_` has to stay declared ahead of them.
GlDevice::GlDevice(std::shared_ptr<GlContext> context)
    : D3D9DeviceBase(BackendCaps(context->Limits())),
      context_(std::move(context)), targets_(context_), fragments_(context_), programs_(context_) {
  // A core context draws nothing without a vertex array bound. This one serves the device for its
  // whole life.
  glGenVertexArrays(1, &vertexArray_);
  Cache().BindVertexArray(vertexArray_);
#ifndef FERROLITH_GL_ES  // ES: flat shading takes the last vertex; sprite sizes and origins are the program's
  // Flat shading takes the first vertex's colour, as Direct3D does.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Lets the vertex program set each point's size; without it GL would use the fixed glPointSize
  // value.
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Targets are stored top row first, so the sprite's top is GL's lower side.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
#endif
  // Rows are packed without padding. Under GL's default alignment of 4, a 3-texel row of 16-bit
  // texels (6 bytes) would be taken as 8 bytes, shifting each following row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  stream_ = std::make_unique<GlStreamBuffer>(context_);

  // A stage without a texture reads opaque white.
  GlTexture::Create(context_, 1, 1, 1, 0, D3DFMT_A8R8G8B8, whiteTexture_);
  D3DLOCKED_RECT locked;
  if (whiteTexture_ && SUCCEEDED(whiteTexture_->LockRect(0, &locked, nullptr, 0))) {
    *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFFFFFF;
    whiteTexture_->UnlockRect(0);
  }
}

// The body runs before the members are destroyed, so the context and its cache still exist for
// this call.
GlDevice::~GlDevice() { Cache().DeleteVertexArray(vertexArray_); }

// Shared by creation and Reset. The depth format and size are checked before Allocate, so a
// refused request leaves the present targets and device state alone, though `params` may already
// have its zero sizes and unknown format filled in. `depth` stays null when no automatic depth
// buffer is asked for.
HRESULT GlDevice::ApplyPresentParameters(D3DPRESENT_PARAMETERS* params) {
  const GlDepthFormat* depth = nullptr;
  if (params->EnableAutoDepthStencil) {
    depth = FindDepthFormat(params->AutoDepthStencilFormat);
    if (!depth) return D3DERR_NOTAVAILABLE;
  }
  // Each side is filled in separately: 0 x 480 on an 800 x 600 drawable becomes 800 x 480. A
  // drawable side of 0 counts as 1, so the back buffer is never empty.
  if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0) {
    int width = 0, height = 0;
    context_->DrawableSize(width, height);
    if (params->BackBufferWidth == 0) params->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
    if (params->BackBufferHeight == 0) params->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
  }
  if (params->BackBufferFormat == D3DFMT_UNKNOWN) params->BackBufferFormat = D3DFMT_X8R8G8B8;
  const auto largest = static_cast<UINT>(context_->Limits().MaxTextureSize);
  if (params->BackBufferWidth > largest || params->BackBufferHeight > largest) return D3DERR_INVALIDCALL;

  const HRESULT allocated = targets_.Allocate(*params, depth);
  if (FAILED(allocated)) return allocated;

  D3DSURFACE_DESC desc{};
  desc.Format = params->BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = params->BackBufferWidth;
  desc.Height = params->BackBufferHeight;
  StartFresh(*params, std::make_shared<GlSurface>(nullptr, desc));
  // No target is 0 x 0, so the next BindTarget must set the viewport and stamp the Target group,
  // even if the size is the same as before.
  targetWidth_ = targetHeight_ = 0;
  // A device that starts over trusts nothing GL was left with.
  Cache().Forget();
  // Forget drops what the cache knew of the bindings, so the vertex array has to be bound anew
  // after it.
  Cache().BindVertexArray(vertexArray_);
  stageTexture_.reset();
  StampAll();
  return D3D_OK;
}

// Each group gets a new, higher number from `versionClock_`: with the clock at 10, the first group
// gets 11 and the next 12. The clock is not set back on Reset, so an old version can't be mistaken
// for a current one.
void GlDevice::StampAll() {
  for (size_t g = 0; g < UniformGroupCount; ++g) Stamp(static_cast<UniformGroup>(g));
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  return ApplyPresentParameters(params);
}

HRESULT GlDevice::PerformPresent(HRESULT, bool lastPictureAgain) {
  fragments_.EndFrame();  // presenting writes no fragment
  if (lastPictureAgain)
    targets_.KeepLastPicture();
  else
    targets_.Present();
  fragments_.ReadFramesBefore();
  return D3D_OK;
}

// The target is bound on each call, since two targets of one size are still different surfaces.
// The viewport belongs to the context, not to the framebuffer, so it must follow a change of size:
// going from 800 x 600 to a 256 x 256 texture sets it, going on to another 256 x 256 texture does
// not.
void GlDevice::BindTarget() {
  const std::shared_ptr<GlSurface> target = Target();
  targets_.Bind(target);
  const D3DSURFACE_DESC& desc = target->Desc();
  if (desc.Width == targetWidth_ && desc.Height == targetHeight_) return;
  targetWidth_ = desc.Width;
  targetHeight_ = desc.Height;
  glViewport(0, 0, static_cast<GLsizei>(targetWidth_), static_cast<GLsizei>(targetHeight_));
  Stamp(UniformGroup::Target);
}

// A call that failed its checks returns before GL is touched. The target is bound first because a
// GL clear acts on the bound framebuffer.
HRESULT GlDevice::PerformClear(HRESULT checked, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
  if (FAILED(checked)) return checked;
  BindTarget();
  targets_.Clear(count, rects, flags, color, z, stencil);
  return D3D_OK;
}

void GlDevice::KeepUnseenClear(DWORD count, DWORD flags, float z, DWORD stencil) {
  // A whole depth clear costs nothing until a draw needs depth.
  if (count == 0) targets_.DeferDepthClear(flags, z, stencil);
}

// The base class stores the matrix; stamping follows only if it accepted it. A new view matrix
// stamps two groups, a world or projection matrix one, and other transforms none.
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

// `Count` is no real group: it marks a state that no uniform depends on, so nothing is stamped for
// it.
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

// On failure `created` is empty, so the caller's pointer is cleared as well. The vertex format and
// pool are not used.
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

// The cast gives null for a surface of another class, and a surface without a texture is no level;
// both answer false.
bool GlDevice::IsRenderTargetLevel(const IDirect3DSurface9& surface) const {
  const auto* level = dynamic_cast<const GlSurface*>(&surface);
  return level && level->Texture() && level->Texture()->IsRenderTarget();
}

HRESULT GlDevice::CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) {
  std::shared_ptr<GlPixelShader> created;
  std::string log;
  const HRESULT result = GlPixelShader::Create(code, created, log);
  if (FAILED(result))
    std::fprintf(stderr, "ferrolith: pixel shader '%s' does not compile:\n%s\n", code.EntryPoint.c_str(), log.c_str());
  if (created) {
    // The list holds weak pointers, so it keeps no shader alive. Dropping the expired ones at each
    // creation stops it growing, and the rest stay in order of creation, which BuildPrograms
    // relies on to find the newest.
    std::erase_if(pixelShaders_, [](const std::weak_ptr<GlPixelShader>& made) { return made.expired(); });
    pixelShaders_.push_back(created);
  }
  shader = created;
  return result;
}

BOOL GlDevice::ShowCursor(BOOL show) {
  return context_->ShowCursor(show != FALSE) ? TRUE : FALSE;
}

HRESULT GlDevice::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) {
  targets_.ReadBack(pixels);
  if (width) *width = PresentParameters().BackBufferWidth;
  if (height) *height = PresentParameters().BackBufferHeight;
  return D3D_OK;
}

DeviceStatistics GlDevice::TakeStatistics() {
  const UINT64 written = fragments_.TakeWritten();
  return {written, fragments_.TakeShaded(), programs_.BuiltCount()};
}

// Looks up or builds the program of each listed key. If the list could not be read whole, the
// caller gets D3DERR_INVALIDCALL but `warmUp` is still set, with whatever was read.
HRESULT GlDevice::BuildPrograms(std::span<const BYTE> bytes, std::unique_ptr<IProgramWarmUp>& warmUp) {
  bool whole = false;
  ProgramList list = ReadProgramList(bytes, &whole);
  std::vector<WarmUpProgram> built;
  for (const ProgramListEntry& entry : list.Programs) {
    // Added before the shader is looked up, so a skipped entry still takes its place and `built`
    // lines up index by index with `list.Programs`.
    WarmUpProgram& program = built.emplace_back();
    std::shared_ptr<GlPixelShader> shader;
    if (!entry.PixelShaderEntry.empty()) {
      // The newest shader of that name: a show makes each one once.
      for (auto it = pixelShaders_.rbegin(); it != pixelShaders_.rend() && !shader; ++it)
        if (auto live = it->lock(); live && live->Code().EntryPoint == entry.PixelShaderEntry) shader = live;
      if (!shader) continue;
    }
    program.Key = entry.Key;
    // The id comes from the live shader found by name, not from the list; 0 stands for no pixel
    // shader.
    program.Key.PixelShaderId = shader ? shader->Id() : 0;
    // Must come before Find, so that the program is cached under the key as this driver draws it.
    program.Key = ForThisDriver(program.Key);
    program.Name = programs_.Find(program.Key, shader.get()).Name;
  }
  warmUp = std::make_unique<GlProgramWarmUp>(*this, std::move(built), std::move(list.Setups));
  return whole ? D3D_OK : D3DERR_INVALIDCALL;
}
