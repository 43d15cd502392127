// RoomLight.cpp: the machine room's device set-up for its first frame: one
// white directional light from above and behind, and black range fog that
// swallows the room beyond 20 units.
#include <cmath>

#include "MachineRoom.h"
#include "d3d9_state.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr float FogStart = 5.0f, FogEnd = 20.0f;

}  // namespace

void SetupRoomLight() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  Light0 = {};
  Light0.Type = D3DLIGHT_DIRECTIONAL;
  Light0.Diffuse = {1, 1, 1, 0};
  Light0.Ambient = {1, 1, 1, 0};
  Light0.Range = 100;
  const float angle = D3DXToRadian(100.0f);
  LightDirection = {std::cos(angle), -1.0f, std::sin(angle)};
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &LightDirection);
  Light0.Direction = direction;
  device.SetLight(0, &Light0);
  device.LightEnable(0, TRUE);
  device.SetRenderState(D3DRS_LIGHTING, TRUE);
  device.SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
}

void SetupRoomFog() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  device.SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  device.SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device.SetRenderState(D3DRS_FOGSTART, FloatBits(FogStart));
  device.SetRenderState(D3DRS_FOGEND, FloatBits(FogEnd));
}
