// gl_texture.cpp: texture creation, locking and upload, sampler parameters
// and render-target framebuffers.
#include "gl_texture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "d3d9_formats.h"
#include "gl_formats.h"

namespace {

// Creates textures in GL, lends their levels out for locking, and binds them for sampling or as
// render targets. Create allocates storage without contents; LockRect fills a temporary copy of a
// level, and UnlockRect passes it to Upload, which also records the alpha facts that IsOpaque and
// ShownTexels answer from. BindForDrawing fills levels nobody wrote and resends sampler states
// that changed. The Written flag of a level and unwrittenLevels_ tie these paths together. The
// texture calls act on whatever is bound, so each path binds through the context's state cache
// first.
UINT FullChainLength(UINT width, UINT height) { return std::bit_width(std::max(width, height)); }

GLenum AddressMode(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
#ifdef FERROLITH_GL_ES  // no border colour on ES: the edge texel stands in
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_EDGE;
#else
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
#endif
    // Wrap lands here, and so does any address value without a case of its own.
    default: return GL_REPEAT;
  }
}

// GL folds the minification and mip filters into one enum, so the two states are combined here.
// Anisotropic minification counts as linear, and without a mip filter the result is a plain filter
// that reads the base level alone.
GLenum MinFilter(DWORD minFilter, DWORD mipFilter) {
  const bool linear = minFilter >= D3DTEXF_LINEAR;
  switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
  }
}

}  // namespace

TexelBox NonTransparentTexels(D3DFORMAT format, std::span<const BYTE> texels, UINT width, UINT height) {
  const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  const DWORD alpha = AlphaMask(format);
  if (alpha == 0) return {0, 0, w, h};
  const UINT texelBytes = TexelBytes(format);
  // Too few bytes for the stated size also gives the whole level, the cautious answer, and keeps
  // the loop inside the span. The product is taken in size_t so that it does not wrap at 32 bits.
  if (texels.size() < size_t{width} * height * texelBytes) return {0, 0, w, h};
  // Starts inside out so that the first hit sets all four edges. In a 4 x 4 level with hits at (1,
  // 2) and (3, 2) the box ends as Left 1, Top 2, Right 4, Bottom 3.
  TexelBox box{w, h, 0, 0};
  const BYTE* texel = texels.data();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, texel += texelBytes)
      if (TexelWord(texel, texelBytes) & alpha) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  // With no hit the box is still inside out; it is replaced by the all-zero box so that it
  // compares equal to a default TexelBox.
  return box.Empty() ? TexelBox{} : box;
}

// format_ is kept as a reference, so the entry passed in must outlive the texture. context_ shares
// ownership, which keeps the context object there until the destructor has deleted the GL names.
GlTexture::GlTexture(std::shared_ptr<GlContext> context, const GlTextureFormat& format, DWORD usage)
    : context_(std::move(context)), format_(format), usage_(usage) {
  glGenTextures(1, &name_);
}

GlTexture::~GlTexture() {
  GlStateCache& cache = context_->Cache();
  if (framebuffer_) cache.DeleteFramebuffer(framebuffer_);
  cache.DeleteTexture(name_);
}

void GlTexture::BindForUpload() { context_->Cache().BindTexture(UploadTextureUnit, name_); }

