// d3dx_sprite.h: ID3DXSprite, the D3DX-shaped 2D batcher. Draw collects
// textured, colour-modulated screen quads; End sends them as pre-transformed
// triangles with the sprite's own states and then gives the caller every
// state back. The font draws its glyphs through the same batcher.
#pragma once

#include <memory>

#include "d3d9_device.h"
#include "d3dx_math.h"

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x01;  // leave the sprite's states set after End
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;      // blend SRCALPHA / INVSRCALPHA
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x80;    // group the batch by texture (stable)

class ID3DXSprite {
 public:
  virtual ~ID3DXSprite() = default;
  // Starts a batch. Flags other than the ones above are D3DERR_INVALIDCALL,
  // as is a Begin inside a batch.
  virtual HRESULT Begin(DWORD flags) = 0;
  // Queues `source` of `texture` (null: the whole of level 0) so that the
  // texel at `centre` (null: the top-left corner) lands on `position`
  // (null: the origin), in pixels, one texel per pixel, modulated by `color`.
  virtual HRESULT Draw(const std::shared_ptr<IDirect3DTexture9>& texture, const RECT* source,
                       const D3DXVECTOR3* centre, const D3DXVECTOR3* position, D3DCOLOR color) = 0;
  // Draws the queued quads now, keeping the batch open.
  virtual HRESULT Flush() = 0;
  // Flush, then restore the caller's states.
  virtual HRESULT End() = 0;
};

HRESULT D3DXCreateSprite(const std::shared_ptr<IDirect3DDevice9>& device, std::shared_ptr<ID3DXSprite>& sprite);
