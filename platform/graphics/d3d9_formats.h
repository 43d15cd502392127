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

constexpr bool HasAlphaChannel(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4;
}

// Whether every texel of a level holds full alpha, read from the words as
// Direct3D lays them out.
inline bool AllTexelsOpaque(D3DFORMAT format, std::span<const BYTE> texels) {
  const auto every16 = [texels](uint16_t mask) {
    for (size_t i = 0; i + 1 < texels.size(); i += 2)
      if ((static_cast<uint16_t>(texels[i] | texels[i + 1] << 8) & mask) != mask) return false;
    return true;
  };
  switch (format) {
    case D3DFMT_A8R8G8B8:
      for (size_t i = 3; i < texels.size(); i += 4)
        if (texels[i] != 0xFF) return false;
      return true;
    case D3DFMT_A1R5G5B5: return every16(0x8000);
    case D3DFMT_A4R4G4B4: return every16(0xF000);
    default: return true;
  }
}