HRESULT GlTexture::Create(std::shared_ptr<GlContext> context, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, std::shared_ptr<GlTexture>& texture) {
  // Cleared first, so every failure below leaves the caller with an empty pointer.
  texture.reset();
  const GlTextureFormat* glFormat = FindTextureFormat(format);
  const UINT maxSize = static_cast<UINT>(context->Limits().MaxTextureSize);
  if (!glFormat || width == 0 || height == 0 || width > maxSize || height > maxSize) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && !glFormat->Renderable) return D3DERR_NOTAVAILABLE;
  const UINT chain = FullChainLength(width, height);
  // For 300 x 200 the chain has 9 levels (300, 150, 75, 37, 18, 9, 4, 2, 1 wide): levels 0 gives
  // 9, 3 gives 3, and 12 is cut to 9.
  const UINT count = levels == 0 ? chain : std::min(levels, chain);

  std::shared_ptr<GlTexture> created(new GlTexture(std::move(context), *glFormat, usage));
  created->BindForUpload();
  // GL expects levels up to 1000 by default. Without this limit a shorter chain would be
  // incomplete and could not be sampled with a mip filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
  // Luminance is kept in the red channel; reading green and blue from it too makes the sampled
  // colour grey.
  if (glFormat->Luminance) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
  }
  created->levels_.resize(count);
  for (UINT i = 0; i < count; ++i) {
    Level& level = created->levels_[i];
    // The shorter side reaches 0 first and is held at 1: for 300 x 2, level 2 is 75 x 1.
    level.Width = std::max(width >> i, 1u);
    level.Height = std::max(height >> i, 1u);
    level.Opaque = !HasAlphaChannel(format);
    // Until written a level reads as zeros: transparent where there is alpha.
    if (!HasAlphaChannel(format))
      level.Shown = {0, 0, static_cast<int32_t>(level.Width), static_cast<int32_t>(level.Height)};
    // Storage only: a loader writes every level right away, and zeros for
    // what nobody writes follow when the texture is first sampled.
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(glFormat->InternalFormat),
                 static_cast<GLsizei>(level.Width), static_cast<GLsizei>(level.Height), 0, glFormat->UploadFormat,
                 glFormat->UploadType, nullptr);
  }
  // A render target gets its contents by drawing, so BindForDrawing must not write zeros over it.
  created->unwrittenLevels_ = !created->IsRenderTarget();
  // A GL error stays set until read, so one check covers every level allocated above. On failure
  // created goes out of scope and its destructor deletes the GL name.
  if (glGetError() != GL_NO_ERROR) return D3DERR_OUTOFVIDEOMEMORY;
  texture = std::move(created);
  return D3D_OK;
}

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= levels_.size() || !desc) return D3DERR_INVALIDCALL;
  *desc = {};
  desc->Format = format_.Format;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = IsRenderTarget() ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
  desc->Width = levels_[level].Width;
  desc->Height = levels_[level].Height;
  return D3D_OK;
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  D3DSURFACE_DESC desc;
  if (FAILED(GetLevelDesc(level, &desc))) return D3DERR_INVALIDCALL;
  // The surface shares ownership of the texture, so it may outlive the caller's own pointer. Each
  // call makes a new surface object, so two surfaces of the same level have different addresses.
  surface = std::make_shared<GlSurface>(shared_from_this(), desc);
  return D3D_OK;
}

HRESULT GlTexture::LockRect(UINT levelIndex, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (levelIndex >= levels_.size() || !locked || IsRenderTarget()) return D3DERR_INVALIDCALL;
  Level& level = levels_[levelIndex];
  // Locks are counted per level: a second lock of the same level fails, while other levels may be
  // locked at the same time.
  if (level.Locked) return D3DERR_INVALIDCALL;
  const RECT whole{0, 0, static_cast<int32_t>(level.Width), static_cast<int32_t>(level.Height)};
  const RECT& r = rect ? *rect : whole;
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right ||
      r.bottom > whole.bottom)
    return D3DERR_INVALIDCALL;
  // Discarding the whole level promises that every texel gets written:
  // nothing to fetch first.
  const bool wholeLevel = r.left == 0 && r.top == 0 && r.right == whole.right && r.bottom == whole.bottom;
  // The copy spans the whole level even for a small rect, because Upload sends the whole level
  // back; texels outside the rect must therefore hold their current values. Plain new leaves the
  // bytes unset, which saves clearing them before they are overwritten.
  level.Texels.reset(new BYTE[LevelBytes(level)]);
  if (!(wholeLevel && (flags & D3DLOCK_DISCARD))) {
    if (level.Written)
      ReadBack(levelIndex);
    else
      std::fill_n(level.Texels.get(), LevelBytes(level), BYTE{0});
  }
  const UINT texelBytes = TexelBytes(format_.Format);
  locked->Pitch = static_cast<int32_t>(level.Width * texelBytes);
  // Points at the rect's first texel, while the pitch stays that of the whole level. With 64
  // texels of 4 bytes per row the pitch is 256, and a rect at left 8, top 2 starts at byte 2 * 256
  // + 8 * 4 = 544.
  locked->pBits = level.Texels.get() + static_cast<size_t>(r.top) * locked->Pitch + size_t(r.left) * texelBytes;
  level.Locked = true;
  level.ReadOnly = (flags & D3DLOCK_READONLY) != 0;
  return D3D_OK;
}

