// Tower: scene 7. A metallic tower turns at the centre inside a large
// environment-mapped burr, ringed by eight flares and 800 faint stars that
// turn with it. A second layer in front, drawn close to the camera after a
// depth clear, shows greeting panels dropping into a row (steps 1 to 4),
// then text cards fading in and out while they slide left (steps 5 to 8);
// in steps 7 and 8 the whole picture comes back as a trail of fading copies.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "qorD3D.h"
#include "qorModells.h"
#include "sFade.h"

// ---- the scene's objects (empty until CreateTowerScene) ----
extern std::unique_ptr<TqorV3D> BogancsMesh;     // the burr around everything
extern std::unique_ptr<TzepObjectSet> TowerSet;  // rims, body, hub, ball, sixteen bars
extern std::unique_ptr<TqorPointParticles> FlareRing;
extern std::unique_ptr<TqorPointParticles> StarField;
extern std::unique_ptr<TzepObjectSet> PanelSet;
extern std::array<TzepObject*, 4> Panels;  // PanelSet's members: panel 1 at [0]
extern std::array<std::unique_ptr<TzepObject>, 4> Cards;  // "You", "Are", "NotSupported", "ByComputers"
extern std::unique_ptr<TzepObject> EchoPlane;
// The picture of the echo steps. Its own target, not the post target: the
// post effect's capture is still open while the copies are drawn, and the
// copies must read a finished picture rather than the texture they land in.
extern std::unique_ptr<TqorRenderTarget> EchoTarget;
extern D3DMATERIAL9 TowerMaterial;

// ---- steps ----
inline constexpr uint32_t LastPanelStep = 4;  // panels in steps 1..4, cards after
inline constexpr uint32_t FirstEchoStep = 7;

// ---- panel state: which panel's drop slot runs, and since when ----
extern int32_t PanelIndex;   // 1..4 dropping, 5 all down, until the turn resets it to 1
extern uint32_t PanelTimer;  // engine time the current drop slot began

// ---- card state; card 1 at [0] ----
extern int32_t CardCount;  // cards started in this step; also the echo copies drawn
extern std::array<uint32_t, 4> CardFadeTime;   // start of the current fade, 0 = not started this step
extern std::array<int32_t, 4> CardState;       // a FadeState
extern std::array<uint32_t, 4> CardMoveStart;  // when the card began to slide
inline constexpr std::array<uint32_t, 4> CardDelay{0, 814, 1711, 2530};  // step time of each start
inline constexpr std::array<float, 4> CardStartX{-2.3f, -2.0f, 0.3f, 0.8f};

// CreateTowerScene and FreeTowerScene (sPart3.h) build and free the objects;
// the build also puts the panel and card state to its start values.

// The white directional light of the scene, from above and behind.
void SetupTowerLight();

// Each frame's front-layer animation: the panels in steps 1..4, the cards
// after. Does nothing before CreateTowerScene, so the timeline runs alone.
void MoveFrontLayer();
// A new step: the panels lifted with the step's greetings, card 1 started.
void StartFrontLayerStep();
// Both layers and, in steps 7 and 8, the echo trail, between the frame
// bracket's BeginSceneFrame and EndSceneFrame; nothing before CreateTowerScene.
void DrawTowerScene();

// ---- the parts of the above ----
// Steps 1..4: the drop slots and the turn of the panels, by step time.
void DropPanels();
// A new step: the panels lifted out of view with the step's greetings (up
// to step 4) and the drop timer moved on.
void LiftPanels();
// Steps 5..8: each card's start, slide and fade.
void MoveCards();
// A new step: card 1 starts now, the others wait for their delay.
void RestartCards();
// Flares and stars follow the tower's yaw.
void SpinParticles();
void DrawCards();
// Steps 7 and 8: the base copy of the finished picture and up to four
// fading copies nearer the camera, one per card started.
void DrawEchoes();
