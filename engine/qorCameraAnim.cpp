// qorCameraAnim.cpp: starting, advancing and applying a camera path.
#include "qorCameraAnim.h"

#include "d3dx_math.h"
#include "qorD3D.h"

namespace {

constexpr float TwoPi = 2 * D3DX_PI;

// Rate of one angle from c to n over d ms. Turning down passes through 0,
// turning up through 2 pi, so a path can spin the long way round on purpose.
float AngleRate(float c, float n, bool turnDown, float d) {
  // Equal angles stand still instead of making a full turn.
  if (n == c) return 0;
  // For example, from 1 down to 6 the way leads through 0 and covers 1 + 2 pi - 6, about 1.28;
  // upwards it would be 5. Both angles are expected within one turn, 0 to 2 pi.
  if (turnDown) return n < c ? (n - c) / d : -(c + TwoPi - n) / d;
  return n > c ? (n - c) / d : (TwoPi - c + n) / d;
}

}  // namespace

TqorCameraAnim::TqorCameraAnim(TqorD3D* d3d) : D3D(d3d) {}

TqorCameraAnim::~TqorCameraAnim() = default;

CameraValues TqorCameraAnim::KeyValues(const TqorCamera& key) {
  return {key.PosX, key.PosY, key.PosZ, key.TargetX, key.TargetY, key.TargetZ, key.Pitch, key.Yaw, key.Roll};
}

void TqorCameraAnim::Clear() {
  Keys.clear();
  // Both point into Keys and would dangle once the keys are gone.
  Current = Next = nullptr;
}

void TqorCameraAnim::Update(bool apply) {
  if (Keys.empty()) {
    State = 0;
    return;
  }
  switch (State) {
    case 2: return;
    case 1:
      // The step that reaches the last key sets State to 2 but still returns here, so its exact
      // values are applied before the updates stop.
      AdvancePlayback();
      if (apply) ApplyToCamera();
      return;
    default: StartPlayback(); return;
  }
}

void TqorCameraAnim::StartPlayback() {
  KeyIndex = 0;
  Current = Keys.front().get();
  LoadCurrentKey();
  // With a single key BeginSegment returns before it sets any rate, so they are cleared first.
  Rates.fill(0);
  BeginSegment();
  LastTime = SegmentStart;
  State = Next ? 1 : 2;
}

void TqorCameraAnim::LoadCurrentKey() { Values = KeyValues(*Current); }

void TqorCameraAnim::BeginSegment() {
  Current = Keys[KeyIndex].get();
  if (KeyIndex + 1 >= static_cast<int32_t>(Keys.size())) {
    Next = nullptr;
    return;
  }
  SegmentStart = D3D->Time;
  Next = Keys[KeyIndex + 1].get();
  const float d = static_cast<float>(Next->Duration == 0 ? 1 : Next->Duration);
  // The rates come from the keys themselves and not from Values, so accumulated rounding does not
  // carry into the next segment.
  const CameraValues from = KeyValues(*Current);
  const CameraValues to = KeyValues(*Next);
  for (int c = CameraChannel::PosX; c <= CameraChannel::TargetZ; ++c) Rates[c] = (to[c] - from[c]) / d;
  using namespace CameraChannel;
  Rates[Pitch] = AngleRate(from[Pitch], to[Pitch], Next->WrapPitch, d);
  Rates[Yaw] = AngleRate(from[Yaw], to[Yaw], Next->WrapYaw, d);
  Rates[Roll] = AngleRate(from[Roll], to[Roll], Next->WrapRoll, d);
}

void TqorCameraAnim::AdvancePlayback() {
  const uint32_t now = D3D->Time;
  const auto dt = static_cast<float>(now - LastTime);
  if (dt <= 0) return;
  // Accumulated frame by frame; the snap at each key removes the drift.
  for (int c = 0; c < CameraChannel::Count; ++c) Values[c] += dt * Rates[c];
  const uint32_t duration = Next->Duration == 0 ? 1 : Next->Duration;
  // The next segment starts at the current time, without the overshoot: a 100 ms segment begun at
  // 1000 and noticed at 1112 hands over at 1112. One call passes at most one key.
  if (now - SegmentStart >= duration) {
    ++KeyIndex;
    BeginSegment();
    // Must follow BeginSegment, which moves Current to the key just reached.
    LoadCurrentKey();
    if (!Next) State = 2;
  }
  LastTime = now;
}

void TqorCameraAnim::ApplyToCamera() {
  using namespace CameraChannel;
  D3D->CameraPos = {Values[PosX], Values[PosY], Values[PosZ]};
  D3D->CameraTarget = {Values[TargetX], Values[TargetY], Values[TargetZ]};
  D3D->CameraPitch = Values[Pitch];
  D3D->CameraYaw = Values[Yaw];
  D3D->CameraRoll = Values[Roll];
}