HRESULT GlTexture::UnlockRect(UINT levelIndex) {
  if (levelIndex >= levels_.size() || !levels_[levelIndex].Locked) return D3DERR_INVALIDCALL;
  Level& level = levels_[levelIndex];
  level.Locked = false;
  // Must come before the reset below, since Upload reads Texels. After a read-only lock changes to
  // the copy are dropped, and a level never written stays unwritten.
  if (!level.ReadOnly) Upload(levelIndex);
  level.Texels.reset();
  return D3D_OK;
}

bool GlTexture::IsOpaque() const {
  if (!HasAlphaChannel(format_.Format)) return true;
  if (IsRenderTarget()) return false;
  return std::all_of(levels_.begin(), levels_.end(), [](const Level& level) { return level.Opaque; });
}

std::optional<SampledTexels> GlTexture::ShownTexels(const std::array<DWORD, D3DSAMP_COUNT>& sampler) const {
  if (IsRenderTarget() || sampler[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) return std::nullopt;
  // Without mip filtering GL samples the base level alone.
  const Level& level = levels_[std::min<size_t>(sampler[D3DSAMP_MAXMIPLEVEL], levels_.size() - 1)];
  return SampledTexels{level.Shown, level.Width, level.Height};
}

size_t GlTexture::HeldTexelBytes() const {
  size_t bytes = 0;
  for (const Level& level : levels_)
    if (level.Texels) bytes += LevelBytes(level);
  return bytes;
}

size_t GlTexture::LevelBytes(const Level& level) const {
  return size_t{level.Width} * level.Height * TexelBytes(format_.Format);
}

void GlTexture::ReadBack(UINT levelIndex) {
#ifdef FERROLITH_GL_ES
  // ES cannot read a texture directly: through a read framebuffer of its own.
  const Level& level = levels_[levelIndex];
  GlStateCache& cache = context_->Cache();
  GLuint reader = 0;
  // A temporary framebuffer serves this one read. The pixels arrive as 8-bit ARGB and are packed
  // back into the texture's own format below.
  glGenFramebuffers(1, &reader);
  cache.BindReadFramebuffer(reader);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_,
                         static_cast<GLint>(levelIndex));
  std::vector<D3DCOLOR> argb(size_t{level.Width} * level.Height);
  ReadPixelsAsArgb(static_cast<GLsizei>(level.Width), static_cast<GLsizei>(level.Height), argb.data());
  cache.DeleteFramebuffer(reader);
  const UINT texelBytes = TexelBytes(format_.Format);
  for (size_t i = 0; i < argb.size(); ++i) {
    const DWORD texel = PackTexel(format_.Format, argb[i]);
    std::memcpy(level.Texels.get() + i * texelBytes, &texel, texelBytes);  // little-endian: the low bytes
  }
#else
  BindForUpload();
  glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(levelIndex), format_.UploadFormat, format_.UploadType,
                levels_[levelIndex].Texels.get());
#endif
}

