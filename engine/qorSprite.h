// qorSprite: one screen-aligned, unscaled picture drawn at a pixel position
// with a modulating colour and alpha. The show uses it for solid overlays
// whose texture it fills itself: letterbox bars, fade and flash layers.
#pragma once

#include <cstdint>
#include <memory>

#include "d3d9_device.h"
#include "qorClasses.h"

class ID3DXSprite;
class TqorD3D;

inline constexpr const char* SpriteCreateErrorText = "Sprite create error.";
inline constexpr const char* SpriteTextureErrorText = "Sprite load texture from file error.";
inline constexpr const char* SpriteFillErrorText = "Sprite fill texture error.";

// D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE.
inline constexpr DWORD DefaultSpriteBeginFlags = 0x90;

class TqorSprite : public TqorObject {
 public:
  // Makes the sprite object it draws with; on failure Ok is false.
  explicit TqorSprite(TqorD3D* D3D);
  ~TqorSprite() override;

  // DrawColor follows Alpha and Color.
  void SetAlpha(uint8_t A);
  void SetColor(uint32_t RGB);
  void SetX(float NewX);
  void SetY(float NewY);
  // A new W x H texture with a full mip chain, replacing the old one; the
  // caller also gets a reference to it (empty on failure).
  void CreateTexture(int32_t W, int32_t H, D3DFORMAT Format, std::shared_ptr<IDirect3DTexture9>& NewTexture);
  // Fills every texel of every level with the opaque colour (R, G, B).
  bool FillColor(uint8_t R, uint8_t G, uint8_t B);
  // One complete Begin/Draw/End, so it leaves the caller's states alone.
  void Draw();

  uint8_t Alpha = 255;
  uint32_t Color = 0xFFFFFF;
  D3DCOLOR DrawColor = 0xFFFFFFFF;
  float X = 0, Y = 0;
  int32_t Width = 0, Height = 0;
  RECT SourceRect{};
  bool Visible = true;
  std::shared_ptr<IDirect3DTexture9> Texture;
  DWORD BeginFlags = DefaultSpriteBeginFlags;

 private:
  void UpdateDrawColor();

  std::shared_ptr<IDirect3DDevice9> Device;
  std::shared_ptr<ID3DXSprite> Sprite;
};
