// gl_texture.h: textures and surfaces of the GL backend. GL holds the only
// copy of the texels: a GL context is never lost, so nothing has to be
// restored from memory of ours. A lock works on a copy of the level (read
// back from GL, zeros for a level never written, or left as it comes under
// D3DLOCK_DISCARD, whose caller writes every texel) that UnlockRect uploads,
// top row first, so texture coordinate v = 0 is the top of the picture, as
// in Direct3D, and then lets go. A level never written reads as zeros; it
// gets its zeros in GL only when it is first sampled. Render-target textures
// are drawn into through a framebuffer of their own and cannot be locked.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gl_api.h"

#include "d3d9_device.h"
#include "gl_context.h"
#include "gl_formats.h"

// Texels from Left, Top up to (not including) Right, Bottom.
struct TexelBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TexelBox&, const TexelBox&) = default;
};

// The smallest box holding every texel of alpha above 0 (the whole level
// for a format without alpha); empty when every texel is transparent.
TexelBox NonTransparentTexels(D3DFORMAT format, std::span<const BYTE> texels, UINT width, UINT height);

// Where the texels of alpha above 0 lie in a level of Width x Height.
struct SampledTexels {
  TexelBox Box;
  UINT Width = 0, Height = 0;
};

class GlTexture final : public IDirect3DTexture9, public std::enable_shared_from_this<GlTexture> {
 public:
  // Levels 0 asks for the whole chain down to 1 x 1.
  static HRESULT Create(std::shared_ptr<GlContext> context, UINT width, UINT height, UINT levels, DWORD usage,
                        D3DFORMAT format, std::shared_ptr<GlTexture>& texture);
  ~GlTexture() override;

  DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, std::shared_ptr<IDirect3DSurface9>& surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  GLuint Name() const { return name_; }
  bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
  // Every texel of every level has alpha 1 (always so for a format without
  // alpha); a render target with alpha is never known to be.
  bool IsOpaque() const;
  // The texels of alpha above 0 in the level stage 0 samples under these
  // sampler states; nullopt when mip filtering may sample several levels or
  // the texels are not known (a render target).
  std::optional<SampledTexels> ShownTexels(const std::array<DWORD, D3DSAMP_COUNT>& sampler) const;

  // Binds the texture to the unit stage 0 samples, with GL's sampling
  // parameters in line with the stage's sampler states, and gives levels
  // never written their zeros.
  void BindForDrawing(const std::array<DWORD, D3DSAMP_COUNT>& sampler);

  // Bytes of texels held in memory of ours (only levels that are locked).
  size_t HeldTexelBytes() const;

  // Binds the framebuffer drawing into level 0, with the given depth
  // renderbuffer attached (0 for none). Render targets only.
  void BindFramebuffer(GLuint depthRenderbuffer, GLenum depthAttachment);

 private:
  struct Level {
    UINT Width = 0, Height = 0;
    std::unique_ptr<BYTE[]> Texels;  // only while locked
    bool Locked = false;
    bool ReadOnly = false;
    bool Written = false;  // GL holds texels uploaded by us
    bool Opaque = true;    // as last uploaded
    TexelBox Shown;        // the texels of alpha above 0, as last uploaded
  };

  GlTexture(std::shared_ptr<GlContext> context, const GlTextureFormat& format, DWORD usage);
  // Uploads and read-backs bind on a unit of their own.
  void BindForUpload();
  size_t LevelBytes(const Level& level) const;
  void ReadBack(UINT level);
  void Upload(UINT level);
  void WriteZerosToUnwrittenLevels();

  std::shared_ptr<GlContext> context_;
  const GlTextureFormat& format_;
  DWORD usage_;
  GLuint name_ = 0;
  std::vector<Level> levels_;
  bool unwrittenLevels_ = false;  // some level not yet given its texels in GL
  std::array<DWORD, D3DSAMP_COUNT> sampler_{};  // what GL has; zero = not yet set
  GLuint framebuffer_ = 0;
  GLuint attachedDepth_ = 0;
  GLenum attachedDepthPoint_ = GL_NONE;
};

// A texture level, or the device's back buffer (no texture).
class GlSurface final : public IDirect3DSurface9 {
 public:
  GlSurface(std::shared_ptr<GlTexture> texture, const D3DSURFACE_DESC& desc)
      : texture_(std::move(texture)), desc_(desc) {}
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  const std::shared_ptr<GlTexture>& Texture() const { return texture_; }
  const D3DSURFACE_DESC& Desc() const { return desc_; }

 private:
  std::shared_ptr<GlTexture> texture_;
  D3DSURFACE_DESC desc_;
};
