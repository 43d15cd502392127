// bmp_decode.cpp: Windows and OS/2 bitmaps: the OS/2 core header (3-byte
// palette entries) and the INFO, V4 and V5 headers; 1-, 4- and 8-bit
// palettes, uncompressed or BI_RLE8/BI_RLE4; 16- and 32-bit pixels in the
// default layouts (X1R5G5B5, X8R8G8B8) or BI_BITFIELDS masks, with alpha only
// where a mask gives it; 24-bit; rows bottom-up or top-down. Every offset
// and count the header claims is checked against the file before use.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp_rle.h"
#include "image_decode.h"

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr DWORD CoreHeaderSize = 12;
constexpr DWORD Os2HeaderSize = 64;  // OS/2 2.x: INFO's fields, other compression codes
constexpr DWORD InfoHeaderSizes[] = {40, 52, 56, Os2HeaderSize, 108, 124};
constexpr DWORD BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

DWORD Read16(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8; }
DWORD Read32(const BYTE* p) { return Read16(p) | Read16(p + 2) << 16; }

enum Channel { Red, Green, Blue, Alpha };
using Masks = std::array<DWORD, 4>;

// The pixel layouts D3DX names, by bit count and masks; others are read as
// well and described by the 8-bit format with the same channels.
struct MaskedLayout {
  DWORD BitCount;
  Masks Layout;
  D3DFORMAT Format;
};
// The layouts of BI_RGB pixels.
constexpr Masks Rgb16Masks{0x7C00, 0x03E0, 0x001F, 0}, Rgb32Masks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
constexpr MaskedLayout MaskedLayouts[] = {
    {16, Rgb16Masks, D3DFMT_X1R5G5B5},
    {16, {0xF800, 0x07E0, 0x001F, 0}, D3DFMT_R5G6B5},
    {16, {0x7C00, 0x03E0, 0x001F, 0x8000}, D3DFMT_A1R5G5B5},
    {16, {0x0F00, 0x00F0, 0x000F, 0xF000}, D3DFMT_A4R4G4B4},
    {16, {0x0F00, 0x00F0, 0x000F, 0}, D3DFMT_X4R4G4B4},
    {32, Rgb32Masks, D3DFMT_X8R8G8B8},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, D3DFMT_A8R8G8B8},
};

