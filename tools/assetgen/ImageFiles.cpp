// ImageFiles: BMP writer and the libpng/libjpeg encoders.
#include "ImageFiles.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// Encodes pictures with float channels as BMP, PNG or JPEG bytes in memory. EncodeImage chooses
// the encoder, and each encoder converts its channels with ToByte, so all formats start from the
// same 8-bit values. The BMP is laid out field by field with PutLe, lowest byte first. libpng
// receives the whole picture at once, libjpeg one row at a time. Alpha is kept only in the 32-bit
// BMP and the RGBA PNG.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EncodeBmp(const Texture& picture, bool withAlpha) {
  const int w = picture.Width(), h = picture.Height();
  const uint32_t headerSize = withAlpha ? 108 : 40;  // BITMAPV4HEADER or BITMAPINFOHEADER
  // 24-bit rows are rounded up to a multiple of 4: a width of 5 needs 15 bytes and takes (15 + 3)
  // & ~3 = 16. Rows of 4-byte pixels need no padding.
  const uint32_t rowBytes = withAlpha ? 4u * w : (3u * w + 3u) & ~3u;
  const uint32_t pixelOffset = 14 + headerSize;
  const uint32_t fileSize = pixelOffset + rowBytes * h;
  std::vector<uint8_t> out;
  out.reserve(fileSize);
  out.push_back('B'), out.push_back('M');
  PutLe(out, fileSize, 4);
  PutLe(out, 0, 4);
  PutLe(out, pixelOffset, 4);
  PutLe(out, headerSize, 4);
  PutLe(out, static_cast<uint32_t>(w), 4);
  PutLe(out, static_cast<uint32_t>(h), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);
  PutLe(out, withAlpha ? 32 : 24, 2);
  PutLe(out, withAlpha ? 3 : 0, 4);  // BI_BITFIELDS or BI_RGB
  PutLe(out, rowBytes * h, 4);
  PutLe(out, 2835, 4), PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 0, 4), PutLe(out, 0, 4);
  if (withAlpha) {
    // Masks for red, green, blue and alpha in a little-endian 32-bit pixel. Blue is the lowest
    // byte, which matches the B, G, R, A order written below.
    PutLe(out, 0x00FF0000, 4), PutLe(out, 0x0000FF00, 4), PutLe(out, 0x000000FF, 4), PutLe(out, 0xFF000000, 4);
    PutLe(out, 0x73524742, 4);  // LCS_sRGB ('sRGB')
    // These 48 bytes complete the header: 40 + 16 for the masks + 4 for the colour space + 48 =
    // 108.
    for (int i = 0; i < 12; ++i) PutLe(out, 0, 4);  // endpoints and gammas, unused with sRGB
  }
  for (int y = h - 1; y >= 0; --y) {
    // Padding is counted from the row's start, because the 54 or 122 header bytes before the
    // pixels are not a multiple of 4.
    const size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      const Rgba& p = picture.At(x, y);
      out.push_back(ToByte(p.B)), out.push_back(ToByte(p.G)), out.push_back(ToByte(p.R));
      if (withAlpha) out.push_back(ToByte(p.A));
    }
    while (out.size() - rowStart < rowBytes) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodePng(const Texture& picture, bool withAlpha) {
  const int w = picture.Width(), h = picture.Height(), channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * channels);
  size_t i = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba& p = picture.At(x, y);
      pixels[i++] = ToByte(p.R), pixels[i++] = ToByte(p.G), pixels[i++] = ToByte(p.B);
      if (withAlpha) pixels[i++] = ToByte(p.A);
    }
  // libpng's simplified interface: no setjmp, and it writes no time stamp.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer the call only reports the size needed; the second call writes the file. The row
  // stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) throw std::runtime_error(std::string("libpng: ") + image.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) throw std::runtime_error(std::string("libpng: ") + image.message);
  out.resize(size);
  return out;
}

}  // namespace

// Clamping comes first, so 1.2 gives 255 and -0.1 gives 0 instead of wrapping; 0.5 gives 127.5,
// rounded to 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

std::vector<uint8_t> EncodeJpeg(const Texture& picture, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error manager must be in place before the compressor is created, since creation can
  // already report errors.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and leaves it to the caller, hence the free at the end.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads the input colour space, so that is set before; it also installs default quality tables,
  // so the quality is set after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgba& p = picture.At(x, y);
      row[3 * static_cast<size_t>(x)] = ToByte(p.R), row[3 * static_cast<size_t>(x) + 1] = ToByte(p.G), row[3 * static_cast<size_t>(x) + 2] = ToByte(p.B);
    }
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  // buffer and size are final only after jpeg_finish_compress, and the copy must be made before
  // the free.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

std::vector<uint8_t> EncodeImage(const Texture& picture, ImageFormat format) {
  switch (format) {
    case ImageFormat::Bmp24: return EncodeBmp(picture, false);
    case ImageFormat::Bmp32: return EncodeBmp(picture, true);
    case ImageFormat::PngRgb: return EncodePng(picture, false);
    case ImageFormat::PngRgba: return EncodePng(picture, true);
    case ImageFormat::Jpeg: return EncodeJpeg(picture, 90);
  }
  return {};
}

}  // namespace assetgen
