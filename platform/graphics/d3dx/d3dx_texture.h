// d3dx_texture.h: textures the D3DX way: loading from an image file in
// memory (BMP, PNG, JPEG), creating with defaults, and filling every texel
// of every level from a function. Written against IDirect3DDevice9 only.
#pragma once

#include <memory>

#include "d3d9_device.h"
#include "d3dx_math.h"

// "Pick it for me" for sizes, levels, formats and filters. For sizes it
// means the file's size rounded up to a power of two.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
// The file's size exactly.
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
// Sizes: the file's exactly; levels: just the one the file has.
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFD;

constexpr DWORD D3DX_FILTER_NONE = 1;  // no scaling: the picture is cropped or padded with transparent black
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;

// D3DX_DEFAULT for width/height (or 0) means 256; for mipLevels (or 0) the
// full chain; D3DFMT_UNKNOWN means A8R8G8B8. Sizes larger than the device
// allows are halved until they fit.
HRESULT D3DXCreateTexture(const std::shared_ptr<IDirect3DDevice9>& device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, std::shared_ptr<IDirect3DTexture9>& texture);

// Size from the file rounded up to powers of two (resampled), a full
// box-filtered mip chain, the format picture_texture_format.h gives for the
// kind of picture, managed pool. D3DXERR_INVALIDDATA when the bytes are no
// picture we read.
HRESULT D3DXCreateTextureFromFileInMemory(const std::shared_ptr<IDirect3DDevice9>& device, const void* data,
                                          UINT size, std::shared_ptr<IDirect3DTexture9>& texture);

// The same with every choice open. `filter` scales the picture to the
// texture size (any filter but D3DX_FILTER_NONE resamples with area
// averaging or bilinear interpolation); the mip levels are always
// box-filtered, whatever `mipFilter` asks. A non-zero `colorKey` turns texels
// of exactly that ARGB value into transparent black.
HRESULT D3DXCreateTextureFromFileInMemoryEx(const std::shared_ptr<IDirect3DDevice9>& device, const void* data,
                                            UINT size, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, std::shared_ptr<IDirect3DTexture9>& texture);

// Called for every texel of every level with the texel's centre in texture
// coordinates (0..1) and the size of one texel; writes the colour as
// (x, y, z, w) = (r, g, b, a), each 0..1.
using LPD3DXFILL2D = void (*)(D3DXVECTOR4* out, const D3DXVECTOR2* texCoord, const D3DXVECTOR2* texelSize,
                              void* data);

HRESULT D3DXFillTexture(const std::shared_ptr<IDirect3DTexture9>& texture, LPD3DXFILL2D function, void* data);
