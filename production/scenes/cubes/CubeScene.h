// CubeScene: scene 4's objects and state. Each 8-beat step shows three
// swinging television screens over a cloud of growing, fading digits, then
// drops them for the dark cube field: gold cubes hopping out of the fog over
// two circuit floors, each landing spreading a ripple, under a light that
// blacks out twice and comes back. One object of each kind is built at load
// time and drawn many times per frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "d3d9_device.h"
#include "d3dx_math.h"
#include "qorModells.h"
#include "sGlobals.h"

// ---- the objects (empty until CreateCubeScene) ----
extern std::unique_ptr<TzepObject> Backdrop;      // turning green cloud behind the screens
extern std::unique_ptr<TzepObject> UpperFloor;    // circuit floor the cubes hop on
extern std::unique_ptr<TzepObject> LowerFloor;    // the same floor 1.5 units below
extern std::unique_ptr<TzepObject> HopCube;       // drawn once per live cube
extern std::unique_ptr<TzepObject> Ripple;        // drawn once per fresh landing
extern std::unique_ptr<TzepObject> Screen;        // drawn three times
extern std::unique_ptr<TzepObject> ScreenShadow;  // one behind each screen

// ---- digits: squares of "0" and "1" on the backdrop's plane ----
inline constexpr size_t DigitSlots = 200;

struct TDigitSlot {
  bool Active = false;
  uint32_t StartTime = 0;
  int32_t Digit = 0;  // 0 or 1: which texture
  float X = 0, Y = 0;
  float Alpha = 0;     // 1 falling to 0
  float HalfSize = 0;  // 0 growing to 1
};
extern std::array<TDigitSlot, DigitSlots> Digits;

// x, y, z and one texture coordinate: 20 bytes, a two-triangle strip.
struct TDigitVertex {
  float X, Y, Z;
  float U, V;
};
static_assert(sizeof(TDigitVertex) == 20);
inline constexpr DWORD DigitFVF = D3DFVF_XYZ | D3DFVF_TEX1;
extern std::array<TDigitVertex, 4> DigitQuad;
extern D3DMATERIAL9 DigitMaterial;
// The shared "0" and "1" textures, looked up once by CreateCubeScene.
extern const TTextureSlot* ZeroTexture;
extern const TTextureSlot* OneTexture;
extern D3DXMATRIX IdentityMatrix;

// ---- cubes: slot 0 is never spawned, but the drawing loops visit it ----
inline constexpr size_t CubeSlots = 201;

struct TCubeSlot {
  bool Active = false;
  float X = 0, Y = 0, Z = 0;
  uint32_t StartTime = 0;
  uint32_t BounceTime = 0;  // start of the current hop
  float BaseY = 0;          // height the current hop starts from
  float StartZ = 0;
  float Amplitude = 0;
  float Yaw = 0;
  float RippleX = 0, RippleY = 0, RippleZ = 0;
  uint32_t RippleTime = 0;  // start of the current ripple, 0 = none
};
extern std::array<TCubeSlot, CubeSlots> Cubes;

// ---- screens: where each of the three is this frame ----
struct TScreenPath {
  float X = 0, Y = 0;
  float Roll = 0;  // radians
};
extern std::array<TScreenPath, 3> ScreenPaths;

// Where the cube field is watched from; the screens have a camera of their own.
inline constexpr D3DXVECTOR3 FieldCamera{0, 0, -14};

// ---- the scene's clock state ----
extern uint32_t PulseTime;       // start of the current blur pulse
extern uint32_t DigitSpawnTime;  // last digit spawn
extern uint32_t CubeSpawnTime;   // last cube spawn
extern bool DarkPhase;           // the step's screens are gone and the light flashes
extern bool SecondFlash;         // the step's second flash has begun
extern uint32_t FlashTime;       // start of the current light flash
extern uint32_t FadeTime;        // start of the closing fade, 0 = not begun

// Builds the seven objects on the engine's device and puts every slot and
// timer to its load value. Needs the shared textures loaded.
void CreateCubeScene();
// Frees whatever was built; safe when CreateCubeScene never ran.
void FreeCubeScene();

// First-frame device set-up: black linear range fog from 25 to 40 units and
// the white directional light from above.
void SetupCubeFog();
void SetupCubeLight();
// Diffuse and ambient of Light0 at `level` (0 black, 1 full), sent to the device.
void SetCubeLightLevel(float level);

// Spawns, grows and retires digits by the engine time.
void UpdateDigits();
// Spawns, moves and lands cubes by the engine time.
void UpdateCubes();
// The three screens' swing and bob at the scene's elapsed time.
void UpdateScreenPaths();

// The scene's first frame beyond the shared opening: fog, light, veil off,
// camera, the blur pulse's grid.
void StartCubeScene();
// The blur pulsing on the beat, and from 11150 ms the blur fade and the veil.
void UpdateCubeBlur();
// The dark phase from 2145 ms into a step and the two light flashes.
void UpdateCubeFlash();
// One step per 3429 ms on the grid; a new step brings the screens and the
// full light back.
void AdvanceCubeSteps();

// The floors, ripples and cubes, with fog.
void DrawCubeField();
// The screen picture over the cube field: screens, backdrop with digits, shadows.
void DrawScreens();
void DrawBackdrop();
void DrawDigits();
void DrawScreenShadows();
