// glyph_atlas.h: a font's printable ASCII glyphs rasterised once
// (glyph_raster.h) into one texture (white texels, alpha = coverage), with
// the metrics the layout needs. DejaVu Sans stands in for every face name.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "d3d9_device.h"

struct AtlasGlyph {
  RECT Source{};         // where the glyph's bitmap sits in the atlas
  int32_t BearingX = 0;  // pen position to the bitmap's left edge
  int32_t BearingY = 0;  // baseline to the bitmap's top edge (up is positive)
  int32_t Advance = 0;   // pen movement after the glyph, whole pixels
};

struct GlyphAtlas {
  static constexpr char First = 32, Last = 126;
  static constexpr char Missing = '?';  // drawn for anything outside First..Last

  std::shared_ptr<IDirect3DTexture9> Texture;
  std::array<AtlasGlyph, Last - First + 1> Glyphs;
  int32_t Ascent = 0;      // baseline below the top of a line
  int32_t LineHeight = 0;  // GDI cell height: ascent + descent

  const AtlasGlyph& Glyph(char c) const {
    return Glyphs[(c >= First && c <= Last ? c : Missing) - First];
  }
};

// `height` as in GDI: positive is the cell height, negative the character
// (em) height. Fails with D3DERR_NOTAVAILABLE when the font file is missing
// or unreadable, or with the device's error when the texture cannot be made.
HRESULT BuildGlyphAtlas(const std::shared_ptr<IDirect3DDevice9>& device, int32_t height, bool bold, bool italic,
                        GlyphAtlas& atlas);
