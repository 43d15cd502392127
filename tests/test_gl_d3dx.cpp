// The sprite and the font on the real GL backend: a sprite lands on exactly
// its pixels with its texels unchanged, and text lights pixels only inside
// its line, starting at the rectangle's corner.
#include "d3dx_font.h"
#include "d3dx_sprite.h"
#include "gl_device_fixture.h"

namespace {

class GlD3DX : public GlDeviceTest {
 protected:
  // The fixture owns the device; D3DX wants a counted reference, so hand it
  // one that shares nothing and owns nothing.
  std::shared_ptr<IDirect3DDevice9> Shared() { return {std::shared_ptr<void>{}, &Device()}; }
};

}  // namespace

TEST_F(GlD3DX, SpriteCoversExactlyItsPixelsWithItsTexels) {
  constexpr UINT Left = 10, Top = 20, Width = 8, Height = 4;
  const auto texture = MakeTexture(Width, Height, [](UINT x, UINT y) { return QuadrantTexel(x, y * 2, Width); });
  std::shared_ptr<ID3DXSprite> sprite;
  ASSERT_EQ(D3DXCreateSprite(Shared(), sprite), D3D_OK);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  const D3DXVECTOR3 position(Left, Top, 0);
  ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFF), D3D_OK);
  ASSERT_EQ(sprite->End(), D3D_OK);

  const auto pixels = ReadBack();
  int wrong = 0;
  for (UINT y = 0; y < TargetSize; ++y)
    for (UINT x = 0; x < TargetSize; ++x) {
      const bool inside = x >= Left && x < Left + Width && y >= Top && y < Top + Height;
      const D3DCOLOR expected = inside ? QuadrantTexel(x - Left, (y - Top) * 2, Width) : Background;
      wrong += !ColourNear(pixels[y * TargetSize + x], expected, 2);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(GlD3DX, TextLightsPixelsOnlyInItsLine) {
  D3DXFONT_DESCA desc{10, 0, 0, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, "MS Sans Seriff"};
  std::shared_ptr<ID3DXFont> font;
  ASSERT_EQ(D3DXCreateFontIndirectA(Shared(), &desc, font), D3D_OK);
  const RECT rect{5, 7, TargetSize, TargetSize};
  ASSERT_EQ(font->DrawTextA(nullptr, "HH", -1, &rect, 0, 0xFFFFFFFF), 10);

  const auto pixels = ReadBack();
  int lit = 0, stray = 0;
  for (UINT y = 0; y < TargetSize; ++y)
    for (UINT x = 0; x < TargetSize; ++x) {
      const bool changed = pixels[y * TargetSize + x] != Background;
      const bool inLine = x >= 5 && y >= 7 && y < 17;
      lit += changed && inLine;
      stray += changed && !inLine;
    }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(stray, 0);
  // The H's left stem starts within a pixel or two of the rectangle's left edge.
  bool stemNearLeft = false;
  for (UINT y = 7; y < 17; ++y)
    for (UINT x = 5; x < 8; ++x) stemNearLeft |= pixels[y * TargetSize + x] != Background;
  EXPECT_TRUE(stemNearLeft);
}
