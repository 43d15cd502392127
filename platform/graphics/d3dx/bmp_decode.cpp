// bmp_decode.cpp: Windows bitmaps: uncompressed 24- and 32-bit BI_RGB,
// 16- and 32-bit BI_BITFIELDS (with an alpha mask when the header has one),
// and 8-bit palettised pictures. Bottom-up and top-down row orders.
#include <bit>
#include <cstdint>

#include "image_decode.h"

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr DWORD BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

DWORD Read16(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8; }
DWORD Read32(const BYTE* p) { return Read16(p) | Read16(p + 2) << 16; }

// One channel of a BI_BITFIELDS pixel, scaled to 0..255.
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
  bool Valid() const { return Mask == 0 || (Max & (Max + 1)) == 0; }
  DWORD Extract(DWORD pixel, DWORD absent) const {
    if (Mask == 0) return absent;
    return DWORD((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

}  // namespace

HRESULT DecodeBmp(const BYTE* data, size_t size, DecodedImage& image) {
  if (size < FileHeaderSize + 40) return D3DXERR_INVALIDDATA;
  const DWORD pixelOffset = Read32(data + 10);
  const BYTE* info = data + FileHeaderSize;
  const DWORD infoSize = Read32(info);
  const int32_t width = static_cast<int32_t>(Read32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Read32(info + 8));
  const DWORD bitCount = Read16(info + 14);
  const DWORD compression = Read32(info + 16);
  DWORD paletteCount = Read32(info + 32);
  if (infoSize < 40 || infoSize > size - FileHeaderSize || width <= 0 || rawHeight == 0 ||
      rawHeight == INT32_MIN)
    return D3DXERR_INVALIDDATA;
  const bool topDown = rawHeight < 0;
  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(topDown ? -rawHeight : rawHeight);
  if (!ImageSizeAcceptable(w, h)) return D3DXERR_INVALIDDATA;

  // Bitfield masks sit inside a long header, or right after a 40-byte one.
  const BYTE* masks = info + 40;
  const bool bitfields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
  const size_t maskCount = compression == BI_ALPHABITFIELDS || infoSize >= 56 ? 4 : 3;
  if (bitfields && (bitCount == 16 || bitCount == 32)) {
    if (infoSize < 52 && FileHeaderSize + 40 + maskCount * 4 > size) return D3DXERR_INVALIDDATA;
  } else if (!(compression == BI_RGB && (bitCount == 8 || bitCount == 24 || bitCount == 32))) {
    return D3DXERR_INVALIDDATA;  // RLE, 1/4-bit, PNG/JPEG-in-BMP: not used by any picture of ours
  }
  const ChannelMask red(bitfields ? Read32(masks) : 0x00FF0000), green(bitfields ? Read32(masks + 4) : 0x0000FF00),
      blue(bitfields ? Read32(masks + 8) : 0x000000FF), alpha(bitfields && maskCount == 4 ? Read32(masks + 12) : 0);
  if (!red.Valid() || !green.Valid() || !blue.Valid() || !alpha.Valid()) return D3DXERR_INVALIDDATA;

  // The palette follows the header (and any masks after a 40-byte header).
  const BYTE* palette = info + infoSize;
  if (bitCount == 8) {
    if (paletteCount == 0 || paletteCount > 256) paletteCount = 256;
    if (size_t(palette - data) + size_t{paletteCount} * 4 > size) return D3DXERR_INVALIDDATA;
  }

  const size_t rowBytes = (size_t{w} * bitCount + 31) / 32 * 4;
  if (pixelOffset > size || rowBytes * h > size - pixelOffset) return D3DXERR_INVALIDDATA;

  image.Width = w;
  image.Height = h;
  image.HasAlpha = alpha.Mask != 0;
  image.Texels.resize(size_t{w} * h);
  for (UINT row = 0; row < h; ++row) {
    const BYTE* source = data + pixelOffset + rowBytes * (topDown ? row : h - 1 - row);
    for (UINT x = 0; x < w; ++x) {
      D3DCOLOR texel;
      if (bitCount == 8) {
        const BYTE index = source[x];
        if (index >= paletteCount) return D3DXERR_INVALIDDATA;
        texel = 0xFF000000u | (Read32(palette + size_t{index} * 4) & 0x00FFFFFF);
      } else if (bitCount == 24) {
        const BYTE* p = source + size_t{x} * 3;
        texel = 0xFF000000u | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
      } else {
        const DWORD pixel = bitCount == 16 ? Read16(source + size_t{x} * 2) : Read32(source + size_t{x} * 4);
        texel = alpha.Extract(pixel, 255) << 24 | red.Extract(pixel, 0) << 16 | green.Extract(pixel, 0) << 8 |
                blue.Extract(pixel, 0);
      }
      image.At(x, row) = texel;
    }
  }
  return D3D_OK;
}
