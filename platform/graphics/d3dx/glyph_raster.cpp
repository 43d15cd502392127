// glyph_raster.cpp: FreeType rasterisation of the glyphs, with GDI's cell
// metrics from the face's OS/2 table.
#include "glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct FreeType {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  ~FreeType() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

}  // namespace

bool RasteriseFont(int32_t height, bool bold, bool italic, RasterisedFont& font) {
  FreeType ft;
  if (FT_Init_FreeType(&ft.Library) ||
      FT_New_Face(ft.Library, (std::string(FontDirectory) + FontFileName(bold, italic)).c_str(), 0, &ft.Face))
    return false;

  // GDI's cell is the Windows ascent plus descent; a positive height asks
  // for that cell, so the em is scaled down by the cell's share of it.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft.Face, FT_SFNT_OS2));
  const double unitsPerEm = ft.Face->units_per_EM;
  const double ascentUnits = os2 ? os2->usWinAscent : ft.Face->ascender;
  const double descentUnits = os2 ? os2->usWinDescent : -ft.Face->descender;
  const double emPixels = height > 0 ? height * unitsPerEm / (ascentUnits + descentUnits) : -double(height);
  if (FT_Set_Char_Size(ft.Face, 0, FT_F26Dot6(std::lround(emPixels * 64)), 72, 72)) return false;
  font.Ascent = int32_t(std::lround(ascentUnits * emPixels / unitsPerEm));
  font.LineHeight = height > 0 ? height : int32_t(std::lround((ascentUnits + descentUnits) * emPixels / unitsPerEm));

  for (char c = GlyphAtlas::First; c <= GlyphAtlas::Last; ++c) {
    if (FT_Load_Char(ft.Face, FT_ULong(c), FT_LOAD_RENDER)) return false;
    const FT_GlyphSlot slot = ft.Face->glyph;
    GlyphBitmap& glyph = font.Glyphs[c - GlyphAtlas::First];
    glyph.BearingX = slot->bitmap_left;
    glyph.BearingY = slot->bitmap_top;
    glyph.Advance = int32_t((slot->advance.x + 32) >> 6);
    glyph.Width = int32_t(slot->bitmap.width);
    glyph.Height = int32_t(slot->bitmap.rows);
    glyph.Coverage.resize(size_t(glyph.Width) * size_t(glyph.Height));
    for (int32_t y = 0; y < glyph.Height; ++y)
      std::memcpy(&glyph.Coverage[size_t(y) * size_t(glyph.Width)], slot->bitmap.buffer + y * slot->bitmap.pitch,
                  size_t(glyph.Width));
  }
  return true;
}
