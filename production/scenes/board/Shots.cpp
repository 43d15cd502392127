// Shots.cpp: the sixteen quick camera shots of scene 1's step 9, one every
// 426 ms. Each shot starts from its own position and target, then drifts
// along one axis and may turn slowly one way or the other.
#include <array>

#include "BoardScenes.h"
#include "qorEngine.h"

namespace {

enum class Drift : uint8_t { None, Left, Right, Up, Down, Forward, Back };  // -x, +x, +y, -y, +z, -z
enum class Turn : uint8_t { None, Right, Left };                            // yaw +t, -t

struct TShot {
  D3DXVECTOR3 Position, Target;
  Drift Move;
  Turn Yaw;
};

// Entry 0 is shot 1. The length has to match ShotCount in Scene1.cpp, which wraps the index, and a
// row left out would become a shot of zeros without a compile error.
constexpr std::array<TShot, 16> ShotTable{{
    {{-1, 1, 3}, {1.5f, 0, 0}, Drift::None, Turn::Right},
    {{3, 0.3f, -1}, {1, 0, 0}, Drift::Left, Turn::None},
    {{0, 0.5f, -4.8f}, {0, 0, 0}, Drift::Back, Turn::Left},
    {{-2, 2, 2}, {1, 0, 0.2f}, Drift::Forward, Turn::Right},
    {{4, 0.5f, -0.7f}, {2.7f, 0, -0.5f}, Drift::Back, Turn::Right},
    {{0, 1.5f, -3.5f}, {0, 0, 0}, Drift::Back, Turn::Left},
    {{0.5f, 0.5f, 3}, {1, 0, 2.6f}, Drift::Forward, Turn::None},
    {{-2, 2.5f, -3.5f}, {0, 0, 0}, Drift::Back, Turn::Right},
    {{-5, 1, 0.1f}, {-1.5f, 0, 0.1f}, Drift::Right, Turn::Right},
    {{5, 1, 1}, {2.9f, 0, 0}, Drift::None, Turn::Left},
    {{-2.5f, 3, -3.5f}, {-0.5f, 0, -1.5f}, Drift::Forward, Turn::Right},
    {{2, 1, -5}, {-0.9f, 0, 2.65f}, Drift::None, Turn::Right},
    {{3, 0.3f, -1}, {1, 0, 0}, Drift::Right, Turn::Left},
    {{2.4f, 1, 3}, {0, 0, 0}, Drift::None, Turn::Right},
    {{0, 0.5f, -4.8f}, {0, 0, 0}, Drift::Back, Turn::Right},
    {{-3, 1, 0}, {0, 0, 0.5f}, Drift::Up, Turn::Left},
}};

// In one 426 ms shot the camera drifts about 0.85 units and turns 0.426 radians, some 24 degrees.
constexpr float DriftMsPerUnit = 500, TurnMsPerRadian = 1000;

// Shot must lie in 1 to 16; nothing checks it here, and 0 would turn into a huge index.
const TShot& ShotAt(int32_t shot) { return ShotTable[static_cast<size_t>(shot - 1)]; }

}  // namespace

void ApplyShot(int32_t Shot) {
  TqorD3D& camera = *Engine->D3D;
  const TShot& shot = ShotAt(Shot);
  camera.SetCameraPosition(0, 0, 0);
  camera.CameraPos = shot.Position;
  camera.SetCameraTarget(shot.Target.x, shot.Target.y, shot.Target.z);
}

// Works from the table's start and the shot's age instead of adding to the last frame, so the path
// does not depend on frame rate. Shot 2 at 250 ms has x = 3 - 0.5 = 2.5. The other two axes keep
// what ApplyShot set, so that must run first.
void MoveShot(int32_t Shot, uint32_t t) {
  TqorD3D& camera = *Engine->D3D;
  const TShot& shot = ShotAt(Shot);
  const float drift = static_cast<float>(t) / DriftMsPerUnit;
  D3DXVECTOR3& at = camera.CameraPos;
  switch (shot.Move) {
    case Drift::None: break;
    case Drift::Left: at.x = shot.Position.x - drift; break;
    case Drift::Right: at.x = shot.Position.x + drift; break;
    case Drift::Up: at.y = shot.Position.y + drift; break;
    case Drift::Down: at.y = shot.Position.y - drift; break;
    case Drift::Forward: at.z = shot.Position.z + drift; break;
    case Drift::Back: at.z = shot.Position.z - drift; break;
  }
  const float turn = static_cast<float>(t) / TurnMsPerRadian;
  switch (shot.Yaw) {
    // Leaves the yaw as it stood after ApplyShot.
    case Turn::None: break;
    case Turn::Right: camera.CameraYaw = turn; break;
    case Turn::Left: camera.CameraYaw = -turn; break;
  }
}
