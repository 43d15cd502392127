// sPart3: scene 7, the turning tower with flares, stars, greeting panels,
// text cards and the echo trail.
#pragma once

#include <cstdint>

// Builds the scene's objects once while loading; the free procedure accepts
// objects that were never made.
void CreateTowerScene();
void FreeTowerScene();

void Scene7Update(int32_t FrameTime);
void Scene7Render(int32_t FrameTime);
