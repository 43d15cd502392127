// glyph_raster.h: a font's printable ASCII glyphs as coverage bitmaps, with
// the metrics the atlas and the layout need. DejaVu Sans stands in for every
// face name. FreeType rasterises them on the desktop (glyph_raster.cpp),
// stb_truetype in the browser (glyph_raster_stb.cpp), from the same files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "glyph_atlas.h"

struct GlyphBitmap {
  int32_t BearingX = 0, BearingY = 0, Advance = 0;  // as in AtlasGlyph
  int32_t Width = 0, Height = 0;
  std::vector<BYTE> Coverage;  // Width x Height, top row first
};

struct RasterisedFont {
  int32_t Ascent = 0, LineHeight = 0;  // as in GlyphAtlas
  std::array<GlyphBitmap, GlyphAtlas::Last - GlyphAtlas::First + 1> Glyphs;
};

// The folder of the DejaVu faces, and which file is which face.
inline constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";
const char* FontFileName(bool bold, bool italic);

// `height` as in GDI: positive is the cell height (the face's Windows
// ascent plus descent), negative the character (em) height. False when the
// font file is missing or unreadable.
bool RasteriseFont(int32_t height, bool bold, bool italic, RasterisedFont& font);
