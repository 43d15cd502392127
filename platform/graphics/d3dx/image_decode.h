// image_decode.h: turns the bytes of a BMP, PNG or JPEG file into ARGB
// texels, top row first. Every decoder checks the file against its own
// claims and refuses absurd sizes before allocating, so a corrupt archive
// item ends as D3DXERR_INVALIDDATA, never as a crash or a giant allocation.
#pragma once

#include <cstddef>
#include <vector>

#include "d3d9_types.h"

struct DecodedImage {
  UINT Width = 0;
  UINT Height = 0;
  // The format that describes the file's own data most closely: R8G8B8 for
  // a 24-bit bitmap, P8 for any palette, L8 for a grey JPEG, ... (what
  // D3DX reports as the picture's format). Texels are A8R8G8B8 whatever it is.
  D3DFORMAT FileFormat = D3DFMT_UNKNOWN;
  std::vector<D3DCOLOR> Texels;   // A8R8G8B8, row 0 at the top

  D3DCOLOR& At(UINT x, UINT y) { return Texels[size_t{y} * Width + x]; }
  D3DCOLOR At(UINT x, UINT y) const { return Texels[size_t{y} * Width + x]; }
};

// Larger pictures are refused outright: 4096 is the largest texture side
// of the hardware Direct3D 9 ran on, and the cap bounds what one picture
// may allocate: 16 Mi texels, 64 MiB decoded.
constexpr UINT MaxImageSide = 4096;

// True when a picture of this size may be allocated.
constexpr bool ImageSizeAcceptable(UINT width, UINT height) {
  return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide;
}

// D3D_OK, or D3DXERR_INVALIDDATA when the bytes are no picture we can read.
HRESULT DecodeImage(const void* data, size_t size, DecodedImage& image);

// The decoders behind DecodeImage; each assumes its signature matched.
HRESULT DecodeBmp(const BYTE* data, size_t size, DecodedImage& image);
HRESULT DecodePng(const BYTE* data, size_t size, DecodedImage& image);
HRESULT DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image);
