// RoomLight.cpp: the machine room's device set-up for its first frame: one
// white directional light from above and behind, and black range fog that
// swallows the room beyond 20 units.
#include "MachineRoom.h"
#include "d3d9_state.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr float RoomLightY = -1.0f;
constexpr float FogStart = 5.0f, FogEnd = 20.0f;

}  // namespace

void SetupRoomLight() { SetupSceneLight(RoomLightY); }

void SetupRoomFog() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetRenderState(D3DRS_FOGENABLE, TRUE);
  device.SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  device.SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device.SetRenderState(D3DRS_FOGSTART, FloatBits(FogStart));
  device.SetRenderState(D3DRS_FOGEND, FloatBits(FogEnd));
}
