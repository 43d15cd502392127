// FlightPath.cpp: scene 6's camera flight through the machine room. Slow
// 2800-ms drifts alternate with quick 629-ms moves to the next view, so each
// drift-and-move pair spans 8 beats (3429 ms).
#include "MachineRoom.h"
#include "RoomParts.h"

namespace {

struct FlightKey {
  D3DXVECTOR3 Pos;
  D3DXVECTOR3 Target;
  float YawDegrees;
  uint32_t Duration;  // ms from the previous key
  bool WrapYaw;
};

constexpr FlightKey FlightKeys[] = {
    {{-2.5f, 3, -5}, {-4.5f, 3, 5}, 0, 0, false},
    {{-8, 0.5f, -0.5f}, {0, 0.5f, 0}, 0, 2800, false},
    {{-5, 1.5f, 8}, {-5, 0.5f, 5}, 0, 629, false},
    {{-5, 6, 8}, {-5, 3, 5}, 0, 2800, false},
    {{5, 3, 5}, {0, 1, 0}, 0, 629, false},
    {{5, 6, 5}, {0, 2, 0}, 90, 2800, false},
    // Back from 90 degrees to 0 the short way, downwards through 0.
    {{10, 0.5f, -0.5f}, {6, 0.5f, 0}, 0, 629, true},
    {{10, 0.1f, -2}, {6, 1.5f, 0}, 0, 2800, false},
};

}  // namespace

std::unique_ptr<TqorCameraAnim> BuildFlightPath(TqorD3D* d3d) {
  auto path = std::make_unique<TqorCameraAnim>(d3d);
  for (const FlightKey& row : FlightKeys) {
    auto key = std::make_unique<TqorCamera>();
    key->PosX = row.Pos.x;
    key->PosY = row.Pos.y;
    key->PosZ = row.Pos.z;
    key->TargetX = row.Target.x;
    key->TargetY = row.Target.y;
    key->TargetZ = row.Target.z;
    key->Yaw = D3DXToRadian(row.YawDegrees);
    key->Duration = row.Duration;
    key->WrapYaw = row.WrapYaw;
    path->Keys.push_back(std::move(key));
  }
  return path;
}
