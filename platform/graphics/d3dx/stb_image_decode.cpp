// stb_image_decode.cpp: PNG and JPEG through stb_image, for the browser
// build, where libpng and libjpeg are not to be had. The size is checked
// from the header before anything is decoded. stb_image's JPEG decoder
// rounds its colour conversion a level or two apart from libjpeg's.
#include <stb/stb_image.h>

#include <cstdint>

#include "image_decode.h"

namespace {

// Alpha: whether the file's own channels include one (a PNG palette with
// transparency counts).
HRESULT DecodeWithStb(const BYTE* data, size_t size, bool keepAlpha, DecodedImage& image) {
  if (size > size_t{INT32_MAX}) return D3DXERR_INVALIDDATA;
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return D3DXERR_INVALIDDATA;
  if (width <= 0 || height <= 0 || !ImageSizeAcceptable(static_cast<UINT>(width), static_cast<UINT>(height)))
    return D3DXERR_INVALIDDATA;
  stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!rgba) return D3DXERR_INVALIDDATA;
  image.Width = static_cast<UINT>(width);
  image.Height = static_cast<UINT>(height);
  const bool hasAlpha = keepAlpha && (channels == 2 || channels == 4);
  image.FileFormat = hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
  image.Texels.resize(size_t{image.Width} * image.Height);
  for (size_t i = 0; i < image.Texels.size(); ++i) {
    const stbi_uc* texel = rgba + i * 4;
    const DWORD alpha = hasAlpha ? texel[3] : 0xFF;
    image.Texels[i] = alpha << 24 | DWORD{texel[0]} << 16 | DWORD{texel[1]} << 8 | texel[2];
  }
  stbi_image_free(rgba);
  return D3D_OK;
}

}  // namespace

HRESULT DecodePng(const BYTE* data, size_t size, DecodedImage& image) { return DecodeWithStb(data, size, true, image); }

HRESULT DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image) {
  return DecodeWithStb(data, size, false, image);
}
