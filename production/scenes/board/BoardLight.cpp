// BoardLight.cpp: the board scenes' lights and fog: white light from high
// above, a warm point light over the board, and black fog that starts at 4
// units so the board's far edge melts into black by 9.
#include "BoardModel.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr float Light0DirectionY = -2.5f;
constexpr D3DCOLORVALUE WarmDiffuse{1.0f, 0.8f, 0.5f, 0};
constexpr D3DVECTOR WarmLightPosition{0, 6, 0};
constexpr float WarmLightRange = 50, WarmLightFalloff = 0.05f;
constexpr float FogStart = 4.0f, FogEnd = 9.0f;

}  // namespace

void SetupLights() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetRenderState(D3DRS_LIGHTING, TRUE);
  device.SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
  FillSceneLight0(Light0DirectionY);
  device.SetLight(0, &Light0);
  Light1 = {};
  Light1.Type = D3DLIGHT_POINT;
  Light1.Diffuse = WarmDiffuse;
  Light1.Ambient = {1, 1, 1, 0};
  Light1.Position = WarmLightPosition;
  Light1.Range = WarmLightRange;
  Light1.Attenuation1 = WarmLightFalloff;
  device.SetLight(1, &Light1);
}

void SetupFog(int32_t SceneNumber) {
  if (SceneNumber != 1 && SceneNumber != 8) return;
  SetBlackRangeFog(FogStart, FogEnd);
}
