// qorParticle: TqorParticle, a fountain of additive point sprites. Each
// update emits particles from a point into a cone around +y, flies the live
// ones on ballistic paths, fades them and removes those that reach the
// ground (optionally bursting into four sparks). Drawing writes each
// particle as a short trail of points into a dynamic buffer used as a ring.
//
// The simulation needs no device; Render and DrawParticles do.
#pragma once

#include <cstdint>
#include <memory>

#include "qorPointParticles.h"

// The clock every emitter ages its particles by. Each Update of any emitter
// advances it by that call's elapsed value, so four emitters updated once a
// frame move it four times per frame.
extern float ParticleClock;

struct TqorParticleNode {
  bool IsSpark = false;
  D3DXVECTOR3 Pos;
  D3DXVECTOR3 Vel;  // only y changes after birth
  D3DXVECTOR3 Pos0;
  D3DXVECTOR3 Vel0;
  float BirthTime = 0;
  D3DXCOLOR Color;      // at full fade
  D3DXCOLOR FadeColor;  // at zero fade
  float Fade = 1.0f;
  TqorParticleNode* Next = nullptr;
  uint8_t Kind = 0;  // 0 plain, 1 mirrored through the origin
};

// Points in a particle's trail for its squared speed: faster, longer.
int32_t TrailPointCount(float speedSquared);

class TqorParticle : public TqorObject {
 public:
  // A ring of bufferSize vertices filled flushSize at a time. flushSize
  // must lie in 1..bufferSize; otherwise, or when the buffer cannot be
  // made, Ok turns false and Render draws nothing (Update still runs).
  TqorParticle(TqorD3D* d3d, uint32_t flushSize, uint32_t bufferSize, uint32_t maxParticles);
  // Releases the buffer and every node of both lists.
  ~TqorParticle() override;

  // Advances ParticleClock and the live particles by `elapsed` clock units,
  // then emits up to emitCount new ones at position + EmitterOffset. Returns
  // S_OK, or E_OUTOFMEMORY when a node could not be allocated (the update
  // stops there).
  HRESULT Update(float elapsed, uint32_t emitCount, const D3DXCOLOR& emitColor, const D3DXCOLOR& fadeColor,
                 float emitSpeed, const D3DXVECTOR3& position);
  // Additive blending, world moved by EmitterOffset, the trails; z-writes
  // and blending end TRUE and FALSE.
  void Render();
  // Uploads the trails in batches of FlushSize and draws each batch.
  // Returns the first failing call's result (ending the call there), else
  // the last draw's.
  HRESULT DrawParticles(IDirect3DDevice9& device);

  TqorD3D* D3D;
  uint32_t BufferOffset;
  uint32_t FlushSize;
  uint32_t BufferSize;
  uint32_t ParticleCount = 0;
  uint32_t MaxParticles;
  TqorParticleNode* Particles = nullptr;      // newest first
  TqorParticleNode* FreeParticles = nullptr;  // for reuse
  std::shared_ptr<IDirect3DVertexBuffer9> VertexBuffer;
  D3DXVECTOR3 EmitterOffset;  // its y is the ground height
  float SpreadSpeed = 2.0f;
  std::shared_ptr<IDirect3DTexture9> Texture;
  bool Bounce = false;
  bool RandomBounce = false;
  bool Emitting = true;
  float Gravity = -10.0f;
  float FadeRate = 0.25f;
  float PointSize = 0.1f;

 private:
  // A node from FreeParticles or the heap; null when memory ran out.
  TqorParticleNode* TakeNode();
  // Four sparks after `dead`, where the running walk visits them next.
  HRESULT Splash(TqorParticleNode& dead);
  // Next ring batch: advances BufferOffset and locks FlushSize vertices.
  HRESULT OpenBatch(ColoredPointVertex*& batch);
};
