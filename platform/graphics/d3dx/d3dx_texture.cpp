// d3dx_texture.cpp: texture creation, image loading and filling.
#include "d3dx_texture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "d3d9_formats.h"
#include "image_decode.h"
#include "image_resample.h"
#include "picture_texture_format.h"

namespace {

// Creates textures with defaulted arguments, loads them from image bytes and fills them from a
// callback. Loading decodes the picture, applies the colour key, settles format and size, creates
// the texture, then fits the picture to it and derives each smaller level from the one before.
// Filling computes each level separately from its texel centres. Both build a level as a
// DecodedImage of A8R8G8B8 texels and hand it to WriteLevel, which converts it to the texture's
// format.
constexpr UINT DefaultTextureSide = 256;

// The device's limit, halving a too-large request like D3DX does.
void FitToDevice(IDirect3DDevice9& device, UINT& width, UINT& height) {
  D3DCAPS9 caps{};
  // Without caps there is no limit to apply, so the sizes stay as requested. Otherwise each side
  // is halved on its own, which can change the proportions: with a limit of 2048, 5000 x 1000
  // becomes 1250 x 1000.
  if (FAILED(device.GetDeviceCaps(&caps))) return;
  while (width > caps.MaxTextureWidth && width > 1) width = std::max(width / 2, 1u);
  while (height > caps.MaxTextureHeight && height > 1) height = std::max(height / 2, 1u);
}

UINT ChooseSide(UINT requested, UINT fromFile) {
  switch (requested) {
    case 0:
    // Rounds up to a power of two: 100 becomes 128, while 128 stays 128.
    case D3DX_DEFAULT: return std::bit_ceil(fromFile);
    case D3DX_DEFAULT_NONPOW2:
    case D3DX_FROM_FILE: return fromFile;
    default: return requested;
  }
}

// Writes `image` (already the level's size) into one level of `texture`.
HRESULT WriteLevel(IDirect3DTexture9& texture, UINT level, const DecodedImage& image) {
  D3DSURFACE_DESC desc{};
  HRESULT result = texture.GetLevelDesc(level, &desc);
  if (FAILED(result)) return result;
  const UINT bytes = TexelBytes(desc.Format);
  // The copy loops below take their bounds from the image, so its size must match the level
  // exactly. A format for which TexelBytes gives 0 is turned away before anything is locked.
  if (bytes == 0 || desc.Width != image.Width || desc.Height != image.Height) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked{};
  // Every texel is written below.
  result = texture.LockRect(level, &locked, nullptr, D3DLOCK_DISCARD);
  if (FAILED(result)) return result;
  for (UINT y = 0; y < image.Height; ++y) {
    // Rows are found through Pitch, which may be larger than the width times the texel size.
    BYTE* row = static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
    const D3DCOLOR* source = &image.Texels[size_t{y} * image.Width];
    // Decoded texels are A8R8G8B8 words already: whole rows copy as they are.
    if (desc.Format == D3DFMT_A8R8G8B8) {
      std::memcpy(row, source, size_t{image.Width} * sizeof(D3DCOLOR));
      continue;
    }
    for (UINT x = 0; x < image.Width; ++x) {
      const DWORD texel = PackTexel(desc.Format, source[x]);
      std::memcpy(row + size_t{x} * bytes, &texel, bytes);  // little-endian: the low bytes are the texel
    }
  }
  return texture.UnlockRect(level);
}

// The picture at the texture's size: scaled, or cropped and padded.
DecodedImage FitPicture(DecodedImage picture, UINT width, UINT height, DWORD filter) {
  if (picture.Width == width && picture.Height == height) return picture;
  // Every filter value other than D3DX_FILTER_NONE takes the same path, so point, linear, triangle
  // and box give equal results here.
  if (filter != D3DX_FILTER_NONE) return Resample(picture, width, height);
  DecodedImage fitted;
  fitted.Width = width;
  fitted.Height = height;
  fitted.FileFormat = picture.FileFormat;
  // Zero is transparent black, the padding. A 100 x 60 picture in a 128 x 64 texture leaves
  // columns 100 to 127 and rows 60 to 63 at zero; a picture larger than the texture loses its
  // right and bottom parts.
  fitted.Texels.assign(size_t{width} * height, 0);
  for (UINT y = 0; y < std::min(height, picture.Height); ++y)
    for (UINT x = 0; x < std::min(width, picture.Width); ++x) fitted.At(x, y) = picture.At(x, y);
  return fitted;
}

}  // namespace

