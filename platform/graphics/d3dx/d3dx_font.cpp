// d3dx_font.cpp: text layout onto sprite quads.
#include "d3dx_font.h"

#include <algorithm>
#include <cstring>

#include "glyph_atlas.h"

namespace {

// Turns a string into textured quads, one per visible character, cut from a glyph atlas and queued
// on a sprite. D3DXCreateFontIndirectA builds the atlas and a private sprite before the font, so a
// Font holds both from the start. DrawTextA moves a pen along a baseline and passes characters to
// DrawGlyph, which clips and queues them. A caller's sprite must already have an open batch; the
// private one is opened and closed within the call.
constexpr DWORD SupportedFormats = DT_SINGLELINE | DT_NOCLIP;

class Font : public ID3DXFont {
 public:
  Font(const D3DXFONT_DESCA& desc, GlyphAtlas atlas, std::shared_ptr<ID3DXSprite> sprite)
      : Desc_(desc), Atlas_(std::move(atlas)), OwnSprite_(std::move(sprite)) {}

  int32_t DrawTextA(ID3DXSprite* sprite, const char* text, int32_t count, const RECT* rect, DWORD format,
                    D3DCOLOR color) override {
    if (!text || !rect || (format & ~SupportedFormats)) return 0;
    // A negative count measures up to the terminator; otherwise strnlen stops at whichever comes
    // first, so an oversized count does not read past the string.
    const size_t length = count < 0 ? std::strlen(text) : strnlen(text, size_t(count));
    if (length == 0) return 0;
    const bool ownBatch = sprite == nullptr;
    if (ownBatch) {
      sprite = OwnSprite_.get();
      if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    }
    int32_t lines = 1;
    // With top 10, Ascent 12 and BearingY 9, the baseline is 22 and the glyph's quad starts at y =
    // 13.
    int32_t penX = rect->left, baseline = rect->top + Atlas_.Ascent;
    bool drawn = true;
    for (size_t i = 0; i < length && drawn; ++i) {
      const char c = text[i];
      if (c == '\n' && !(format & DT_SINGLELINE)) {
        ++lines;
        penX = rect->left;
        baseline += Atlas_.LineHeight;
        continue;
      }
      const AtlasGlyph& glyph = Atlas_.Glyph(c);
      drawn = DrawGlyph(*sprite, glyph, penX + glyph.BearingX, baseline - glyph.BearingY, *rect,
                        (format & DT_NOCLIP) != 0, color);
      penX += glyph.Advance;
    }
    // End runs even after a refused glyph, because an unclosed batch would make the next Begin
    // fail.
    if (ownBatch && FAILED(sprite->End())) drawn = false;
    return drawn ? lines * Atlas_.LineHeight : 0;
  }

  HRESULT GetDescA(D3DXFONT_DESCA* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = Desc_;
    return D3D_OK;
  }

 private:
  // One glyph quad with its top-left at (x, y), trimmed to `clip`. Returns
  // false only when the sprite refused it.
  bool DrawGlyph(ID3DXSprite& sprite, const AtlasGlyph& glyph, int32_t x, int32_t y, const RECT& clip, bool noClip,
                 D3DCOLOR color) {
    RECT source = glyph.Source;
    if (source.right <= source.left || source.bottom <= source.top) return true;  // a space
    if (!noClip) {
      // One texel per pixel, so trimming the screen rectangle trims the source alike.
      const int32_t cutLeft = std::max(clip.left - x, 0), cutTop = std::max(clip.top - y, 0);
      const int32_t width = source.right - source.left, height = source.bottom - source.top;
      const int32_t cutRight = std::max(x + width - clip.right, 0), cutBottom = std::max(y + height - clip.bottom, 0);
      // Also catches glyphs entirely past an edge, where a single cut already reaches the full
      // size.
      if (cutLeft + cutRight >= width || cutTop + cutBottom >= height) return true;  // wholly outside
      // A 10-wide glyph at x = -3 with clip.left 0 loses three source columns and moves to x = 0.
      source = {source.left + cutLeft, source.top + cutTop, source.right - cutRight, source.bottom - cutBottom};
      x += cutLeft;
      y += cutTop;
    }
    const D3DXVECTOR3 position(float(x), float(y), 0.0f);
    // Success here means queued; drawing errors surface when the batch is flushed.
    return SUCCEEDED(sprite.Draw(Atlas_.Texture, &source, nullptr, &position, color));
  }

  D3DXFONT_DESCA Desc_;
  GlyphAtlas Atlas_;
  std::shared_ptr<ID3DXSprite> OwnSprite_;
};

}  // namespace

HRESULT D3DXCreateFontIndirectA(const std::shared_ptr<IDirect3DDevice9>& device, const D3DXFONT_DESCA* desc,
                                std::shared_ptr<ID3DXFont>& font) {
  font.reset();
  if (!device || !desc || desc->Width != 0) return D3DERR_INVALIDCALL;
  GlyphAtlas atlas;
  HRESULT result = BuildGlyphAtlas(device, desc->Height, desc->Weight >= FW_BOLD, desc->Italic != FALSE, atlas);
  if (FAILED(result)) return result;
  std::shared_ptr<ID3DXSprite> sprite;
  result = D3DXCreateSprite(device, sprite);
  if (FAILED(result)) return result;
  font = std::make_shared<Font>(*desc, std::move(atlas), std::move(sprite));
  return D3D_OK;
}
