// CubeLight.cpp: scene 4's fog and light. The fog is black and far away, so
// the cubes come out of the dark 40 units off; the one white light falls
// steeply from above and is dimmed to black and brought back for the flashes.
#include "CubeScene.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace {

constexpr float LightDirectionY = -2.0f;
constexpr float FogStart = 25.0f, FogEnd = 40.0f;

}  // namespace

void SetupCubeFog() { SetupSceneFog(FogStart, FogEnd); }

void SetupCubeLight() { SetupSceneLight(LightDirectionY); }

void SetCubeLightLevel(float level) {
  Light0.Diffuse.r = Light0.Diffuse.g = Light0.Diffuse.b = level;
  Light0.Ambient.r = Light0.Ambient.g = Light0.Ambient.b = level;
  Engine->D3D->Device->SetLight(0, &Light0);
}
