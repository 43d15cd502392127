// png_decode.cpp: PNG through libpng's simplified reader, which handles
// every bit depth, palette and transparency chunk and reports errors as a
// return value. A file with an alpha channel or tRNS chunk keeps its alpha.
#include <png.h>

#include "image_decode.h"

HRESULT DecodePng(const BYTE* data, size_t size, DecodedImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return D3DXERR_INVALIDDATA;
  if (!ImageSizeAcceptable(png.width, png.height)) {
    png_image_free(&png);
    return D3DXERR_INVALIDDATA;
  }
  image.Width = png.width;
  image.Height = png.height;
  image.HasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // BGRA bytes are exactly a little-endian A8R8G8B8 word.
  png.format = PNG_FORMAT_BGRA;
  image.Texels.resize(size_t{png.width} * png.height);
  const bool read = png_image_finish_read(&png, nullptr, image.Texels.data(), 0, nullptr);
  png_image_free(&png);
  return read ? D3D_OK : D3DXERR_INVALIDDATA;
}
