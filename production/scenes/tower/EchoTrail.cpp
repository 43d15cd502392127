// EchoTrail.cpp: the echo trail of steps 7 and 8. The finished picture of
// both layers is drawn back on a plane that just fills the close camera's
// view, then as up to four copies, each half a unit nearer and a fifth more
// transparent, one for each card started in the step.
#include "Tower.h"

namespace {

constexpr int EchoCopies = 4;
constexpr float FadePerCopy = 0.2f;
constexpr float StepPerCopy = 0.5f;  // towards the camera

void DrawEchoAt(float alpha, float z, bool visible) {
  EchoPlane->Material.Diffuse.a = alpha;
  EchoPlane->Position.z = z;
  EchoPlane->ApplyWorldMatrix();
  if (visible) EchoPlane->RenderWithStates(false, false);
}

}  // namespace

void DrawEchoes() {
  DrawEchoAt(1.0f, 0, true);
  for (int i = 1; i <= EchoCopies; ++i)
    DrawEchoAt(1.0f - FadePerCopy * static_cast<float>(i), -StepPerCopy * static_cast<float>(i), i <= CardCount);
}
