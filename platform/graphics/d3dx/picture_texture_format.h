// picture_texture_format.h: the texture D3DX makes of a picture when the
// caller leaves the choices to it, as D3DXCreateTextureFromFileInMemory
// does (every choice of the Ex call at its default):
// - format: the one that describes the file's data (what D3DX reports as
//   the picture's format); where no texture can have that one, the nearest
//   that keeps every channel the file has: 24-bit colour gains an unused X
//   byte, palettes are expanded to A8R8G8B8, 16 bits per channel become 8;
// - size: the file's, each side rounded up to a power of two (D3DX_DEFAULT),
//   the picture resampled to it; D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE
//   keep the file's size exactly; a side the device cannot hold is halved
//   until it fits;
// - mip chain: complete, down to 1x1 (levels D3DX_DEFAULT or 0), each level
//   the box-filtered half of the one above; D3DX_FROM_FILE gives the one
//   level a BMP, JPEG or PNG carries.
#pragma once

#include "d3d9_types.h"

struct PictureTextureFormat {
  const char* Kind;   // the pictures whose data the file format describes
  D3DFORMAT File;     // DecodedImage::FileFormat
  D3DFORMAT Texture;  // the texture's format
};

inline constexpr PictureTextureFormat PictureTextureFormats[] = {
    {"24-bit BMP, colour JPEG, RGB PNG", D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},
    {"32-bit BMP without alpha", D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
    {"32-bit BMP with an alpha mask, RGBA PNG, RGB PNG with tRNS", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
    {"1-, 4- and 8-bit BMP (RLE too), palette PNG", D3DFMT_P8, D3DFMT_A8R8G8B8},
    {"16-bit BMP without masks, or X1R5G5B5 masks", D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5},
    {"16-bit BMP with R5G6B5 masks", D3DFMT_R5G6B5, D3DFMT_R5G6B5},
    {"16-bit BMP with A1R5G5B5 masks", D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
    {"16-bit BMP with A4R4G4B4 masks", D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4},
    {"16-bit BMP with X4R4G4B4 masks", D3DFMT_X4R4G4B4, D3DFMT_X8R8G8B8},
    {"greyscale JPEG, 1- to 8-bit grey PNG", D3DFMT_L8, D3DFMT_L8},
    {"16-bit grey PNG", D3DFMT_L16, D3DFMT_L8},
    {"grey PNG with alpha or tRNS", D3DFMT_A8L8, D3DFMT_A8R8G8B8},
    {"16-bit RGB, RGBA and grey+alpha PNG", D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8},
};

// The texture format for a picture of `file`'s format; A8R8G8B8 for one the
// table does not know.
constexpr D3DFORMAT TextureFormatFor(D3DFORMAT file) {
  for (const PictureTextureFormat& row : PictureTextureFormats)
    if (row.File == file) return row.Texture;
  return D3DFMT_A8R8G8B8;
}
