// RoomLight.cpp: the machine room's device set-up for its first frame: one
// white directional light from above and behind, and black range fog that
// swallows the room beyond 20 units.
#include "MachineRoom.h"
#include "sGlobals.h"

namespace {

constexpr float LightDirectionY = -1.0f;
constexpr float FogStart = 5.0f, FogEnd = 20.0f;

}  // namespace

void SetupRoomLight() { SetupSceneLight(LightDirectionY); }

void SetupRoomFog() { SetupSceneFog(FogStart, FogEnd); }