HRESULT D3DXCreateTexture(const std::shared_ptr<IDirect3DDevice9>& device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, std::shared_ptr<IDirect3DTexture9>& texture) {
  texture.reset();
  if (!device) return D3DERR_INVALIDCALL;
  if (width == 0 || width == D3DX_DEFAULT) width = DefaultTextureSide;
  if (height == 0 || height == D3DX_DEFAULT) height = DefaultTextureSide;
  // A count of 0 asks CreateTexture for the full chain.
  if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  FitToDevice(*device, width, height);
  return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(const std::shared_ptr<IDirect3DDevice9>& device, const void* data,
                                          UINT size, std::shared_ptr<IDirect3DTexture9>& texture) {
  // The 0 before the last argument is the colour key, which switches keying off.
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, texture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(const std::shared_ptr<IDirect3DDevice9>& device, const void* data,
                                            UINT size, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD,
                                            D3DCOLOR colorKey, std::shared_ptr<IDirect3DTexture9>& texture) {
  texture.reset();
  if (!device) return D3DERR_INVALIDCALL;
  DecodedImage picture;
  HRESULT result = DecodeImage(data, size, picture);
  if (FAILED(result)) return result;

  // Keying must come before scaling: the match is exact, alpha included, and resampling would
  // blend key texels with their neighbours so that they no longer match.
  if (colorKey != 0)
    for (D3DCOLOR& texel : picture.Texels)
      if (texel == colorKey) texel = 0;
  // Only a format left open is chosen here; one the caller names is kept even if it has no alpha
  // for the keyed texels.
  if (format == D3DFMT_UNKNOWN || format == static_cast<D3DFORMAT>(D3DX_DEFAULT)) {
    format = TextureFormatFor(picture.FileFormat);
    // The keyed texels turn transparent: the texture needs alpha to show it.
    if (colorKey != 0 && !HasAlphaChannel(format)) format = D3DFMT_A8R8G8B8;
  }
  // Sizes are resolved before FitToDevice, which would otherwise halve the D3DX_DEFAULT markers as
  // if they were real sizes.
  width = ChooseSide(width, picture.Width);
  height = ChooseSide(height, picture.Height);
  if (mipLevels == D3DX_FROM_FILE) mipLevels = 1;  // our picture files carry no mip levels
  if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
  FitToDevice(*device, width, height);

  std::shared_ptr<IDirect3DTexture9> created;
  result = device->CreateTexture(width, height, mipLevels, usage, format, pool, created);
  if (FAILED(result)) return result;
  // `picture` is moved from here, so anything needed from it, such as its size and file format,
  // must be read earlier.
  DecodedImage level = FitPicture(std::move(picture), width, height, filter);
  // Asked of the texture because `mipLevels` may be 0, which does not say how many levels were
  // made.
  const UINT levels = created->GetLevelCount();
  for (UINT index = 0; index < levels; ++index) {
    // Each level is made from the previous one, so the levels must be written in order: 256 x 128,
    // then 128 x 64, and so on.
    if (index > 0) level = HalfSize(level);
    result = WriteLevel(*created, index, level);
    if (FAILED(result)) return result;
  }
  // Handed over only when all levels are written; after a failure the caller's pointer stays null.
  texture = std::move(created);
  return D3D_OK;
}

HRESULT D3DXFillTexture(const std::shared_ptr<IDirect3DTexture9>& texture, LPD3DXFILL2D function, void* data) {
  if (!texture || !function) return D3DERR_INVALIDCALL;
  const UINT levels = texture->GetLevelCount();
  for (UINT index = 0; index < levels; ++index) {
    D3DSURFACE_DESC desc{};
    HRESULT result = texture->GetLevelDesc(index, &desc);
    if (FAILED(result)) return result;
    DecodedImage level;
    level.Width = desc.Width;
    level.Height = desc.Height;
    level.Texels.resize(size_t{desc.Width} * desc.Height);
    // On a level 4 texels wide the step is 0.25 and the centres lie at 0.125, 0.375, 0.625 and
    // 0.875.
    const D3DXVECTOR2 texelSize{1.0f / desc.Width, 1.0f / desc.Height};
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        const D3DXVECTOR2 centre{(x + 0.5f) * texelSize.x, (y + 0.5f) * texelSize.y};
        D3DXVECTOR4 colour;
        function(&colour, &centre, &texelSize, data);
        level.At(x, y) = D3DXCOLOR(colour.x, colour.y, colour.z, colour.w).ToARGB();
      }
    // The level is complete in memory before it is locked, so the callback never runs while the
    // texture is locked. If a later level fails, the earlier ones keep their new contents.
    result = WriteLevel(*texture, index, level);
    if (FAILED(result)) return result;
  }
  return D3D_OK;
}
