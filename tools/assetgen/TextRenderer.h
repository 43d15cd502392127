// TextRenderer: draws lines of text into a Texture through FreeType, with the
// DejaVu fonts the build machine carries. Text is measured first so recipes
// can centre it and shrink it to fit a width.
#pragma once

#include <string>
#include <string_view>

#include "Texture.h"

namespace assetgen {

enum class FontFace { Sans, SansBold, SansCondensedBold, SerifBold, MonoBold };

struct TextStyle {
  FontFace Face = FontFace::SansBold;
  float PixelHeight = 32;  // nominal em height in pixels
  float XScale = 1;        // horizontal squeeze, for pictures stretched wider on screen
  Rgba Colour{1, 1, 1, 1};
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Width in pixels the text would take (XScale applied).
  float Measure(std::string_view text, const TextStyle& style);
  // Draws the text centred on (cx, cy) (cy is the middle of the capital height),
  // painted Over the picture. Shrinks the style's size when the text would be
  // wider than maxWidth (0: no limit). Returns the pixel height used.
  float DrawCentred(Texture& target, std::string_view text, TextStyle style, float cx, float cy, float maxWidth = 0);

 private:
  struct Impl;
  Impl* Impl_;
};

// The one renderer of the program (FreeType is initialised once).
TextRenderer& Fonts();

}  // namespace assetgen
