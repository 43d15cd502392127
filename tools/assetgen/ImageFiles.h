// ImageFiles: encodes a Texture as the image files the archive stores:
// BMP (24-bit, or 32-bit with an alpha mask), PNG (libpng) and JPEG (libjpeg).
// All encoders are deterministic: no time stamps or text chunks.
#pragma once

#include <cstdint>
#include <vector>

#include "Texture.h"

namespace assetgen {

enum class ImageFormat {
  Bmp24,   // BITMAPINFOHEADER, bottom-up BGR rows padded to 4 bytes
  Bmp32,   // BITMAPV4HEADER with BI_BITFIELDS masks, BGRA, alpha kept
  PngRgb,  // 8-bit RGB
  PngRgba, // 8-bit RGBA
  Jpeg,    // baseline, 4:2:0, quality 90
};

std::vector<uint8_t> EncodeImage(const Texture& picture, ImageFormat format);
std::vector<uint8_t> EncodeJpeg(const Texture& picture, int quality);

// Channel value 0..1 to a byte, rounded.
uint8_t ToByte(float value);

}  // namespace assetgen
