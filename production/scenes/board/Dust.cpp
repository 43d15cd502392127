// Dust.cpp: smoke that rises from both long sides of the big chip while the
// pulses run and the lid opens: each puff drifts up, brightens to 0.3 over
// 1.2 s, then fades out over 0.9 s and waits far away for reuse.
#include "BoardModel.h"
#include "BoardScenes.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sTextures.h"

std::unique_ptr<TqorPointParticles> DustCloud;
uint32_t DustSpawnTime = 0;

namespace {

namespace DustState {
constexpr int32_t Idle = 0, Brightening = 1, Fading = 2;
}

constexpr int32_t DustCount = 100;
constexpr float DustSize = 0.5f;
constexpr float ParkedX = 10000;
constexpr uint32_t SpawnGap = 15;  // ms that must pass (strictly) between puffs
constexpr float RiseMsPerUnit = 1800, BrightenMsPerLevel = 4000, FadeMsPerLevel = 3000;
constexpr float FullLevel = 0.3f;
constexpr float SideGap = 0.01f;  // the puffs start just outside the chip's sides

TqorPointParticle* FindIdlePuff() {
  for (TqorPointParticle& puff : DustCloud->Particles)
    if (puff.State <= DustState::Idle) return &puff;
  return nullptr;
}

void SpawnPuff(uint32_t now) {
  TqorPointParticle* puff = FindIdlePuff();
  if (!puff) return;
  puff->State = DustState::Brightening;
  puff->StartTime = now;
  puff->Blend = 0;
  // Draw order matters for the shared generator: the side, then the depth.
  puff->Position.x = RandomInt(2) == 0 ? SideGap : ChipBody->Param1 + SideGap;
  puff->Position.z = -static_cast<float>(RandomInt(150)) / 100.0f;
  DustSpawnTime = now;
}

}  // namespace

void CreateDustCloud() {
  DustCloud = std::make_unique<TqorPointParticles>(Engine->D3D.get(), DustCount);
  DustCloud->Texture = SharedTexture("Smoke");
  DustCloud->PointSize = DustSize;
  DustCloud->ColorFrom = {0, 0, 0, 1};
  DustCloud->ColorTo = {1, 1, 1, 1};
  for (TqorPointParticle& puff : DustCloud->Particles) {
    puff.State = DustState::Idle;
    puff.Position.x = ParkedX;
    puff.Blend = 0;
    puff.StartTime = 0;
  }
  DustSpawnTime = 0;
}

void UpdateDust() {
  if (!DustCloud || !ChipBody) return;
  const uint32_t now = Engine->Time;
  if (now - DustSpawnTime > SpawnGap) SpawnPuff(now);
  for (TqorPointParticle& puff : DustCloud->Particles) {
    if (puff.State <= DustState::Idle) continue;
    const auto age = static_cast<float>(now - puff.StartTime);
    puff.Position.y = DustCloud->PointSize / 2 + age / RiseMsPerUnit;
    if (puff.State == DustState::Brightening) {
      puff.Blend = age / BrightenMsPerLevel;
      if (puff.Blend >= FullLevel) {
        puff.Blend = FullLevel;
        puff.State = DustState::Fading;
        puff.PhaseTime = now;
      }
    } else {
      puff.Blend = FullLevel - static_cast<float>(now - puff.PhaseTime) / FadeMsPerLevel;
      if (puff.Blend <= 0) {
        puff.State = DustState::Idle;
        puff.Blend = 0;
        puff.Position.x = ParkedX;
      }
    }
  }
}