D3DFORMAT MaskedFormat(DWORD bitCount, const Masks& masks) {
  for (const MaskedLayout& layout : MaskedLayouts)
    if (layout.BitCount == bitCount && layout.Layout == masks) return layout.Format;
  return masks[Alpha] != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// One channel of a masked pixel, scaled to 0..255.
struct ChannelMask {
  DWORD Mask = 0;
  int Shift = 0;
  DWORD Max = 0;

  explicit ChannelMask(DWORD mask) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  // A mask with holes in it describes no real pixel layout.
  bool Contiguous() const { return (Max & (Max + 1)) == 0; }
  DWORD Extract(DWORD pixel, DWORD absent) const {
    if (Mask == 0) return absent;
    return DWORD((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

// Masks that fit the pixel, do not overlap, have no holes and give colour.
bool MasksValid(DWORD bitCount, const Masks& masks) {
  const uint64_t pixelBits = (uint64_t{1} << bitCount) - 1;
  DWORD seen = 0;
  for (DWORD mask : masks) {
    if ((mask & ~pixelBits) != 0 || (mask & seen) != 0 || !ChannelMask(mask).Contiguous()) return false;
    seen |= mask;
  }
  return (masks[Red] | masks[Green] | masks[Blue]) != 0;
}

// What the headers say, every offset already known to lie inside the file.
struct BmpLayout {
  UINT Width = 0, Height = 0;
  bool TopDown = false;
  DWORD BitCount = 0;
  DWORD Compression = BI_RGB;
  Masks PixelMasks{};
  std::span<const BYTE> Palette;
  size_t PaletteEntryBytes = 4;
  std::span<const BYTE> Pixels;  // from the pixel offset to the end of the file

  bool Palettised() const { return BitCount <= 8; }
  size_t PaletteCount() const { return Palette.size() / PaletteEntryBytes; }
};

bool KnownCombination(DWORD headerSize, DWORD bitCount, DWORD compression) {
  switch (compression) {
    case BI_RGB: return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                        bitCount == 32;
    case BI_RLE8: return bitCount == 8;
    case BI_RLE4: return bitCount == 4;
    // OS/2 2.x uses these codes for Huffman and 24-bit RLE, which nobody reads.
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: return headerSize != Os2HeaderSize && (bitCount == 16 || bitCount == 32);
    default: return false;  // JPEG or PNG inside a bitmap: a printer's format
  }
}

bool ReadLayout(std::span<const BYTE> file, BmpLayout& layout) {
  if (file.size() < FileHeaderSize + 4) return false;
  const size_t pixelOffset = Read32(&file[10]);
  const BYTE* info = &file[FileHeaderSize];
  const DWORD headerSize = Read32(info);
  if (headerSize > file.size() - FileHeaderSize) return false;
  const bool core = headerSize == CoreHeaderSize;
  if (!core && std::find(std::begin(InfoHeaderSizes), std::end(InfoHeaderSizes), headerSize) == std::end(InfoHeaderSizes))
    return false;

  int64_t height = 0;
  DWORD paletteCount = 0;
  if (core) {
    layout.Width = Read16(info + 4);
    height = Read16(info + 6);
    layout.BitCount = Read16(info + 10);
    layout.PaletteEntryBytes = 3;
  } else {
    const int32_t width = static_cast<int32_t>(Read32(info + 4));
    if (width <= 0) return false;
    layout.Width = static_cast<UINT>(width);
    height = static_cast<int32_t>(Read32(info + 8));
    layout.BitCount = Read16(info + 14);
    layout.Compression = Read32(info + 16);
    paletteCount = Read32(info + 32);
  }
  layout.TopDown = height < 0;
  layout.Height = static_cast<UINT>(height < 0 ? -height : height);
  if (!ImageSizeAcceptable(layout.Width, layout.Height) ||
      !KnownCombination(headerSize, layout.BitCount, layout.Compression))
    return false;

  // Masks sit inside a long header, or right after a 40-byte one.
  size_t paletteStart = FileHeaderSize + headerSize;
  const bool bitfields = layout.Compression == BI_BITFIELDS || layout.Compression == BI_ALPHABITFIELDS;
  if (bitfields) {
    size_t maskCount = layout.Compression == BI_ALPHABITFIELDS || headerSize >= 56 ? 4 : 3;
    if (headerSize == 52) maskCount = 3;  // room for the colour masks only
    if (headerSize < 52) {
      if (file.size() - paletteStart < maskCount * 4) return false;
      paletteStart += maskCount * 4;
    }
    for (size_t i = 0; i < maskCount; ++i) layout.PixelMasks[i] = Read32(info + 40 + i * 4);
    if (!MasksValid(layout.BitCount, layout.PixelMasks)) return false;
  } else {
    layout.PixelMasks = layout.BitCount == 16 ? Rgb16Masks : Rgb32Masks;
  }

  // The palette holds what the header counts (all 2^bits when it says 0),
  // and ends where the pixels begin.
  if (pixelOffset < paletteStart || pixelOffset >= file.size()) return false;
  if (layout.Palettised()) {
    const DWORD most = DWORD{1} << layout.BitCount;
    size_t entries = paletteCount == 0 || paletteCount > most ? most : paletteCount;
    entries = std::min(entries, (pixelOffset - paletteStart) / layout.PaletteEntryBytes);
    if (entries == 0) return false;
    layout.Palette = file.subspan(paletteStart, entries * layout.PaletteEntryBytes);
  }
  layout.Pixels = file.subspan(pixelOffset);
  return true;
}

// Rows of palette indices (file order) to texels.
bool PaintIndices(const BmpLayout& layout, std::span<const BYTE> indices, UINT row, std::span<D3DCOLOR> texels) {
  for (UINT x = 0; x < layout.Width; ++x) {
    const BYTE index = indices[size_t{row} * layout.Width + x];
    if (index >= layout.PaletteCount()) return false;
    const BYTE* entry = &layout.Palette[index * layout.PaletteEntryBytes];
    texels[x] = 0xFF000000u | DWORD(entry[2]) << 16 | DWORD(entry[1]) << 8 | entry[0];
  }
  return true;
}

// Palette indices of one uncompressed row, most significant bits first.
void UnpackIndices(const BYTE* row, UINT width, DWORD bitCount, std::span<BYTE> indices) {
  const DWORD perByte = 8 / bitCount, mask = (DWORD{1} << bitCount) - 1;
  for (UINT x = 0; x < width; ++x) {
    const DWORD shift = 8 - bitCount * (x % perByte + 1);
    indices[x] = static_cast<BYTE>((row[x / perByte] >> shift) & mask);
  }
}

void PaintPixels(const BmpLayout& layout, const BYTE* row, std::span<D3DCOLOR> texels) {
  if (layout.BitCount == 24) {
    for (UINT x = 0; x < layout.Width; ++x) {
      const BYTE* p = row + size_t{x} * 3;
      texels[x] = 0xFF000000u | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
    }
    return;
  }
  const ChannelMask red(layout.PixelMasks[Red]), green(layout.PixelMasks[Green]), blue(layout.PixelMasks[Blue]),
      alpha(layout.PixelMasks[Alpha]);
  for (UINT x = 0; x < layout.Width; ++x) {
    const DWORD pixel = layout.BitCount == 16 ? Read16(row + size_t{x} * 2) : Read32(row + size_t{x} * 4);
    texels[x] = alpha.Extract(pixel, 255) << 24 | red.Extract(pixel, 0) << 16 | green.Extract(pixel, 0) << 8 |
                blue.Extract(pixel, 0);
  }
}

bool Paint(const BmpLayout& layout, DecodedImage& image) {
  image.Width = layout.Width;
  image.Height = layout.Height;
  image.Texels.resize(size_t{layout.Width} * layout.Height);
  const auto texelRow = [&](UINT fileRow) {
    const UINT top = layout.TopDown ? fileRow : layout.Height - 1 - fileRow;
    return std::span(image.Texels).subspan(size_t{top} * layout.Width, layout.Width);
  };

  std::vector<BYTE> indices;
  if (layout.Compression == BI_RLE8 || layout.Compression == BI_RLE4) {
    if (!ExpandRle(layout.Pixels, layout.Width, layout.Height, layout.Compression == BI_RLE4, indices)) return false;
    for (UINT row = 0; row < layout.Height; ++row)
      if (!PaintIndices(layout, indices, row, texelRow(row))) return false;
    return true;
  }

  // Rows are padded to whole 32-bit words; the last may lack its padding.
  const size_t rowBytes = (size_t{layout.Width} * layout.BitCount + 31) / 32 * 4;
  const size_t lastRowBytes = (size_t{layout.Width} * layout.BitCount + 7) / 8;
  if (layout.Pixels.size() < rowBytes * (layout.Height - 1) + lastRowBytes) return false;
  if (layout.Palettised()) indices.resize(layout.Width);
  for (UINT row = 0; row < layout.Height; ++row) {
    const BYTE* source = &layout.Pixels[rowBytes * row];
    if (!layout.Palettised()) {
      PaintPixels(layout, source, texelRow(row));
      continue;
    }
    UnpackIndices(source, layout.Width, layout.BitCount, indices);
    if (!PaintIndices(layout, indices, 0, texelRow(row))) return false;
  }
  return true;
}

}  // namespace

HRESULT DecodeBmp(const BYTE* data, size_t size, DecodedImage& image) {
  BmpLayout layout;
  if (!ReadLayout({data, size}, layout) || !Paint(layout, image)) return D3DXERR_INVALIDDATA;
  if (layout.Palettised())
    image.FileFormat = D3DFMT_P8;
  else if (layout.BitCount == 24)
    image.FileFormat = D3DFMT_R8G8B8;
  else
    image.FileFormat = MaskedFormat(layout.BitCount, layout.PixelMasks);
  return D3D_OK;
}
