// JpegImage: a JPEG picture decoded by libjpeg into 8-bit RGB rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Height rows of Width R, G, B triples, top row first
};

// Decodes `size` bytes of JPEG data (colour or greyscale) into `image`.
// On failure returns false, leaves `image` empty and says why in `error`.
// Pictures larger than 8192 pixels on a side are refused.
bool DecodeJpeg(const unsigned char* data, size_t size, RgbImage& image, std::string& error);
