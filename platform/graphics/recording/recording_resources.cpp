// recording_resources.cpp: surfaces, textures, vertex buffers and pixel
// shaders of the recording backend, in plain memory.
#include "recording_resources.h"

#include <algorithm>
#include <cstring>

#include "d3d9_formats.h"

namespace {

// Resources outliving their device have nowhere left to write.
void Record(const std::weak_ptr<RecordingLog>& log, RecordedCall call) {
  if (const auto alive = log.lock()) alive->Record(std::move(call));
}

// Render targets take four bytes per texel whatever their format, so Pixel and Fill can copy a
// whole D3DCOLOR. A D3DFMT_R5G6B5 target 100 texels wide has a pitch of 400, not 200.
UINT StoredTexelBytes(const D3DSURFACE_DESC& desc) {
  return (desc.Usage & D3DUSAGE_RENDERTARGET) ? 4 : TexelBytes(desc.Format);
}

}  // namespace

// ---------------------------------------------------------------- surface

RecordingSurface::RecordingSurface(const D3DSURFACE_DESC& desc, bool textureLevel)
    : Desc_(desc), TextureLevel_(textureLevel), Pitch_(desc.Width * StoredTexelBytes(desc)), Bits_(size_t{Pitch_} * desc.Height, 0) {}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = Desc_;
  return D3D_OK;
}

// The caller must keep x and y inside the surface and use it only with four-byte texels. At a
// pitch of 400, pixel (3, 2) starts at byte 2 * 400 + 3 * 4 = 812.
D3DCOLOR RecordingSurface::Pixel(UINT x, UINT y) const {
  D3DCOLOR color;
  std::memcpy(&color, Bits_.data() + size_t{y} * Pitch_ + size_t{x} * 4, sizeof color);
  return color;
}

// Right and bottom are exclusive, and the area is clipped to the surface: left -10 to right 20 on
// a width of 16 fills columns 0 to 15. An area that is empty, inverted or wholly outside fills
// nothing. Texels must be four bytes, as for Pixel.
void RecordingSurface::Fill(const RECT& area, D3DCOLOR color) {
  const int32_t width = static_cast<int32_t>(Desc_.Width), height = static_cast<int32_t>(Desc_.Height);
  const int32_t left = std::clamp(area.left, 0, width), right = std::clamp(area.right, 0, width);
  const int32_t top = std::clamp(area.top, 0, height), bottom = std::clamp(area.bottom, 0, height);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      std::memcpy(Bits_.data() + size_t(y) * Pitch_ + size_t(x) * 4, &color, sizeof color);
}

// ---------------------------------------------------------------- texture

RecordingTexture::RecordingTexture(std::shared_ptr<RecordingLog> log, UINT width, UINT height, UINT levels,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Log_(std::move(log)) {
  // With `levels` at 0 the chain runs down to 1x1, and the break below is what ends the loop. A
  // larger count than the chain has is cut there too: 256x64 gives at most 9 levels, with 4x1 and
  // 2x1 before 1x1.
  for (UINT level = 0; levels == 0 || level < levels; ++level) {
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = std::max(width >> level, 1u);
    desc.Height = std::max(height >> level, 1u);
    Levels_.push_back(std::make_shared<RecordingSurface>(desc, true));
    if (desc.Width == 1 && desc.Height == 1) break;
  }
  // Locked_ and Opaque_ run parallel to Levels_, one entry per level, so a level index checked
  // against Levels_ is valid for all three.
  Locked_.assign(Levels_.size(), false);
  // Bits start as zeros, so a format with alpha counts as not opaque until an unlock has scanned
  // its texels.
  Opaque_.assign(Levels_.size(), !HasAlphaChannel(format));
}

DWORD RecordingTexture::GetLevelCount() { return static_cast<DWORD>(Levels_.size()); }

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= Levels_.size()) return D3DERR_INVALIDCALL;
  return Levels_[level]->GetDesc(desc);
}

// The caller shares ownership of the level, so the surface can outlive the texture. On a bad index
// the output is null.
HRESULT RecordingTexture::GetSurfaceLevel(UINT level, std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  if (level >= Levels_.size()) return D3DERR_INVALIDCALL;
  surface = Levels_[level];
  return D3D_OK;
}

