// TitleCameraPath.cpp: the title's camera path. Four slow 3220-ms moves
// round the plate, each reached by a quick 200-ms cut: always looking at
// the plate's centre, the eye turns about it by yaw and pitch and comes
// closer or backs away. The last move levels the view and backs off to
// twice the opening distance. 13480 ms in all.
#include "TitleParts.h"
#include "d3dx_math.h"

namespace {

struct TitleKey {
  float Z;  // the eye stands on the z axis, the target at the origin
  float PitchDegrees, YawDegrees;
  uint32_t Duration;  // ms from the previous key
  bool WrapPitch, WrapYaw;  // turn down through 0 rather than up through 360
};

constexpr uint32_t Slow = 3220, Cut = 200;

constexpr TitleKey TitleKeys[] = {
    {-4, 0, 281, 0, false, false},
    {-5, 0, 300, Slow, false, false},
    {-5, 15, 30, Cut, false, false},
    {-5, 15, 70, Slow, false, false},
    {-3, 60, 50, Cut, false, true},
    {-3, 45, 30, Slow, true, true},
    {-4, 45, 315, Cut, false, true},
    {-8, 0, 15, Slow, true, false},
};

}  // namespace

std::unique_ptr<TqorCameraAnim> BuildTitleCameraPath(TqorD3D* d3d) {
  auto path = std::make_unique<TqorCameraAnim>(d3d);
  for (const TitleKey& row : TitleKeys) {
    auto key = std::make_unique<TqorCamera>();
    key->PosZ = row.Z;
    key->Pitch = D3DXToRadian(row.PitchDegrees);
    key->Yaw = D3DXToRadian(row.YawDegrees);
    key->Duration = row.Duration;
    key->WrapPitch = row.WrapPitch;
    key->WrapYaw = row.WrapYaw;
    path->Keys.push_back(std::move(key));
  }
  return path;
}
