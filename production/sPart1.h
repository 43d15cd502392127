// sPart1: scene 5, the ring of tumbling models fed back through the smoke
// blur.
#pragma once

#include <cstdint>

// Builds the scene's objects once while loading; the free procedure accepts
// objects that were never made.
void CreateRingScene();
void FreeRingScene();

void Scene5Update(int32_t FrameTime);
void Scene5Render(int32_t FrameTime);
