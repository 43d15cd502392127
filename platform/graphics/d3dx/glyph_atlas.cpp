// glyph_atlas.cpp: FreeType rasterisation and shelf packing of the glyphs.
#include "glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Fonts are opened from this one directory; if the file cannot be opened there, BuildGlyphAtlas
// ends with D3DERR_NOTAVAILABLE.
constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";

struct FaceRow {
  bool Bold, Italic;
  const char* File;
};

// Must hold a row for each of the four bold/italic pairs: the lookup dereferences its result
// without testing for the end.
constexpr FaceRow Faces[] = {
    {false, false, "DejaVuSans.ttf"},
    {true, false, "DejaVuSans-Bold.ttf"},
    {false, true, "DejaVuSans-Oblique.ttf"},
    {true, true, "DejaVuSans-BoldOblique.ttf"},
};

constexpr UINT AtlasWidth = 256;
constexpr int32_t MaxFontHeight = 128;  // the ASCII set of a larger font would not fit the atlas
constexpr int32_t Padding = 1;  // keeps linear filtering from bleeding between glyphs

// Cleans up on every return path. The face goes before the library that owns it, and the null
// tests cover an initialisation that stopped halfway.
struct FreeType {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  ~FreeType() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

// One glyph's coverage, a byte per pixel, with rows packed tightly at Width bytes and no padding.
struct Bitmap {
  int32_t Width = 0, Height = 0;
  std::vector<BYTE> Coverage;
};

}  // namespace

HRESULT BuildGlyphAtlas(const std::shared_ptr<IDirect3DDevice9>& device, int32_t height, bool bold, bool italic,
                        GlyphAtlas& atlas) {
  if (!device || height == 0 || std::abs(height) > MaxFontHeight) return D3DERR_INVALIDCALL;
  const FaceRow& face = *std::find_if(std::begin(Faces), std::end(Faces),
                                      [&](const FaceRow& r) { return r.Bold == bold && r.Italic == italic; });
  FreeType ft;
  if (FT_Init_FreeType(&ft.Library) || FT_New_Face(ft.Library, (std::string(FontDirectory) + face.File).c_str(), 0,
                                                   &ft.Face))
    return D3DERR_NOTAVAILABLE;

  // GDI's cell is the Windows ascent plus descent; a positive height asks
  // for that cell, so the em is scaled down by the cell's share of it.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft.Face, FT_SFNT_OS2));
  const double unitsPerEm = ft.Face->units_per_EM;
  const double ascentUnits = os2 ? os2->usWinAscent : ft.Face->ascender;
  const double descentUnits = os2 ? os2->usWinDescent : -ft.Face->descender;
  // With 2000 units per em and a cell of 2400 units, height 24 gives an em of 20 pixels. Height
  // -24 gives an em of 24 pixels, and LineHeight becomes 28.8 rounded to 29.
  const double emPixels = height > 0 ? height * unitsPerEm / (ascentUnits + descentUnits) : -double(height);
  // FreeType takes sizes in 1/64 point; at 72 dpi a point is one pixel, so the em can be passed in
  // pixels. The width of 0 means the same as the height.
  if (FT_Set_Char_Size(ft.Face, 0, FT_F26Dot6(std::lround(emPixels * 64)), 72, 72)) return D3DERR_NOTAVAILABLE;
  atlas.Ascent = int32_t(std::lround(ascentUnits * emPixels / unitsPerEm));
  atlas.LineHeight = height > 0 ? height : int32_t(std::lround((ascentUnits + descentUnits) * emPixels / unitsPerEm));

  // Rasterise, then pack on shelves of the tallest glyph.
  std::vector<Bitmap> bitmaps(atlas.Glyphs.size());
  int32_t shelf = 0;
  for (char c = GlyphAtlas::First; c <= GlyphAtlas::Last; ++c) {
    // Each load overwrites the face's single glyph slot, so metrics and pixels are copied out
    // before the next character.
    if (FT_Load_Char(ft.Face, FT_ULong(c), FT_LOAD_RENDER)) return D3DERR_NOTAVAILABLE;
    const FT_GlyphSlot slot = ft.Face->glyph;
    AtlasGlyph& glyph = atlas.Glyphs[c - GlyphAtlas::First];
    Bitmap& bitmap = bitmaps[c - GlyphAtlas::First];
    glyph.BearingX = slot->bitmap_left;
    glyph.BearingY = slot->bitmap_top;
    // The advance is in 1/64 pixel and adding 32 rounds to the nearest: 480 (7.5 pixels) becomes
    // 512 >> 6 = 8.
    glyph.Advance = int32_t((slot->advance.x + 32) >> 6);
    bitmap.Width = int32_t(slot->bitmap.width);
    bitmap.Height = int32_t(slot->bitmap.rows);
    bitmap.Coverage.resize(size_t(bitmap.Width) * size_t(bitmap.Height));
    // Copies row by row because FreeType's pitch may differ from the width. A blank glyph such as
    // the space has no rows and skips the loop.
    for (int32_t y = 0; y < bitmap.Height; ++y)
      std::memcpy(&bitmap.Coverage[size_t(y) * size_t(bitmap.Width)], slot->bitmap.buffer + y * slot->bitmap.pitch,
                  size_t(bitmap.Width));
    shelf = std::max(shelf, bitmap.Height);
  }
  int32_t penX = Padding, penY = Padding;
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    // Wraps when the glyph and its right padding would cross the edge. Every shelf is as tall as
    // the tallest glyph, so the shelves cannot overlap.
    if (penX + bitmaps[i].Width + Padding > int32_t(AtlasWidth)) {
      penX = Padding;
      penY += shelf + Padding;
    }
    atlas.Glyphs[i].Source = {penX, penY, penX + bitmaps[i].Width, penY + bitmaps[i].Height};
    penX += bitmaps[i].Width + Padding;
  }
  // Counts the last shelf and its bottom padding, then rounds up to a power of two: 82 rows become
  // 128.
  const UINT atlasHeight = std::bit_ceil(UINT(penY + shelf + Padding));

  std::shared_ptr<IDirect3DTexture9> texture;
  HRESULT result = device->CreateTexture(AtlasWidth, atlasHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
  if (FAILED(result)) return result;
  D3DLOCKED_RECT locked{};
  result = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) return result;
  // Clears the gaps too, so that filtering at a glyph's edge meets transparent texels. Rows are
  // stepped by Pitch, which may be larger than the 1024 bytes of texels.
  for (UINT y = 0; y < atlasHeight; ++y)
    std::memset(static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), 0, AtlasWidth * 4);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const RECT& at = atlas.Glyphs[i].Source;
    for (int32_t y = 0; y < bitmaps[i].Height; ++y) {
      auto* row = reinterpret_cast<BYTE*>(locked.pBits) + size_t(at.top + y) * size_t(locked.Pitch);
      for (int32_t x = 0; x < bitmaps[i].Width; ++x) {
        // Coverage goes into the alpha byte over white: 0x80 becomes 0x80FFFFFF.
        const D3DCOLOR texel = DWORD(bitmaps[i].Coverage[size_t(y) * size_t(bitmaps[i].Width) + size_t(x)]) << 24 |
                               0x00FFFFFFu;
        std::memcpy(row + size_t(at.left + x) * 4, &texel, 4);
      }
    }
  }
  result = texture->UnlockRect(0);
  if (FAILED(result)) return result;
  // Handed over last, so a failure leaves atlas.Texture as it was, though the metrics may already
  // be new.
  atlas.Texture = std::move(texture);
  return D3D_OK;
}
