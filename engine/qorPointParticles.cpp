// qorPointParticles.cpp: the point-sprite cloud's buffer, colour mix and
// draw.
#include "qorPointParticles.h"

#include <algorithm>
#include <string>

#include "d3d9_state.h"
#include "qorD3D.h"

// Render states are DWORDs, so each float is passed as its bit pattern; a plain conversion would
// turn 0.1 into 0. With only factor C set, the size on screen is viewport height * pointSize /
// distance: at height 480 and size 0.1, a sprite 2 units away is 24 pixels wide, one 4 units away
// 12.
void SetPointSpriteStates(IDirect3DDevice9& device, float pointSize) {
  device.SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  device.SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  device.SetRenderState(D3DRS_POINTSIZE, FloatBits(pointSize));
  device.SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
  // Size falls off with the distance from the eye.
  device.SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
  device.SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
  device.SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
}

// Turns off only the two switches; the size and scale factors stay on the device.
void ClearPointSpriteStates(IDirect3DDevice9& device) {
  device.SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
  device.SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
}

// World is set before the checks, so it is valid even in a failed cloud. If only the buffer fails,
// Particles keeps its full size and scenes can go on moving the records.
TqorPointParticles::TqorPointParticles(TqorD3D* d3d, int32_t count) : D3D(d3d), Count(count) {
  D3DXMatrixIdentity(&World);
  if (count < 1) {
    Count = 0;
    SetError("Point cloud of " + std::to_string(count) + " particles.");
    return;
  }
  Particles.resize(count);
  IDirect3DDevice9* device = D3D ? D3D->Device.get() : nullptr;
  if (!device || FAILED(device->CreateVertexBuffer(count * sizeof(ColoredPointVertex),
                                                   D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS | D3DUSAGE_DYNAMIC,
                                                   ColoredPointFVF, D3DPOOL_DEFAULT, VertexBuffer))) {
    VertexBuffer.reset();
    SetError("Point cloud buffer could not be created.");
  }
}

TqorPointParticles::~TqorPointParticles() = default;

// With the default colours a Blend of 0.5 gives 0.625 per channel; a Blend of 2 gives 1.75, which
// the clamp brings down to 1.
D3DCOLOR TqorPointParticles::ParticleColor(const TqorPointParticle& particle) const {
  D3DXCOLOR mixed;
  D3DXColorLerp(&mixed, &ColorFrom, &ColorTo, particle.Blend);
  return mixed.ToARGB();
}

void TqorPointParticles::Render() {
  if (!VertexBuffer) return;
  IDirect3DDevice9& device = *D3D->Device;
  // The vertices carry no normals, so their colours must reach the screen unlit.
  device.SetRenderState(D3DRS_LIGHTING, FALSE);
  DWORD savedSrcBlend = 0, savedDestBlend = 0;
  device.GetRenderState(D3DRS_SRCBLEND, &savedSrcBlend);
  device.GetRenderState(D3DRS_DESTBLEND, &savedDestBlend);
  device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device.SetTexture(0, Texture);
  SetPointSpriteStates(device, PointSize);
  device.SetTransform(D3DTS_WORLD, &World);

  // A buffer that could not be locked holds nothing we wrote: skip the draw.
  void* data = nullptr;
  if (SUCCEEDED(VertexBuffer->Lock(0, 0, &data, 0)) && data) {
    // Scenes can resize Particles, but the buffer was made for the constructor's count. The
    // smaller number keeps the writes inside it, provided Count is not raised.
    const size_t drawn = std::min(Particles.size(), static_cast<size_t>(Count));
    auto* vertex = static_cast<ColoredPointVertex*>(data);
    for (size_t i = 0; i < drawn; ++i) vertex[i] = {Particles[i].Position, ParticleColor(Particles[i])};
    // The buffer must be unlocked before the device draws from it.
    VertexBuffer->Unlock();
    device.SetStreamSource(0, VertexBuffer, 0, sizeof(ColoredPointVertex));
    device.SetFVF(ColoredPointFVF);
    device.DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(drawn));
  }

  // Runs whether or not the lock succeeded, so the states end the same either way.
  ClearPointSpriteStates(device);
  device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device.SetRenderState(D3DRS_SRCBLEND, savedSrcBlend);
  device.SetRenderState(D3DRS_DESTBLEND, savedDestBlend);
  device.SetRenderState(D3DRS_LIGHTING, TRUE);
}
