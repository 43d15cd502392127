// RingScene: scene 5's ring. Twelve copies of one model tumble on a ring
// that breathes and switches between one ring of twelve and two
// counter-rotating rings of six. The ring is drawn into one of two
// back-buffer-sized pictures that feed back into each other through the
// smoke blur every frame; 21 glass shards show the newest picture in pieces
// in front of a faint, slowly rolling circuit plane.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "qorD3D.h"
#include "qorModells.h"

// ---- objects (empty until CreateRingScene) ----
inline constexpr int32_t RingCopies = 12;
inline constexpr int32_t ShardCount = 21;
extern std::unique_ptr<TqorV3D> BogancsModel;
// [1] and [2] are the pictures; [0] stays empty so FeedbackIndex names its slot.
extern std::array<std::unique_ptr<TqorRenderTarget>, 3> FeedbackTargets;
extern std::array<std::unique_ptr<TzepObject>, ShardCount> Shards;  // shard k at [k - 1]
extern std::unique_ptr<TzepObject> CircuitPlane;

// ---- ring state (the values CreateRingScene starts them from) ----
extern std::array<int32_t, RingCopies + 1> RingAngles;  // whole degrees, 0..359; [12] unused
extern int32_t RingRadius;                              // thirtieths of a world unit
extern bool RadiusFalling;
extern bool AngleFalling;  // RingAngles[0] decreasing
extern int32_t RadiusCountdown;
extern int32_t AngleCountdown;
extern uint32_t RadiusTimer;   // engine time of the last countdown flip of RadiusFalling
extern uint32_t StepTimer;     // engine time of the last ring step
extern uint32_t RingFadeTime;  // engine time the closing fade began, 0 = not yet
extern int32_t FeedbackIndex;  // the picture (1 or 2) the ring is drawn into next

// Builds every object on the engine's device from the shared textures and
// the archive's "Bogancs" model (read through ResourceItem when the archive
// is open), and puts the ring state to its starting values. The feedback
// pictures take the back buffer's size.
void CreateRingScene();
// Frees whatever was built; safe when CreateRingScene never ran.
void FreeRingScene();

// The scene's first frame on the device: the light, fog off, the camera.
void StartRingScene();
// Per frame: the radius and angle countdowns and, at most every 21 ms, one
// ring step.
void AnimateRing();
// Lays the eleven followers out from RingAngles[0] by the scene's 4-s phase.
void UpdateRingAngles();
// Per frame: the black veil lifting over the first 2.55 s, and from 11.3 s
// the blur relaxing under a rising white veil.
void FadeRingScene();

// The scene's picture for one frame inside the frame bracket: the feedback
// step, a black frame, the circuit plane, the shards.
void DrawRingScene();
// The feedback step alone: the ring over the picture FeedbackIndex names,
// smoked into the other one, which then becomes the picture shown.
void RenderFeedback();
