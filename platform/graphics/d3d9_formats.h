// d3d9_formats.h: the texel formats textures may have, their size in bytes
// and how an A8R8G8B8 colour packs into each. Shared by the backends (memory
// per level) and the D3DX layer (writing decoded and generated texels).
#pragma once

#include <cstdint>
#include <span>

#include "d3d9_types.h"

// Bytes of one texel, 0 for formats a texture cannot have.
constexpr UINT TexelBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    case D3DFMT_L8: return 1;
    default: return 0;
  }
}

// The texel word of an A8R8G8B8 colour in `format` (the top bits of each
// channel, as a GPU would store them); X formats store alpha as all ones.
constexpr DWORD PackTexel(D3DFORMAT format, D3DCOLOR argb) {
  const DWORD a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (format) {
    case D3DFMT_A8R8G8B8: return argb;
    case D3DFMT_X8R8G8B8: return argb | 0xFF000000u;
    case D3DFMT_R5G6B5: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case D3DFMT_X1R5G5B5: return 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case D3DFMT_A1R5G5B5: return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case D3DFMT_A4R4G4B4: return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    // Rec. 601 luma, integer weights summing to 256.
    case D3DFMT_L8: return (r * 77 + g * 150 + b * 29) >> 8;
    default: return 0;
  }
}

// The alpha bits of a texel word of `format`; 0 for a format without alpha.
constexpr DWORD AlphaMask(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return 0xFF000000u;
    case D3DFMT_A1R5G5B5: return 0x8000u;
    case D3DFMT_A4R4G4B4: return 0xF000u;
    default: return 0;
  }
}

constexpr bool HasAlphaChannel(D3DFORMAT format) { return AlphaMask(format) != 0; }

// The word of the texel at `texel`, `bytes` long, as Direct3D lays it out
// (little-endian).
inline DWORD TexelWord(const BYTE* texel, UINT bytes) {
  DWORD word = 0;
  for (UINT i = 0; i < bytes; ++i) word |= DWORD{texel[i]} << (8 * i);
  return word;
}

// Whether every texel of a level holds full alpha.
inline bool AllTexelsOpaque(D3DFORMAT format, std::span<const BYTE> texels) {
  const DWORD mask = AlphaMask(format);
  const UINT bytes = TexelBytes(format);
  if (mask == 0) return true;
  for (size_t i = 0; i + bytes <= texels.size(); i += bytes)
    if ((TexelWord(texels.data() + i, bytes) & mask) != mask) return false;
  return true;
}

// Whether a depth-buffer format holds stencil bits.
constexpr bool HasStencilBits(D3DFORMAT depth) {
  return depth == D3DFMT_D24S8 || depth == D3DFMT_D24FS8 || depth == D3DFMT_D24X4S4 || depth == D3DFMT_D15S1;
}
