// Rain.cpp: the rain of the title scene. Drops fall at ten units a second
// from y = 3 to y = -3; one in twenty is aimed at the plate's upper edge,
// runs down the face leaving a fading streak and drips off the lower edge.
// A drop is spawned on every update, so the rain is as dense as the frame
// rate makes it; where a drop is follows the engine time alone.
#include <algorithm>
#include <cmath>

#include "TitleParts.h"
#include "TitleScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"

namespace {

constexpr float SkyY = 3.0f, GroundY = -3.0f;
constexpr float FallMsPerUnit = 100.0f;
constexpr float DripMsPerUnit = 200.0f;

// Plate drops land anywhere along the middle 8 units of the plate's width.
constexpr int32_t PlateChance = 20;
constexpr int32_t PlateSpotsX = 800;
constexpr float PlateLeftX = -4.0f;
constexpr int32_t RunMsBase = 400, RunMsSpread = 200;

// Other drops fall in a 10-unit-wide sheet, in front of the plate or
// behind it but never through it.
constexpr int32_t RainSpotsX = 1000;
constexpr float RainLeftX = -5.0f;
constexpr int32_t DepthSpots = 200;
constexpr float NearestBehind = -0.5f;  // closer than this counts as inside
constexpr float BehindOffset = 0.5f;

// The five pieces of a streak above a running drop, the nearest the most opaque.
constexpr float StreakAlpha[] = {0.14f, 0.10f, 0.06f, 0.03f, 0.01f};
constexpr float StreakPieceHeight = 0.2f;
constexpr float StreakMsPerAlpha = 7000.0f;  // the streak fades in over its first second
constexpr float SplashLift = 0.05f;

// The lowest-numbered free record, or null when all are busy.
TDrop* FindFreeDrop() {
  for (TDrop& drop : Drops)
    if (drop.State == DropState::Free) return &drop;
  return nullptr;
}

// Draw order matters for the shared generator: the chance, then x, then
// the run speed or the depth (drawn again when the first lands inside).
void SpawnDrop(uint32_t now) {
  TDrop* drop = FindFreeDrop();
  if (!drop) return;
  drop->State = DropState::Falling;
  drop->Y = SkyY;
  drop->StartTime = now;
  drop->OnPlate = RandomInt(PlateChance) == 1;
  if (drop->OnPlate) {
    drop->X = Hundredths(RandomInt(PlateSpotsX), PlateLeftX);
    drop->Z = PlateFrontZ;
    drop->TopY = PlateHalfHeight(drop->X);
    drop->BottomY = -drop->TopY - SplashShape.P5;
    drop->RunTime = static_cast<float>(RandomInt(RunMsSpread) + RunMsBase);
  } else {
    drop->X = Hundredths(RandomInt(RainSpotsX), RainLeftX);
    drop->Z = -Hundredths(RandomInt(DepthSpots));
    if (drop->Z > NearestBehind) drop->Z = Hundredths(RandomInt(DepthSpots), BehindOffset);
  }
}

void MoveDrop(TDrop& drop, uint32_t now) {
  const auto t = static_cast<float>(now - drop.StartTime);
  switch (drop.State) {
    case DropState::Falling:
      drop.Y = SkyY - t / FallMsPerUnit;
      if (drop.OnPlate && drop.Y <= drop.TopY) {
        drop.State = DropState::Running;
        drop.StartTime = now;
      }
      if (drop.Y < GroundY) drop.State = DropState::Free;
      break;
    case DropState::Running:
      drop.Y = drop.TopY - t / drop.RunTime;
      if (drop.Y < drop.BottomY) {
        drop.State = DropState::Dripping;
        drop.StartTime = now;
      }
      break;
    case DropState::Dripping:
      drop.Y = drop.BottomY - t / DripMsPerUnit;
      if (drop.Y < GroundY) drop.State = DropState::Free;
      break;
    default: break;
  }
}

void DrawFallingDrop(const TDrop& drop) {
  Drop->Position = {drop.X, drop.Y, drop.Z};
  Drop->ApplyWorldMatrix();
  Drop->RenderWithStates(false, false);
}

// The streak the drop leaves above itself, then the bead it pushes along.
void DrawRunningDrop(const TDrop& drop, uint32_t now) {
  const float fadeIn = static_cast<float>(now - drop.StartTime) / StreakMsPerAlpha;
  for (size_t i = 1; i <= std::size(StreakAlpha); ++i) {
    RunStreak->Material.Diffuse.a = std::min(fadeIn, StreakAlpha[i - 1]);
    RunStreak->Position = {drop.X, drop.Y + StreakPieceHeight * static_cast<float>(i), PlateFrontZ};
    RunStreak->ApplyWorldMatrix();
    RunStreak->RenderWithStates(false, false);
  }
  SplashSet->Position = {drop.X, drop.Y + SplashLift, drop.Z};
  SplashSet->RenderAll(false, false);
}

}  // namespace

std::array<TDrop, DropCount> Drops;

float PlateHalfHeight(float x) {
  const float a = TitlePlateShape.P3, b = TitlePlateShape.P4;
  return std::sqrt((1 - x * x / (a * a)) * b * b);
}

void UpdateDrops() {
  const uint32_t now = Engine->Time;
  SpawnDrop(now);
  for (TDrop& drop : Drops) MoveDrop(drop, now);
}

void DrawDrops() {
  const uint32_t now = Engine->Time;
  for (const TDrop& drop : Drops) {
    if (drop.State == DropState::Falling || drop.State == DropState::Dripping)
      DrawFallingDrop(drop);
    else if (drop.State == DropState::Running)
      DrawRunningDrop(drop, now);
  }
}
