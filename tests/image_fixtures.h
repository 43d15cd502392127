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
std::vector<BYTE> Png(const TestPicture& picture, bool alpha);
std::vector<BYTE> Jpeg(const TestPicture& picture);  // best quality, no chroma subsampling
