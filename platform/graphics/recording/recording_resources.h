// recording_resources.h: the recording backend's resources, all in plain
// memory: surfaces (texel rows top first), textures made of one surface per
// mip level, vertex buffers, and pixel shaders that keep their code. Tests
// reach the memory through these classes with std::dynamic_pointer_cast.
#pragma once

#include <memory>
#include <vector>

#include "d3d9_state.h"
#include "recording_log.h"

class RecordingSurface : public IDirect3DSurface9 {
 public:
  // Texel memory of `desc.Format`'s size; render targets and the back buffer
  // always hold 32-bit ARGB words, whatever format they report. A texture's
  // levels are texture levels, a back buffer is not.
  RecordingSurface(const D3DSURFACE_DESC& desc, bool textureLevel);

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;

  const D3DSURFACE_DESC& Desc() const { return Desc_; }
  UINT Pitch() const { return Pitch_; }
  BYTE* Bits() { return Bits_.data(); }
  const BYTE* Bits() const { return Bits_.data(); }
  bool IsRenderTarget() const { return (Desc_.Usage & D3DUSAGE_RENDERTARGET) != 0; }
  bool IsTextureLevel() const { return TextureLevel_; }
  // A target's pixel (x, y) as ARGB; only for render targets.
  D3DCOLOR Pixel(UINT x, UINT y) const;
  void Fill(const RECT& area, D3DCOLOR color);

 private:
  D3DSURFACE_DESC Desc_;
  bool TextureLevel_;
  UINT Pitch_;
  std::vector<BYTE> Bits_;
};

class RecordingTexture : public IDirect3DTexture9 {
 public:
  // `levels` 0 means the full chain down to 1 x 1.
  RecordingTexture(std::shared_ptr<RecordingLog> log, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool);

  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, std::shared_ptr<IDirect3DSurface9>& surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  // Whether every texel of every level holds full alpha, as the GL backend
  // judges it; a render target's contents are never known to be opaque.
  bool IsOpaque() const;

 private:
  std::weak_ptr<RecordingLog> Log_;  // weak: the log's draws hold resources
  std::vector<std::shared_ptr<RecordingSurface>> Levels_;
  std::vector<bool> Locked_;
  std::vector<bool> Opaque_;  // per level, judged at each unlock
};

class RecordingVertexBuffer : public D3D9VertexBufferBase {
 public:
  RecordingVertexBuffer(std::shared_ptr<RecordingLog> log, UINT length);

  // Offset and size 0 lock the whole buffer, as in Direct3D.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  UINT GetLength() override;

  const std::vector<BYTE>& Bytes() const { return Bytes_; }
  bool IsLocked() const override { return Locked_; }

 private:
  std::weak_ptr<RecordingLog> Log_;  // weak: the log's draws hold resources
  std::vector<BYTE> Bytes_;
  bool Locked_ = false;
};

class RecordingPixelShader : public IDirect3DPixelShader9 {
 public:
  explicit RecordingPixelShader(PixelShaderCode code) : Code_(std::move(code)) {}
  const PixelShaderCode& Code() const { return Code_; }

 private:
  PixelShaderCode Code_;
};
