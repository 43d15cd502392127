// d3dx_font.h: ID3DXFont, D3DX-shaped text drawing. The glyphs of printable
// ASCII are rasterised once at creation into a texture; DrawTextA lays a
// string out left and top aligned and draws it as textured quads through a
// sprite, so the caller's states come back untouched.
#pragma once

#include <memory>

#include "d3d9_device.h"
#include "d3dx_sprite.h"

constexpr DWORD FW_DONTCARE = 0;
constexpr DWORD FW_NORMAL = 400;
constexpr DWORD FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

// DrawTextA formats we honour; DT_LEFT | DT_TOP (0) is the layout itself.
constexpr DWORD DT_TOP = 0x000;
constexpr DWORD DT_LEFT = 0x000;
constexpr DWORD DT_SINGLELINE = 0x020;  // '\n' is drawn as a glyph instead of breaking the line
constexpr DWORD DT_NOCLIP = 0x100;      // glyphs may leave the rectangle

struct D3DXFONT_DESCA {
  int32_t Height;  // GDI: positive = cell height, negative = character height, in pixels
  UINT Width;      // 0: the face's own proportions (the only width we offer)
  UINT Weight;     // FW_BOLD and heavier pick the bold face
  UINT MipLevels;   // unused: glyphs are drawn one texel per pixel, so the atlas has one level
  BOOL Italic;
  BYTE CharSet;          // these four choose among GDI's faces; with one face
  BYTE OutputPrecision;  // standing in for all of them they are kept, not used
  BYTE Quality;
  BYTE PitchAndFamily;
  char FaceName[32];  // any face: DejaVu Sans stands in for all of them
};

class ID3DXFont {
 public:
  virtual ~ID3DXFont() = default;
  // Draws `count` characters of `text` (-1: up to its terminating zero) from
  // the top-left of `rect`, breaking lines at '\n', clipped to `rect`, in
  // `color` (glyph coverage times the colour's alpha). With a sprite the
  // glyphs join its open batch; without one the font brackets them itself.
  // Returns the height of the drawn text in pixels, 0 when nothing was drawn
  // or on failure (an unsupported format, a sprite without a batch).
  virtual int32_t DrawTextA(ID3DXSprite* sprite, const char* text, int32_t count, const RECT* rect, DWORD format,
                            D3DCOLOR color) = 0;
  virtual HRESULT GetDescA(D3DXFONT_DESCA* desc) = 0;
};

HRESULT D3DXCreateFontIndirectA(const std::shared_ptr<IDirect3DDevice9>& device, const D3DXFONT_DESCA* desc,
                                std::shared_ptr<ID3DXFont>& font);
