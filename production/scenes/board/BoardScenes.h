// BoardScenes: what scenes 1 and 8 add to the board. Scene 1: the signal
// pulses along the traces, the smoke from the chip's sides, sixteen quick
// camera shots and the climb over the opened chip. Scene 8: the credit
// planes. Built once at load time with the board; the scenes' timers live
// here too, each 0 until its scene starts it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "qorCameraAnim.h"
#include "qorModells.h"
#include "sFade.h"

// ---- scene 1: signals ----
struct TSignal {
  bool Active = false;
  float BaseX = 0, BaseZ = 0;  // where the current segment began
  float X = 0, Z = 0;
  int32_t Waypoint = 1;  // 1..7 on its path
  uint32_t SegmentStart = 0;
};
inline constexpr int32_t SignalCount = 14;
extern std::unique_ptr<TzepObject> SignalFlare;
extern std::array<TSignal, SignalCount> Signals;

// ---- scene 1: smoke, camera path, timers ----
extern std::unique_ptr<TqorPointParticles> DustCloud;
extern std::unique_ptr<TqorCameraAnim> BoardCameraPath;

extern int32_t ShotIndex;  // 1..16, the shot on screen in step 9
extern uint32_t ShotStart;
extern uint32_t SignalLaunchTime;
extern uint32_t PulseBeatTime;
extern float BaseZ;  // camera z the pulse swings back from
extern uint32_t DustSpawnTime;
extern uint32_t LidStart;
extern float OutroBlurStart;  // negative until the outro starts

// ---- scene 8: credits and the lid ----
inline constexpr int32_t CreditCount = 4;
extern std::array<std::unique_ptr<TzepObject>, CreditCount> CreditPlanes;  // CreditPlanes[0] is credit 1
extern std::array<uint32_t, CreditCount> CreditPhaseStart;  // 0: not started yet
extern std::array<uint32_t, CreditCount> CreditMoveStart;
extern std::array<int32_t, CreditCount> CreditState;  // a FadeState
extern uint32_t LidCloseTime;  // 0 until the lid starts to shut

// Load-time builders, each after the board set (they read the chip).
void CreateSignals();
void CreateDustCloud();
void CreateBoardCameraPath();
void CreateCreditPlanes();
// Frees what the builders made (each builder starts its own timers).
void FreeBoardSceneObjects();

// Scene 1's first-frame set-up beyond the scene protocol: fog, the warm
// light, the camera low in front of the board.
void StartScene1();
// The current step's animation, the smoke and the rising sparks.
void AnimateScene1();
// Everything scene 1 draws between the frame bracket.
void DrawScene1();
// The piston and the glass column go back to the machine room's size and
// place, unrotated.
void HandBackBorrowedObjects();

// Shot n (1..16) of step 9: the camera reset and placed at its start.
void ApplyShot(int32_t Shot);
// The running shot's camera move and turn t ms after it began.
void MoveShot(int32_t Shot, uint32_t t);

void UpdateSignals();
void DrawSignals();
void UpdateDust();

// Scene 8's first-frame set-up beyond the scene protocol: the open lid
// without its picture, lights, fog, the falling sparks and objects ready,
// the camera above the board.
void StartScene8();
// The circling or looking-up camera, the falling, the lid shutting with
// the fade to black, and the credits.
void AnimateScene8();
// The period step, and the camera's toggle at the steps that begin before
// 14 s.
void AdvanceScene8Steps();
// Everything scene 8 draws between the frame bracket, the fade included.
void DrawScene8();

// The credit pair of step 3 (from the left) or step 5 (from the right).
void UpdateCredits();
void DrawCredits();
