// image_fixtures.h: small picture files made in the test itself: BMPs
// written byte by byte, PNG and JPEG through libpng and libjpeg.
#pragma once

#include <vector>

#include "d3d9_types.h"

struct TestPicture {
  UINT Width, Height;
  std::vector<D3DCOLOR> Texels;  // A8R8G8B8, top row first
};

std::vector<BYTE> Bmp24(const TestPicture& picture);
std::vector<BYTE> Bmp32Bitfields(const TestPicture& picture);  // with an alpha mask
std::vector<BYTE> Bmp8(const TestPicture& picture);            // palettised, one entry per distinct colour
// A bottom-up BI_RLE8 (or BI_RLE4) bitmap holding `codes` as they are.
std::vector<BYTE> BmpRle(UINT width, UINT height, bool fourBit, const std::vector<D3DCOLOR>& palette,
                         const std::vector<BYTE>& codes);
std::vector<BYTE> Png(const TestPicture& picture, bool alpha);
// An 8-bit palette PNG written chunk by chunk: a grey palette of `entries`
// colours, and `indices` (width x height) as they are, in range or not.
std::vector<BYTE> PalettePng(UINT width, UINT height, UINT entries, const std::vector<BYTE>& indices);
std::vector<BYTE> Jpeg(const TestPicture& picture);  // best quality, no chroma subsampling
