// glyph_raster_stb.cpp: stb_truetype rasterisation of the glyphs, for the
// browser build, where FreeType is not to be had. GDI's cell metrics come
// from the face's OS/2 table as on the desktop; stb_truetype does not hint,
// so stems may fall a pixel apart from FreeType's.
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "glyph_raster.h"

namespace {

// Rasterises the printable ASCII glyphs of a font file held in memory. RasteriseFont reads the
// file, takes ascent and descent from the OS/2 table through WindowsAscentDescent, turns the
// requested height into a scale, then renders each character at that scale and copies its coverage
// out. The table lookup reads the font's big-endian numbers with BigEndian, which does no bounds
// check, so its callers check the range first.
uint32_t BigEndian(const std::vector<unsigned char>& data, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = value << 8 | data[at + i];
  return value;
}

// usWinAscent and usWinDescent of the OS/2 table; false without one.
bool WindowsAscentDescent(const std::vector<unsigned char>& data, double& ascent, double& descent) {
  if (data.size() < 12) return false;
  const uint32_t tables = BigEndian(data, 4, 2);
  // The table directory starts after a 12-byte header with 16 bytes per record; the size test
  // stops at a truncated directory.
  for (uint32_t i = 0; i < tables && 12 + 16 * (i + 1) <= data.size(); ++i) {
    const size_t record = 12 + 16 * size_t{i};
    if (BigEndian(data, record, 4) != 0x4F532F32u) continue;  // 'OS/2'
    const size_t table = BigEndian(data, record + 8, 4);
    // The two fields end at byte 78 of the table. Both outputs are written only after this check,
    // so a false return leaves them untouched.
    if (table + 78 > data.size()) return false;
    ascent = BigEndian(data, table + 74, 2);
    descent = BigEndian(data, table + 76, 2);
    return true;
  }
  return false;
}

}  // namespace

bool RasteriseFont(int32_t height, bool bold, bool italic, RasterisedFont& font) {
  std::ifstream file(std::string(FontDirectory) + FontFileName(bold, italic), std::ios::binary);
  // stb_truetype keeps pointing into these bytes, so they must outlive `face`. A file that cannot
  // be opened gives an empty vector.
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  stbtt_fontinfo face;
  if (data.empty() || !stbtt_InitFont(&face, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;

  int hheaAscent = 0, hheaDescent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face, &hheaAscent, &hheaDescent, &lineGap);
  double ascentUnits = hheaAscent, descentUnits = -hheaDescent;
  // The result may be ignored: without an OS/2 table the hhea values set above remain in use.
  WindowsAscentDescent(data, ascentUnits, descentUnits);
  // The scale for an em of one pixel is 1 / unitsPerEm, so its inverse recovers the units.
  const double unitsPerEm = 1.0 / stbtt_ScaleForMappingEmToPixels(&face, 1.0f);
  // With 2000 units per em and a cell of 2500, height 20 gives an em of 16 pixels; height -20
  // gives an em of 20 and a line height of 25.
  const double emPixels = height > 0 ? height * unitsPerEm / (ascentUnits + descentUnits) : -double(height);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face, float(emPixels));
  font.Ascent = int32_t(std::lround(ascentUnits * emPixels / unitsPerEm));
  font.LineHeight = height > 0 ? height : int32_t(std::lround((ascentUnits + descentUnits) * emPixels / unitsPerEm));

  for (char c = GlyphAtlas::First; c <= GlyphAtlas::Last; ++c) {
    GlyphBitmap& glyph = font.Glyphs[c - GlyphAtlas::First];
    int advance = 0, leftBearing = 0, width = 0, rows = 0, left = 0, top = 0;
    stbtt_GetCodepointHMetrics(&face, c, &advance, &leftBearing);
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&face, 0, scale, c, &width, &rows, &left, &top);
    glyph.BearingX = left;
    // stb_truetype measures downwards from the baseline, so a top of -12 becomes a bearing of 12.
    glyph.BearingY = -top;
    glyph.Advance = int32_t(std::lround(advance * scale));
    // A glyph without a bitmap, such as the space, gets zero size and empty coverage but keeps its
    // advance.
    glyph.Width = bitmap ? width : 0;
    glyph.Height = bitmap ? rows : 0;
    glyph.Coverage.assign(bitmap, bitmap + size_t(glyph.Width) * size_t(glyph.Height));
    stbtt_FreeBitmap(bitmap, nullptr);
  }
  return true;
}
