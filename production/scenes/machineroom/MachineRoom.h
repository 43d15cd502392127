// MachineRoom: the golden machine room that scenes 3 and 6 play in. One
// build at load time makes every object of the room (floors, the stepped
// platform, the glass column with the orange cube frame, corner domes,
// fountains, the piston tube, the gear train, the spark cloud) and scene 6's
// camera flight; the scenes animate and draw them through the procedures
// below. Scene 1 borrows PistonSet and GlassColumn before scene 3 starts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "d3dx_math.h"
#include "qorCameraAnim.h"
#include "qorModells.h"
#include "qorParticle.h"

// ---- the room's objects (empty until CreateMachineRoom) ----
extern std::unique_ptr<TzepObject> GoldFloor;
extern std::unique_ptr<TzepObject> CircuitFloor;
extern std::unique_ptr<TzepObjectSet> PlatformSet;  // Plate1..3, 20 spokes
extern std::unique_ptr<TzepObject> GlassColumn;     // borrowed by scene 1
extern std::unique_ptr<TzepObjectSet> CornerBaseSet;
extern std::unique_ptr<TzepObject> Dome;
extern std::unique_ptr<TzepObjectSet> TubeSet;
extern std::unique_ptr<TzepObjectSet> PistonSet;  // borrowed by scene 1
extern std::unique_ptr<TzepObjectSet> CubeFrameSet;
extern std::array<std::unique_ptr<TzepObjectSet>, 3> GearSets;  // A, B, C
extern std::unique_ptr<TqorPointParticles> Sparks;
extern std::array<std::unique_ptr<TqorParticle>, 4> Fountains;
extern std::unique_ptr<TqorCameraAnim> FlightPath;
extern D3DMATERIAL9 GoldMaterial;

// Where scene 1 must leave the borrowed objects before scene 3 begins (at
// size 1 and unrotated).
inline constexpr D3DXVECTOR3 PistonSetHome{6.0f, 0.3f, 0.0f};
inline constexpr D3DXVECTOR3 GlassColumnHome{0.0f, 0.0f, 0.0f};

// ---- the room's own clock state, never reset between the two scenes (only
// by the build) ----
inline constexpr std::array<uint32_t, 2> StepEnds{6848, 13696};  // elapsed end of step 1, 2
extern uint32_t BeatTime;       // start of the current beat
extern uint32_t SparkEmitTime;  // last spawn of rising sparks, 0 = never
extern uint32_t SplitTime;      // when scene 6 split the cube frame, 0 = not yet
extern D3DXVECTOR3 CameraBase;  // camera position the current step started from
extern D3DXCOLOR EmitColor;     // fountain emission colour
extern D3DXCOLOR FadeColor;     // fountain fade colour

// Spark particle states.
namespace SparkState {
constexpr int32_t Idle = 0;
constexpr int32_t Rising = 1;
constexpr int32_t Column = 2;
}  // namespace SparkState
inline constexpr int32_t ColumnSparkCount = 20;  // particles 0..19 glow under the piston

// Builds every object on the engine's device, in dependency order (later
// objects copy values from earlier ones), and puts the room's clock state
// to its load values. Needs the shared textures loaded.
void CreateMachineRoom();
// Frees whatever was built; safe when CreateMachineRoom never ran.
void FreeMachineRoom();

// First-frame device set-up shared by scenes 3 and 6: the directional light
// (Light0, LightDirection) and linear range fog from 5 to 20 units.
void SetupRoomLight();
void SetupRoomFog();

// Spawns, rises and parks the sparks and lays out the spark column, by the
// engine time and the scene's elapsed time.
void UpdateSparks();
// Draws the whole room for one frame; frameTime (ms) paces the fountains.
void DrawMachineRoom(int32_t frameTime);

// Scene 3, beyond the shared scene protocol: the room's first-frame set-up
// (fog, light, the corner view, the beat timer), the per-frame camera turn,
// bounce and distortion with the sparks, and the step table with the cut to
// the front view when step 2 begins.
void StartScene3Room();
void AnimateScene3Room();
void AdvanceScene3Steps();

// Scene 6: the first-frame set-up and the per-frame blur, flight and split.
void StartScene6Room();
void AnimateScene6Room();
