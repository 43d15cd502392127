// Sparkles.cpp: the glowing sparkles of the title scene. One starts at the
// bottom of the picture whenever more than 50 ms have passed since the last,
// in front of the plate or behind it, and rises ten units in 1.5 s.
#include "TitleParts.h"
#include "TitleScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"

uint32_t SparkleSpawnTime = 0;

namespace {

namespace SparkleState {
constexpr int32_t Idle = 0;
constexpr int32_t Rising = 1;
}  // namespace SparkleState

constexpr uint32_t SpawnGap = 50;  // ms that must pass (strictly) between spawns
constexpr float BottomY = -5.0f, TopY = 5.0f;
constexpr float RiseMsPerUnit = 150.0f;
constexpr float ParkedX = 10000.0f;

// Across the middle 6 units; 1 to 3 units in front of the plate or 2 to 6
// behind it.
constexpr int32_t SpotsX = 600;
constexpr float LeftX = -3.0f;
constexpr int32_t FrontSpots = 200, BackSpots = 400;
constexpr float FrontZ = -3.0f, BackZ = 2.0f;

// The lowest-numbered idle sparkle, or null when every one is rising.
TqorPointParticle* FindIdleSparkle() {
  for (TqorPointParticle& sparkle : Sparkles->Particles)
    if (sparkle.State == SparkleState::Idle) return &sparkle;
  return nullptr;
}

// Draw order matters for the shared generator: x, the side, then the depth.
void SpawnSparkle(uint32_t now) {
  TqorPointParticle* sparkle = FindIdleSparkle();
  if (!sparkle) return;
  sparkle->State = SparkleState::Rising;
  const float x = Hundredths(RandomInt(SpotsX), LeftX);
  const bool inFront = RandomInt(2) == 1;
  const float z = inFront ? Hundredths(RandomInt(FrontSpots), FrontZ) : Hundredths(RandomInt(BackSpots), BackZ);
  sparkle->Position = {x, BottomY, z};
  sparkle->StartTime = now;
  sparkle->Blend = 1;
  SparkleSpawnTime = now;
}

}  // namespace

void UpdateSparkles() {
  if (!Sparkles) return;
  const uint32_t now = Engine->Time;
  if (SparkleSpawnTime == 0) SparkleSpawnTime = now;
  if (now - SparkleSpawnTime > SpawnGap) SpawnSparkle(now);
  for (TqorPointParticle& sparkle : Sparkles->Particles) {
    if (sparkle.State != SparkleState::Rising) continue;
    sparkle.Position.y = static_cast<float>(now - sparkle.StartTime) / RiseMsPerUnit + BottomY;
    if (sparkle.Position.y > TopY) {
      sparkle.State = SparkleState::Idle;
      sparkle.Position.x = ParkedX;
      sparkle.Blend = 0;
    }
  }
}
