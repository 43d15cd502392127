// RingMotion.cpp: the ring's breathing and turning. Every frame runs the
// radius countdown; every 21 ms at most the ring takes one step: the radius
// grows or shrinks by 4/30, the base angle turns by 3 degrees, and the
// followers are laid out from it as one ring or as two rings of six.
#include "RingScene.h"
#include "qorEngine.h"
#include "sSequencer.h"

std::array<int32_t, RingCopies + 1> RingAngles{};
int32_t RingRadius = 30;
bool RadiusFalling = false;
bool AngleFalling = false;
int32_t RadiusCountdown = 43;
int32_t AngleCountdown = 40;
uint32_t RadiusTimer = 0;
uint32_t StepTimer = 0;

namespace {

constexpr uint32_t CountdownPause = 20;  // ms before the radius countdown runs
constexpr uint32_t StepPause = 20;       // a step needs more than this since the last
constexpr int32_t FlipAfter = 43;        // steps (or frames) between two flips
constexpr int32_t RadiusStep = 4, RadiusMax = 140, RadiusMin = 0;
constexpr int32_t AngleStep = 3;
constexpr uint32_t LayoutPhase = 4000;  // ms each layout holds
constexpr int32_t OneRingSpacing = 30;  // twelve copies all round
constexpr int32_t SixRingSpacing = 60;  // six copies per ring

void StepRadius() {
  if (!RadiusFalling) {
    RingRadius += RadiusStep;
    if (RingRadius >= RadiusMax) RadiusFalling = true;
  } else {
    RingRadius -= RadiusStep;
    if (RingRadius <= RadiusMin) RadiusFalling = false;
  }
}

void StepBaseAngle() {
  if (--AngleCountdown == 0) {
    AngleFalling = !AngleFalling;
    AngleCountdown = FlipAfter;
  }
  int32_t& base = RingAngles[0];
  if (!AngleFalling) {
    base += AngleStep;
    if (base > 359) base = 0;
  } else {
    base -= AngleStep;
    if (base <= 0) base = 359;
  }
}

}  // namespace

void AnimateRing() {
  const uint32_t now = Engine->Time;
  // RadiusTimer only moves on a flip, so after the first 20 ms this counts
  // frames, not steps.
  if (now - RadiusTimer >= CountdownPause) --RadiusCountdown;
  if (RadiusCountdown == 0) {
    RadiusTimer = now;
    RadiusFalling = !RadiusFalling;
    RadiusCountdown = FlipAfter;
  }
  if (now - StepTimer > StepPause) {
    StepTimer = now;
    StepRadius();
    StepBaseAngle();
    UpdateRingAngles();
  }
}

void UpdateRingAngles() {
  const bool oneRing = (SceneElapsed() / LayoutPhase) % 2 == 1;
  if (oneRing) {
    for (int32_t k = 1; k < RingCopies; ++k) RingAngles[k] = (RingAngles[k - 1] + OneRingSpacing) % 360;
    return;
  }
  // Even copies follow the base angle, odd ones its mirror image, so the
  // two rings of six turn against each other.
  RingAngles[1] = (359 - RingAngles[0]) % 360;
  for (int32_t k = 2; k < RingCopies; ++k) {
    if (k % 2 == 0) {
      RingAngles[k] = (RingAngles[k - 2] + SixRingSpacing) % 360;
    } else {
      RingAngles[k] = RingAngles[k - 2] - SixRingSpacing;
      if (RingAngles[k] < 0) RingAngles[k] += 360;
    }
  }
}
