// BoardModel: the circuit board that scenes 1 and 8 play on. A square board
// with one big chip, five small chips, fourteen cylindrical parts, an oval
// can and 37 resistors, lit by a white directional light and a warm point
// light in black fog; a spark cloud over the big chip and a pool of small
// objects that rise out of it (scene 1) or fall back into it (scene 8).
// Everything is built once at load time; the scenes only move and draw it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "qorModells.h"
#include "qorPointParticles.h"
#include "sGlobals.h"

// ---- the board's objects (empty until CreateBoardSet) ----
extern std::unique_ptr<TzepObject> Board;
extern std::unique_ptr<TzepObjectSet> BigChipSet;  // ChipBody, ChipLid, 14 pins
extern TzepObject* ChipBody;                       // members of BigChipSet
extern TzepObject* ChipLid;
extern std::unique_ptr<TzepObjectSet> SmallChipSet;
extern std::unique_ptr<TzepObjectSet> CanSet;  // CanBody, CanTop
extern TzepObject* CanBody;
extern std::unique_ptr<TzepObject> OvalCan;
extern std::unique_ptr<TzepObjectSet> ResistorSet;

// The shared textures the board's frames switch between, looked up once by
// CreateBoardSet.
struct TBoardTextures {
  const TTextureSlot* Dioda = nullptr;      // "Dioda" and "Dioda2": the cans' pictures
  const TTextureSlot* Dioda2 = nullptr;
  const TTextureSlot* QzChipTop = nullptr;  // the big chip's lid once scene 8 shuts it
};
extern TBoardTextures BoardTextures;

// ---- sparks over the big chip and the flying objects ----
struct TSparkOrbit {
  float CentreX, BaseY, CentreZ, Radius, Phase;
};
extern std::unique_ptr<TqorPointParticles> SparkCloud;
extern std::array<TSparkOrbit, 500> SparkOrbits;

// States of the sparks over the chip.
namespace ChipSpark {
constexpr int32_t Ready = 1;    // waiting over the chip
constexpr int32_t Moving = 2;   // rising (scene 1) or falling (scene 8)
constexpr int32_t Resting = 3;  // fallen into the chip (scene 8)
}  // namespace ChipSpark

struct TFlyingObject {
  int32_t Kind = 1;  // 1 gold cube, 2 duck, 3 torus, 4 piston, 5 glass column, 6 nothing
  int32_t Active = 0;
  float X = 0, Y = 0, Z = 0;
  float Scale = 0;
  uint32_t StartTime = 0;
  float Angle = 0;  // radians
};
inline constexpr int32_t FlyingObjectCount = 100;
extern std::array<TFlyingObject, FlyingObjectCount> FlyingObjects;
extern std::unique_ptr<TzepObject> GoldCube;
extern std::unique_ptr<TqorV3D> DuckMesh;
extern std::unique_ptr<TqorV3D> TorusMesh;

// Launch timers of the two animations (0 = not started). The object timer
// runs on from scene 1 into scene 8.
extern uint32_t SparkLaunchTime;
extern uint32_t ObjectLaunchTime;

// Light0 white from above, Light1 the warm point light; neither is enabled.
void SetupLights();
// Black linear range fog from 4 to 9 units, for scenes 1 and 8 only.
void SetupFog(int32_t SceneNumber);

// The board, its chips, parts and resistors; needs the shared textures.
void CreateBoardSet();
// The spark cloud over the open chip; reads the chip's build.
void CreateSparkCloud();
// The pool and the gold cube, duck and torus, the launch timers at 0;
// reads the archive.
void CreateFlyingObjects();
// Frees the spark cloud, the pool's objects and the pool's state.
void FreeFlyingObjects();
// Frees everything above; safe when nothing was built.
void FreeBoardModel();

void DrawBoard();
// Every active flying object in pool order (kind 4 and 5 borrow the
// machine room's piston and glass column and leave them scaled and placed).
void DrawFlyingObjects();

// Once per frame: launch and move sparks and flying objects upwards
// (scene 1) or down into the chip (scene 8).
void AnimateRising();
void AnimateFalling();
// Readies the cloud and the pool for AnimateFalling.
void ResetFalling();
