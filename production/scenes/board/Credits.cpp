// Credits.cpp: the four credit planes of the closing scene, in two pairs:
// code above music, each name under its role. The first pair glides in from
// the left in step 3, the second from the right in step 5; the name of a
// pair follows its role 814 ms later, each fading in over 0.8 s and out
// over 1.8 s, once.
#include "BoardScenes.h"
#include "qorEngine.h"
#include "sGlobals.h"
#include "sShapes.h"

std::array<std::unique_ptr<TzepObject>, CreditCount> CreditPlanes;
std::array<uint32_t, CreditCount> CreditPhaseStart{};
std::array<uint32_t, CreditCount> CreditMoveStart{};
std::array<int32_t, CreditCount> CreditState{};

namespace {

// Upright, facing the camera down the -z axis, faded out until its turn.
constexpr TPartRow Credit(const char* texture, float width, D3DXVECTOR3 position) {
  return {.Shape = Plane(width, 1, 1, 1),
          .Texture = texture,
          .AlphaBlend = true,
          .Diffuse = TRgba{1, 1, 1, 0},
          .Position = position};
}
constexpr std::array<TPartRow, CreditCount> CreditRows{{
    Credit("Code", 2.5f, {0, 2.5f, 4}),
    Credit("Tolvan", 2.5f, {0, 1.4f, 4}),
    Credit("Music", 2.75f, {0, -1.4f, 4}),
    Credit("Nimbrel", 3.25f, {0, -2.5f, 4}),
}};

constexpr std::array<uint32_t, CreditCount> CreditDelay{0, 814, 0, 814};  // ms after the step begins
constexpr float GlideMsPerUnit = 700;
constexpr float LeftEntryX = -8, RightEntryX = 7.5f;
constexpr TFadeLengths CreditFade{.InMs = 800, .OutMs = 1800};
constexpr D3DXVECTOR3 CreditCamera{0, 0, -10};

// Credits 1 and 2 in step 3, 3 and 4 in step 5; the first index of the pair.
size_t PairStart() { return SceneStep == 3 ? 0 : 2; }

void Glide(size_t k, uint32_t now) {
  TzepObject& plane = *CreditPlanes[k];
  const bool leader = k % 2 == 0;
  if (!leader) {
    plane.Position.x = CreditPlanes[k - 1]->Position.x;
    return;
  }
  const float travelled = static_cast<float>(now - CreditMoveStart[k]) / GlideMsPerUnit;
  plane.Position.x = k == 0 ? travelled + LeftEntryX : RightEntryX - travelled;
}

}  // namespace

void UpdateCredits() {
  if (!CreditPlanes[0]) return;
  const uint32_t now = Engine->Time;
  for (size_t k = PairStart(); k < PairStart() + 2; ++k) {
    if (CreditPhaseStart[k] == 0 && now - StepStartTime >= CreditDelay[k]) {
      CreditMoveStart[k] = CreditPhaseStart[k] = StepStartTime + CreditDelay[k];
      CreditState[k] = FadeState::FadingIn;
    }
    if (CreditState[k] > FadeState::Idle) Glide(k, now);
    StepFade(CreditState[k], CreditPhaseStart[k], CreditPlanes[k]->Material.Diffuse.a, now, CreditFade);
  }
}

void DrawCredits() {
  if (!CreditPlanes[0]) return;
  TqorD3D& d3d = *Engine->D3D;
  // The credits hang in front of a fixed camera, over the board's picture.
  d3d.Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  d3d.SaveCamera();
  d3d.SetCameraPosition(CreditCamera.x, CreditCamera.y, CreditCamera.z);
  d3d.ApplyCamera();
  for (size_t k = PairStart(); k < PairStart() + 2; ++k) {
    CreditPlanes[k]->ApplyWorldMatrix();
    CreditPlanes[k]->RenderWithStates(false, false);
  }
  d3d.RestoreCamera();
}

void CreateCreditPlanes() {
  CreditPhaseStart = {};
  CreditMoveStart = {};
  CreditState = {};
  LidCloseTime = 0;
  for (size_t k = 0; k < CreditRows.size(); ++k) CreditPlanes[k] = MakePart(Engine->D3D.get(), CreditRows[k]);
}
