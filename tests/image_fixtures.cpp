// image_fixtures.cpp: writers for the test pictures.
#include "image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

// Low byte first, as BMP fields are little-endian. Bits above the low 16 are dropped, which lets
// Put32 build on this with two halves.
void Put16(std::vector<BYTE>& out, DWORD v) {
  out.push_back(BYTE(v));
  out.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// File header and a BITMAPINFOHEADER for a bottom-up picture; `extra` bytes
// (masks, palette) follow the info header before the pixels.
std::vector<BYTE> BmpHeader(const TestPicture& p, DWORD bits, DWORD compression, DWORD extra, DWORD colours) {
  // BMP rows are padded to a multiple of four bytes. Three pixels at 24 bits are 72 bits, (72 +
  // 31) / 32 = 3 words, so 12 bytes: 9 of colour and 3 of padding.
  const DWORD rowBytes = (p.Width * bits + 31) / 32 * 4;
  const DWORD offset = 14 + 40 + extra;
  std::vector<BYTE> out{'B', 'M'};
  Put32(out, offset + rowBytes * p.Height);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, p.Width);
  // A positive height marks the picture as bottom-up, so the writers below have to emit the last
  // row first.
  Put32(out, p.Height);
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, rowBytes * p.Height);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, 0);
  return out;
}

// Counts from the row's own start, not from the start of the file, because the 54 bytes of headers
// are not a multiple of four.
void PadRow(std::vector<BYTE>& out, size_t rowStart) {
  while ((out.size() - rowStart) % 4) out.push_back(0);
}

}  // namespace

std::vector<BYTE> Bmp24(const TestPicture& p) {
  std::vector<BYTE> out = BmpHeader(p, 24, 0, 0, 0);
  // The test comes before the decrement, so the body sees Height - 1 down to 0 and the unsigned
  // counter still ends the loop correctly; a height of 0 runs nothing.
  for (UINT row = p.Height; row-- > 0;) {
    const size_t start = out.size();
    for (UINT x = 0; x < p.Width; ++x) {
      const D3DCOLOR c = p.Texels[row * p.Width + x];
      out.insert(out.end(), {BYTE(c), BYTE(c >> 8), BYTE(c >> 16)});
    }
    PadRow(out, start);
  }
  return out;
}

std::vector<BYTE> Bmp32Bitfields(const TestPicture& p) {
  // BI_ALPHABITFIELDS: four masks after the 40-byte header.
  std::vector<BYTE> out = BmpHeader(p, 32, 6, 16, 0);
  // Red, green, blue, alpha, matching the A8R8G8B8 texels that are then written unchanged.
  // Four-byte pixels need no row padding.
  for (DWORD mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
  for (UINT row = p.Height; row-- > 0;)
    for (UINT x = 0; x < p.Width; ++x) Put32(out, p.Texels[row * p.Width + x]);
  return out;
}

std::vector<BYTE> BmpRle(UINT width, UINT height, bool fourBit, const std::vector<D3DCOLOR>& palette,
                         const std::vector<BYTE>& codes) {
  std::vector<BYTE> out = BmpHeader({width, height, {}}, fourBit ? 4 : 8, fourBit ? 2 : 1, DWORD(palette.size() * 4),
                                    DWORD(palette.size()));
  for (D3DCOLOR c : palette) Put32(out, c & 0x00FFFFFF);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

// Palette entries are numbered in order of first appearance. An index is one byte, so the picture
// may hold at most 256 distinct texel values; texels differing only in alpha take separate
// entries, although the file stores no alpha for them.
std::vector<BYTE> Bmp8(const TestPicture& p) {
  std::vector<D3DCOLOR> palette;
  for (D3DCOLOR c : p.Texels)
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  std::vector<BYTE> out = BmpHeader(p, 8, 0, DWORD(palette.size() * 4), DWORD(palette.size()));
  for (D3DCOLOR c : palette) Put32(out, c & 0x00FFFFFF);
  for (UINT row = p.Height; row-- > 0;) {
    const size_t start = out.size();
    for (UINT x = 0; x < p.Width; ++x) {
      const auto at = std::find(palette.begin(), palette.end(), p.Texels[row * p.Width + x]);
      out.push_back(BYTE(at - palette.begin()));
    }
    PadRow(out, start);
  }
  return out;
}

std::vector<BYTE> Png(const TestPicture& p, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.Width;
  image.height = p.Height;
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<BYTE> source;
  for (D3DCOLOR c : p.Texels) {
    source.insert(source.end(), {BYTE(c), BYTE(c >> 8), BYTE(c >> 16)});
    if (alpha) source.push_back(BYTE(c >> 24));
  }
  png_alloc_size_t size = 0;
  // With no output buffer this call only reports the size needed; the second call does the
  // writing. A row stride of 0 means tightly packed rows, as built above.
  png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
  std::vector<BYTE> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr)) std::abort();
  out.resize(size);
  return out;
}

namespace {

void PutBig32(std::vector<BYTE>& out, DWORD v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(BYTE(v >> shift));
}

// The length field counts the data alone, while the checksum covers type and data. That is why
// `start` is taken after the length has been written.
void PngChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data) {
  PutBig32(out, DWORD(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, DWORD(crc32(0, &out[start], uInt(out.size() - start))));
}

}  // namespace

std::vector<BYTE> PalettePng(UINT width, UINT height, UINT entries, const std::vector<BYTE>& indices) {
  std::vector<BYTE> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<BYTE> header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {8, PNG_COLOR_TYPE_PALETTE, 0, 0, 0});
  PngChunk(out, "IHDR", header);
  std::vector<BYTE> palette;
  // Three equal bytes make a grey: entries run 0, 40, 80 up to 240 for entry 6, then the byte
  // wraps and entry 7 becomes 280 - 256 = 24.
  for (UINT i = 0; i < entries; ++i) palette.insert(palette.end(), 3, BYTE(i * 40));
  PngChunk(out, "PLTE", palette);
  std::vector<BYTE> rows;
  for (UINT y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    rows.insert(rows.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
  }
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<BYTE> packed(packedSize);
  if (compress(packed.data(), &packedSize, rows.data(), uLong(rows.size())) != Z_OK) std::abort();
  // compress replaced the worst-case bound in packedSize with the real length, so the unused tail
  // is cut before the chunk is measured.
  packed.resize(packedSize);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

std::vector<BYTE> Jpeg(const TestPicture& p) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr error{};
  jpeg.err = jpeg_std_error(&error);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate the output itself, so it must be freed here
  // after the copy.
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = p.Width;
  jpeg.image_height = p.Height;
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 100, TRUE);
  // Has to follow jpeg_set_defaults, which would overwrite the factors, and precede
  // jpeg_start_compress, which uses them.
  jpeg.comp_info[0].h_samp_factor = jpeg.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<BYTE> row(p.Width * 3);
  while (jpeg.next_scanline < jpeg.image_height) {
    for (UINT x = 0; x < p.Width; ++x) {
      // jpeg_write_scanlines advances next_scanline, so it serves as both row index and loop
      // counter.
      const D3DCOLOR c = p.Texels[jpeg.next_scanline * p.Width + x];
      row[x * 3] = BYTE(c >> 16);
      row[x * 3 + 1] = BYTE(c >> 8);
      row[x * 3 + 2] = BYTE(c);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&jpeg, &line, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::vector<BYTE> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}
