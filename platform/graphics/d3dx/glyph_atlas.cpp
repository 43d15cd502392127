// glyph_atlas.cpp: shelf packing of the rasterised glyphs into one texture.
#include "glyph_atlas.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "glyph_raster.h"

namespace {

// Packs a font's rasterised glyphs into one texture and records where each one lies.
// BuildGlyphAtlas has RasteriseFont make the bitmaps, copies their metrics, assigns positions row
// by row, and only then creates a texture tall enough for the result and writes the coverage into
// it. FontFileName picks the face file from a small table. Glyph indices are the same in the
// bitmaps and the atlas.
struct FaceRow {
  bool Bold, Italic;
  const char* File;
};

// Holds all four bold and italic combinations. FontFileName dereferences its search result
// unchecked, so no row may be removed.
constexpr FaceRow Faces[] = {
    {false, false, "DejaVuSans.ttf"},
    {true, false, "DejaVuSans-Bold.ttf"},
    {false, true, "DejaVuSans-Oblique.ttf"},
    {true, true, "DejaVuSans-BoldOblique.ttf"},
};

constexpr UINT AtlasWidth = 256;
constexpr int32_t MaxFontHeight = 128;  // the ASCII set of a larger font would not fit the atlas
constexpr int32_t Padding = 1;  // keeps linear filtering from bleeding between glyphs

}  // namespace

const char* FontFileName(bool bold, bool italic) {
  return std::find_if(std::begin(Faces), std::end(Faces),
                      [&](const FaceRow& r) { return r.Bold == bold && r.Italic == italic; })
      ->File;
}

HRESULT BuildGlyphAtlas(const std::shared_ptr<IDirect3DDevice9>& device, int32_t height, bool bold, bool italic,
                        GlyphAtlas& atlas) {
  if (!device || height == 0 || std::abs(height) > MaxFontHeight) return D3DERR_INVALIDCALL;
  RasterisedFont font;
  if (!RasteriseFont(height, bold, italic, font)) return D3DERR_NOTAVAILABLE;
  atlas.Ascent = font.Ascent;
  atlas.LineHeight = font.LineHeight;

  // Pack on shelves of the tallest glyph.
  const auto& bitmaps = font.Glyphs;
  int32_t shelf = 0;
  // The tallest glyph must be known before placing starts, because it sets the height of every
  // shelf.
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    atlas.Glyphs[i].BearingX = bitmaps[i].BearingX;
    atlas.Glyphs[i].BearingY = bitmaps[i].BearingY;
    atlas.Glyphs[i].Advance = bitmaps[i].Advance;
    shelf = std::max(shelf, bitmaps[i].Height);
  }
  int32_t penX = Padding, penY = Padding;
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    // The right padding counts too: at penX 240 a glyph 15 wide just fits (240 + 15 + 1 = 256),
    // while one 16 wide starts a new shelf.
    if (penX + bitmaps[i].Width + Padding > int32_t(AtlasWidth)) {
      penX = Padding;
      penY += shelf + Padding;
    }
    // Right and bottom are exclusive, so their differences from left and top give the bitmap's
    // size.
    atlas.Glyphs[i].Source = {penX, penY, penX + bitmaps[i].Width, penY + bitmaps[i].Height};
    penX += bitmaps[i].Width + Padding;
  }
  // With penY 61 and a shelf of 20 the glyphs need 82 rows, which rounds up to 128.
  const UINT atlasHeight = std::bit_ceil(UINT(penY + shelf + Padding));

  std::shared_ptr<IDirect3DTexture9> texture;
  HRESULT result = device->CreateTexture(AtlasWidth, atlasHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
  if (FAILED(result)) return result;
  D3DLOCKED_RECT locked{};
  result = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) return result;
  // Clears the gaps as well as the unused area, so filtering at a glyph's edge meets transparent
  // texels.
  for (UINT y = 0; y < atlasHeight; ++y)
    std::memset(static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), 0, AtlasWidth * 4);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const RECT& at = atlas.Glyphs[i].Source;
    for (int32_t y = 0; y < bitmaps[i].Height; ++y) {
      auto* row = reinterpret_cast<BYTE*>(locked.pBits) + size_t(at.top + y) * size_t(locked.Pitch);
      for (int32_t x = 0; x < bitmaps[i].Width; ++x) {
        // Coverage goes into alpha over white, so 128 becomes 0x80FFFFFF and the draw colour alone
        // decides the tint.
        const D3DCOLOR texel = DWORD(bitmaps[i].Coverage[size_t(y) * size_t(bitmaps[i].Width) + size_t(x)]) << 24 |
                               0x00FFFFFFu;
        std::memcpy(row + size_t(at.left + x) * 4, &texel, 4);
      }
    }
  }
  result = texture->UnlockRect(0);
  if (FAILED(result)) return result;
  // Set last: after a failure the Texture member is unchanged, though metrics may already be
  // overwritten.
  atlas.Texture = std::move(texture);
  return D3D_OK;
}