// Each level can be locked once at a time, independently of the others. Failed attempts are logged
// too and leave `locked` unwritten; the flags are only logged.
HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  HRESULT result = D3D_OK;
  if (level >= Levels_.size() || !locked || Locked_[level]) {
    result = D3DERR_INVALIDCALL;
  } else {
    RecordingSurface& surface = *Levels_[level];
    // Taken from the pitch rather than the format, so it also fits render targets, which are
    // stored at four bytes per texel.
    const UINT texel = surface.Pitch() / surface.Desc().Width;
    size_t offset = 0;
    if (rect) {
      // The rectangle must be non-empty and wholly inside. The sign tests come first, so the casts
      // to UINT never see a negative value.
      const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                          UINT(rect->right) <= surface.Desc().Width && UINT(rect->bottom) <= surface.Desc().Height;
      if (!inside) result = D3DERR_INVALIDCALL;
      else offset = size_t(rect->top) * surface.Pitch() + size_t(rect->left) * texel;
    }
    if (SUCCEEDED(result)) {
      // The pitch is that of the whole level even for a partial lock. At 64 texels of four bytes,
      // a rectangle at left 8, top 2 starts at 2 * 256 + 8 * 4 = 544.
      locked->Pitch = static_cast<int32_t>(surface.Pitch());
      locked->pBits = surface.Bits() + offset;
      Locked_[level] = true;
    }
  }
  Record(Log_, {CallKind::LockRect, result, level, flags, 0, {}});
  return result;
}

HRESULT RecordingTexture::UnlockRect(UINT level) {
  const HRESULT result = level < Levels_.size() && Locked_[level] ? D3D_OK : D3DERR_INVALIDCALL;
  if (SUCCEEDED(result)) {
    Locked_[level] = false;
    const RecordingSurface& surface = *Levels_[level];
    // Rescans the whole level, not just the locked rectangle, so that IsOpaque only has to read
    // the flags.
    Opaque_[level] =
        AllTexelsOpaque(surface.Desc().Format, {surface.Bits(), size_t{surface.Pitch()} * surface.Desc().Height});
  }
  Record(Log_, {CallKind::UnlockRect, result, level, 0, 0, {}});
  return result;
}

// Fill changes a render target's pixels without updating Opaque_, so a target with alpha is
// reported as not opaque. Otherwise every level has to be opaque, the smaller ones included.
bool RecordingTexture::IsOpaque() const {
  const RecordingSurface& top = *Levels_.front();
  if (top.IsRenderTarget() && HasAlphaChannel(top.Desc().Format)) return false;
  return std::all_of(Opaque_.begin(), Opaque_.end(), [](bool opaque) { return opaque; });
}

// ---------------------------------------------------------------- vertex buffer

RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<RecordingLog> log, UINT length)
    : Log_(std::move(log)), Bytes_(length, 0) {}

HRESULT RecordingVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  const UINT length = GetLength();
  if (size == 0 && offset <= length) size = length - offset;  // 0 locks the rest of the buffer
  // Testing the offset first keeps `length - offset` from wrapping, and comparing against it
  // avoids an overflow in offset + size. With a length of 100 and an offset of 40, size 0 becomes
  // 60 and size 61 is refused.
  const bool valid = data && !Locked_ && offset <= length && size <= length - offset;
  const HRESULT result = valid ? D3D_OK : D3DERR_INVALIDCALL;
  if (valid) {
    *data = Bytes_.data() + offset;
    Locked_ = true;
  }
  // Logs the size after a 0 has been replaced by the rest of the buffer.
  Record(Log_, {CallKind::LockVertexBuffer, result, offset, flags, size, {}});
  return result;
}

// An unlock without a matching lock fails and is still logged.
HRESULT RecordingVertexBuffer::Unlock() {
  const HRESULT result = Locked_ ? D3D_OK : D3DERR_INVALIDCALL;
  Locked_ = false;
  Record(Log_, {CallKind::UnlockVertexBuffer, result, 0, 0, 0, {}});
  return result;
}

UINT RecordingVertexBuffer::GetLength() { return static_cast<UINT>(Bytes_.size()); }
