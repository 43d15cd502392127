// qorSprite.cpp: the sprite's texture, its colour and its one-call drawing.
#include "qorSprite.h"

#include "d3dx_sprite.h"
#include "d3dx_texture.h"
#include "qorD3D.h"

namespace {
// Draws one texture as a tinted rectangle at X, Y. CreateTexture supplies the texture and the
// source rectangle, so it has to succeed before FillColor, which passes its colour through this
// callback. The setters keep DrawColor current, and Draw uses it as it stands. Failures to create
// or fill go to SetError.
void FillWithColor(D3DXVECTOR4* out, const D3DXVECTOR2* /*texCoord*/, const D3DXVECTOR2* /*texelSize*/, void* data) {
  *out = *static_cast<const D3DXVECTOR4*>(data);
}
}  // namespace

TqorSprite::TqorSprite(TqorD3D* D3D_) : Device(D3D_->Device) {
  if (FAILED(D3DXCreateSprite(Device, Sprite))) SetError(SpriteCreateErrorText);
}

TqorSprite::~TqorSprite() {
  Sprite.reset();
  Texture.reset();
}

// Alpha goes in the top byte and the mask drops that byte of Color: Alpha 0x80 with Color 0xFF8000
// gives 0x80FF8000.
void TqorSprite::UpdateDrawColor() { DrawColor = (static_cast<D3DCOLOR>(Alpha) << 24) | (Color & 0xFFFFFF); }

void TqorSprite::SetAlpha(uint8_t A) {
  if (A == Alpha) return;
  Alpha = A;
  UpdateDrawColor();
}

void TqorSprite::SetColor(uint32_t RGB) {
  if (RGB == Color) return;
  Color = RGB;
  UpdateDrawColor();
}

void TqorSprite::SetX(float NewX) { X = NewX; }

void TqorSprite::SetY(float NewY) { Y = NewY; }

void TqorSprite::CreateTexture(int32_t W, int32_t H, D3DFORMAT Format, std::shared_ptr<IDirect3DTexture9>& NewTexture) {
  // The old texture goes first, so a failed call leaves the sprite with none.
  Texture.reset();
  if (FAILED(D3DXCreateTexture(Device, static_cast<UINT>(W), static_cast<UINT>(H), D3DX_DEFAULT, 0, Format,
                               D3DPOOL_DEFAULT, Texture))) {
    Texture.reset();
    NewTexture.reset();
    SetError(SpriteTextureErrorText);
    return;
  }
  // Sprite and caller share ownership, so the texture lives until both let go.
  NewTexture = Texture;
  Width = W;
  Height = H;
  // A device that rounds the texture up still shows only the asked-for part.
  SourceRect = RECT{0, 0, W, H};
}

bool TqorSprite::FillColor(uint8_t R, uint8_t G, uint8_t B) {
  D3DXVECTOR4 color{R / 255.0f, G / 255.0f, B / 255.0f, 1.0f};
  if (!Texture || FAILED(D3DXFillTexture(Texture, FillWithColor, &color))) {
    SetError(SpriteFillErrorText);
    return false;
  }
  return true;
}

void TqorSprite::Draw() {
  if (!Visible || !Sprite) return;
  const D3DXVECTOR3 position{X, Y, 0};
  Sprite->Begin(BeginFlags);
  Sprite->Draw(Texture, &SourceRect, nullptr, &position, DrawColor);
  Sprite->End();
}
