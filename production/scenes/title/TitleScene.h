// TitleScene: scene 2, the production's title. A gold-rimmed elliptical
// plate carrying the title picture stands in the rain; one drop in twenty
// lands on its upper edge, runs down its face leaving a fading streak and
// drips off below. Behind everything a green metal square pulses and twenty
// thin triangles turn, drawn from a fixed camera of their own, while the
// scene's camera swings round the plate in four slow moves with quick cuts
// between them. Sparkles rise through the picture and the blur pulses on
// every second beat.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "d3dx_math.h"
#include "qorCameraAnim.h"
#include "qorModells.h"

// ---- objects (empty until CreateTitleScene) ----
extern std::unique_ptr<TzepObject> BackPlane;     // the pulsing square of the backdrop
extern std::unique_ptr<TzepObject> BackRing;      // one thin triangle, drawn twenty times
extern std::unique_ptr<TzepObjectSet> TitleSet;   // TitleRim, TitleBack, TitlePlate
extern std::unique_ptr<TzepObject> Drop;          // a falling drop, drawn once per drop
extern std::unique_ptr<TzepObjectSet> SplashSet;  // Splash: the bead a running drop makes
extern std::unique_ptr<TzepObject> RunStreak;     // one piece of a running drop's streak
extern std::unique_ptr<TqorPointParticles> Sparkles;
extern std::unique_ptr<TqorCameraAnim> TitleCameraPath;

// Copy i of the triangle starts at 18 i degrees, a thousandth of a unit in
// front of copy i - 1, so the twenty never fight over depth.
struct BackRingCopy {
  float Angle;  // radians
  float Z;
};
inline constexpr int32_t BackRingCopies = 20;
inline constexpr std::array<BackRingCopy, BackRingCopies> BackRingAngles = [] {
  std::array<BackRingCopy, BackRingCopies> copies{};
  for (int32_t i = 1; i <= BackRingCopies; ++i)
    copies[i - 1] = {D3DXToRadian(18.0f * static_cast<float>(i)), -static_cast<float>(i) / 1000.0f};
  return copies;
}();

// ---- the rain ----
namespace DropState {
constexpr uint8_t Free = 0;
constexpr uint8_t Falling = 1;
constexpr uint8_t Running = 2;  // down the plate's face
constexpr uint8_t Dripping = 3;  // off its lower edge
}  // namespace DropState

struct TDrop {
  uint8_t State = DropState::Free;
  float X = 0, Y = 0, Z = 0;  // Y is the drop's lower tip
  uint32_t StartTime = 0;     // engine time the current state began
  bool OnPlate = false;       // lands on the plate's upper edge
  float TopY = 0, BottomY = 0;  // where it lands on the plate and where it leaves it
  float RunTime = 0;            // ms per unit while running down
};

inline constexpr size_t DropCount = 500;
extern std::array<TDrop, DropCount> Drops;

// The height of the plate's upper edge above its centre at x (|x| below
// the plate's half width).
float PlateHalfHeight(float x);

// ---- the scene's own timers, 0 until first used ----
extern uint32_t TitlePulseTime;    // start of the current blur pulse
extern uint32_t SparkleSpawnTime;  // last sparkle spawn

// Builds every object on the engine's device and puts the drop records and
// the timers to their load values; needs the shared textures. Draws nothing
// from the shared random sequence.
void CreateTitleScene();
// Frees whatever was built; safe when CreateTitleScene never ran.
void FreeTitleScene();

// The scene's first frame: fog off, the title light, light 1 off and
// light 0 on, the camera at its opening spot.
void StartTitleScene();
void SetupTitleLight();
// Every frame: the blur ramp and pulse, the rain, the sparkles, the path.
void AnimateTitleScene();
void PulseTitleBlur();
// One drop spawned per call (the rain's density follows the frame rate);
// every drop moves by the engine time.
void UpdateDrops();
// A sparkle every 51 ms at most; each rises by the engine time.
void UpdateSparkles();

// The frame's picture: backdrop, title, rain, sparkles.
void DrawTitleScene();
// The backdrop from its own fixed camera; the scene's camera comes back after.
void DrawTitleBackdrop();
void DrawDrops();
