// RoomSparks.cpp: the spark cloud of the machine room. Rising sparks are
// spawned three at a time in two bands either side of the platform, rise
// 8 units in 4 s while fading, then park far away until reused; the first
// twenty particles form a glowing column under the piston.
#include "MachineRoom.h"
#include "RoomParts.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sSequencer.h"

uint32_t SparkEmitTime = 0;

namespace {

constexpr uint32_t SpawnGap = 20;  // ms that must pass (strictly) between spawns
constexpr int SparksPerSpawn = 3;
constexpr float SparkFloor = -2.0f, SparkCeiling = 6.0f;
constexpr float RisePerMs = 1.0f / 500.0f, FadePerMs = 1.0f / 4000.0f;
constexpr float ParkedX = 10000.0f;

// The lowest-numbered idle particle, or null when every slot is busy.
TqorPointParticle* FindIdleSpark() {
  for (TqorPointParticle& spark : Sparks->Particles)
    if (spark.State == SparkState::Idle) return &spark;
  return nullptr;
}

void SpawnSparks(uint32_t now) {
  for (int pass = 0; pass < SparksPerSpawn; ++pass) {
    TqorPointParticle* spark = FindIdleSpark();
    if (!spark) continue;
    spark->State = SparkState::Rising;
    // Draw order matters for the shared generator: x, side, then depth.
    const float x = static_cast<float>(RandomInt(1200)) / 100.0f - 6.0f;
    float z;
    if (RandomInt(2) == 0)
      z = -2.0f - static_cast<float>(RandomInt(400)) / 100.0f;
    else
      z = static_cast<float>(RandomInt(400)) / 100.0f + 2.0f;
    spark->Position = {x, SparkFloor, z};
    spark->StartTime = now;
    spark->Blend = 1;
    SparkEmitTime = now;
  }
}

void RiseSparks(uint32_t now) {
  for (size_t i = ColumnSparkCount; i < Sparks->Particles.size(); ++i) {
    TqorPointParticle& spark = Sparks->Particles[i];
    if (spark.State != SparkState::Rising) continue;
    const auto age = static_cast<float>(now - spark.StartTime);
    spark.Position.y = age * RisePerMs + SparkFloor;
    spark.Blend = 1.0f - age * FadePerMs;
    if (spark.Position.y >= SparkCeiling) {
      spark.State = SparkState::Idle;
      spark.Position.x = ParkedX;
      spark.Blend = 0;
    }
  }
}

}  // namespace

float PistonWave(uint32_t elapsed) {
  // A 2-s triangle between 0 and 1 that starts at the top.
  return static_cast<float>(TriangleWave(static_cast<double>(elapsed) / 10.0, 100)) / 100.0f;
}

void UpdateSparks() {
  if (!Sparks) return;
  const uint32_t now = Engine->Time;
  if (SparkEmitTime == 0) SparkEmitTime = now;
  if (now - SparkEmitTime > SpawnGap) SpawnSparks(now);
  RiseSparks(now);
  // The column reaches up to the piston head, which rides the same wave.
  const float wave = PistonWave(SceneElapsed());
  for (int32_t k = 0; k < ColumnSparkCount; ++k)
    Sparks->Particles[k].Position.y = wave * static_cast<float>(k + 1) / 20.0f + 0.3f;
}
