// qorPointParticles: TqorPointParticles, a fixed number of additive point
// sprites, each with a position and a colour between two end colours. The
// scenes move the records themselves; Render uploads the whole cloud into
// one dynamic point buffer and draws it with a single call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d9_device.h"
#include "d3dx_math.h"
#include "qorClasses.h"

class TqorD3D;

// One sprite. Render reads Position and Blend; the rest is the scene's own
// per-particle state.
struct TqorPointParticle {
  int32_t State = 0;  // the scene's phase: 0 idle, others scene-defined
  D3DXVECTOR3 Position;
  float Blend = 1.0f;  // 0 gives ColorFrom, 1 ColorTo; beyond extrapolates
  uint32_t StartTime = 0;
  uint32_t PhaseTime = 0;
  float Angle = 0;
  float Radius = 0;
};

// The vertex of point sprites and particle trails.
struct ColoredPointVertex {
  D3DXVECTOR3 Position;
  D3DCOLOR Color;
};
static_assert(sizeof(ColoredPointVertex) == 16);
constexpr DWORD ColoredPointFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class TqorPointParticles : public TqorObject {
 public:
  // count must be at least 1; otherwise, or when the buffer cannot be
  // made, Ok turns false and Render draws nothing.
  TqorPointParticles(TqorD3D* d3d, int32_t count);
  ~TqorPointParticles() override;

  // ColorFrom + Blend (ColorTo - ColorFrom) as ARGB, each channel clamped.
  D3DCOLOR ParticleColor(const TqorPointParticle& particle) const;
  // Additive point sprites over the frame; LIGHTING ends TRUE, blending
  // FALSE, z-writes TRUE, the blend factors as they were.
  void Render();

  TqorD3D* D3D;
  int32_t Count;
  std::shared_ptr<IDirect3DVertexBuffer9> VertexBuffer;
  D3DXMATRIX World;
  std::shared_ptr<IDirect3DTexture9> Texture;
  std::vector<TqorPointParticle> Particles;
  float PointSize = 0.1f;
  D3DXCOLOR ColorFrom{0.25f, 0.25f, 0.25f, 1.0f};
  D3DXCOLOR ColorTo{1, 1, 1, 1};
};

// The point-sprite states both particle kinds draw with: sprites scaled by
// distance (A = B = 0, C = 1), no minimum size.
void SetPointSpriteStates(IDirect3DDevice9& device, float pointSize);
void ClearPointSpriteStates(IDirect3DDevice9& device);
