// TextRenderer: FreeType glyph rendering into coverage masks, composited
// over a Texture.
#include "TextRenderer.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";
// Select indexes this list with the FontFace value, so the order here must match that enum:
// SerifBold is 3 and picks the fourth file.
constexpr std::array<const char*, 5> FontFiles = {
    "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSansMono-Bold.ttf",
};

}  // namespace

struct TextRenderer::Impl {
  FT_Library Library = nullptr;
  std::array<FT_Face, FontFiles.size()> Faces{};

  // Size and transform stay on the shared face until the next Select, so every use with another
  // style has to select again before loading glyphs.
  FT_Face Select(const TextStyle& style) {
    FT_Face face = Faces[static_cast<size_t>(style.Face)];
    // FreeType takes sizes in 1/64 units, and at 72 dpi one point is one pixel: a height of 32 is
    // passed as 2048.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(style.PixelHeight * 64)), 72, 72);
    // The matrix is 16.16 fixed point, so an XScale of 0.5 becomes 32768. It also scales the glyph
    // advances, which is how Measure sees the squeeze.
    FT_Matrix squeeze{static_cast<FT_Fixed>(std::lround(style.XScale * 65536.0f)), 0, 0, 0x10000};
    FT_Set_Transform(face, &squeeze, nullptr);
    return face;
  }
};

TextRenderer::TextRenderer() : Impl_(new Impl) {
  if (FT_Init_FreeType(&Impl_->Library) != 0) throw std::runtime_error("FreeType cannot be initialised");
  for (size_t i = 0; i < FontFiles.size(); ++i) {
    const std::string path = std::string(FontDirectory) + FontFiles[i];
    if (FT_New_Face(Impl_->Library, path.c_str(), 0, &Impl_->Faces[i]) != 0) throw std::runtime_error("font missing: " + path);
  }
}

TextRenderer::~TextRenderer() {
  // Faces go before the library, since closing the library destroys the faces it still owns.
  for (FT_Face face : Impl_->Faces)
    if (face) FT_Done_Face(face);
  FT_Done_FreeType(Impl_->Library);
  delete Impl_;
}

float TextRenderer::Measure(std::string_view text, const TextStyle& style) {
  FT_Face face = Impl_->Select(style);
  long advance = 0;
  for (unsigned char c : text) {
    // DrawCentred skips characters that fail to load in the same way, so the measured width and
    // the drawn pen path agree.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
    advance += face->glyph->advance.x;
  }
  return static_cast<float>(advance) / 64.0f;
}

float TextRenderer::DrawCentred(Texture& target, std::string_view text, TextStyle style, float cx, float cy, float maxWidth) {
  float width = Measure(text, style);
  if (maxWidth > 0 && width > maxWidth) {
    // A text 400 wide with maxWidth 200 goes from height 32 to 16. It is measured again because
    // hinted advances need not shrink in exact proportion.
    style.PixelHeight *= maxWidth / width;
    width = Measure(text, style);
  }
  FT_Face face = Impl_->Select(style);
  // Capital height of this face at this size, to centre on the letters' middle.
  FT_Load_Char(face, 'H', FT_LOAD_DEFAULT);
  const float capHeight = static_cast<float>(face->glyph->metrics.height) / 64.0f;
  float penX = cx - width / 2;
  // Rows grow downwards, so the baseline lies below cy: capitals 24 high around cy 100 stand on
  // 112.
  const float baseline = cy + capHeight / 2;
  Texture mask(target.Width(), target.Height(), Grey(0));
  for (unsigned char c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const int left = static_cast<int>(std::lround(penX)) + glyph->bitmap_left;
    const int top = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;
    for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
      for (unsigned col = 0; col < glyph->bitmap.width; ++col) {
        const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height()) continue;
        const float coverage = glyph->bitmap.buffer[row * static_cast<unsigned>(glyph->bitmap.pitch) + col] / 255.0f;
        Rgba& m = mask.At(x, y);
        // Keeping the larger coverage stops overlapping glyphs from adding up, and the single
        // PaintMask afterwards blends a translucent colour once per pixel.
        m = Grey(std::max(m.R, coverage));
      }
    penX += static_cast<float>(glyph->advance.x) / 64.0f;
  }
  target.PaintMask(mask, style.Colour);
  return style.PixelHeight;
}

TextRenderer& Fonts() {
  // Built on the first call. If the constructor throws, the next call tries again.
  static TextRenderer renderer;
  return renderer;
}

}  // namespace assetgen