void GlTexture::Upload(UINT levelIndex) {
  Level& level = levels_[levelIndex];
  const std::span<const BYTE> texels{level.Texels.get(), LevelBytes(level)};
  // Both alpha facts are taken from the full level, which is why LockRect has to fill the parts
  // outside a locked rect.
  level.Opaque = AllTexelsOpaque(format_.Format, texels);
  level.Shown = NonTransparentTexels(format_.Format, texels, level.Width, level.Height);
  level.Written = true;
  unwrittenLevels_ = std::any_of(levels_.begin(), levels_.end(), [](const Level& l) { return !l.Written; });
  BindForUpload();
  // Declared outside the call so that texels placed in it stay alive until GL has copied them.
  std::vector<BYTE> scratch;
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(levelIndex), 0, 0, static_cast<GLsizei>(level.Width),
                  static_cast<GLsizei>(level.Height), format_.UploadFormat, format_.UploadType,
                  TexelsForUpload(format_, level.Texels.get(), size_t{level.Width} * level.Height, scratch));
}

// Writes to the texture bound on the active unit, so the caller binds first. Opaque and Shown need
// no update, as Create already set them for a level of zeros.
void GlTexture::WriteZerosToUnwrittenLevels() {
  std::vector<BYTE> zeros;
  for (UINT index = 0; index < levels_.size(); ++index) {
    Level& level = levels_[index];
    if (level.Written) continue;
    // Levels shrink down the chain: the first one unwritten is the largest.
    if (zeros.empty()) zeros.assign(LevelBytes(level), 0);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), 0, 0, static_cast<GLsizei>(level.Width),
                    static_cast<GLsizei>(level.Height), format_.UploadFormat, format_.UploadType, zeros.data());
    // From now on a lock reads the level back from GL instead of filling its copy with zeros.
    level.Written = true;
  }
  unwrittenLevels_ = false;
}

void GlTexture::BindForDrawing(const std::array<DWORD, D3DSAMP_COUNT>& sampler) {
  context_->Cache().BindTexture(DrawTextureUnit, name_);
  // Comes before the early return, because unchanged sampler states say nothing about whether the
  // levels have been filled.
  if (unwrittenLevels_) WriteZerosToUnwrittenLevels();
  // Sampling parameters belong to the texture object in GL, so they persist across binds and are
  // resent only when some state differs from the last set sent.
  if (sampler == sampler_) return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(sampler[D3DSAMP_ADDRESSU])));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(sampler[D3DSAMP_ADDRESSV])));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  static_cast<GLint>(MinFilter(sampler[D3DSAMP_MINFILTER], sampler[D3DSAMP_MIPFILTER])));
  const GLint lastLevel = static_cast<GLint>(levels_.size() - 1);
  // Held to the last level so that the base level does not pass the maximum level set in Create.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                  std::min(static_cast<GLint>(sampler[D3DSAMP_MAXMIPLEVEL]), lastLevel));
#ifndef FERROLITH_GL_ES
  const D3DCOLOR border = sampler[D3DSAMP_BORDERCOLOR];
  // GL wants red, green, blue, alpha as floats, while the state packs ARGB: 0x80FF0000 becomes 1,
  // 0, 0 and about 0.5.
  const GLfloat borderColour[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                   (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColour);
#endif
  sampler_ = sampler;
}

void GlTexture::BindFramebuffer(GLuint depthRenderbuffer, GLenum depthAttachment) {
  const bool made = framebuffer_ != 0;
  if (!made) glGenFramebuffers(1, &framebuffer_);
  context_->Cache().BindFramebuffer(framebuffer_);
  // The framebuffer object remembers its attachments, so the colour texture is attached only once.
  if (!made) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
  if (depthRenderbuffer != attachedDepth_ || depthAttachment != attachedDepthPoint_) {
    // The old point is cleared first; otherwise a change from a depth to a depth-stencil
    // attachment, or to no depth at all, would leave the earlier renderbuffer attached.
    if (attachedDepthPoint_ != GL_NONE)
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachedDepthPoint_, GL_RENDERBUFFER, 0);
    if (depthRenderbuffer) glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depthRenderbuffer);
    attachedDepth_ = depthRenderbuffer;
    attachedDepthPoint_ = depthRenderbuffer ? depthAttachment : GL_NONE;
  }
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}
