// sPart2: scene 4, swinging screens over a digit cloud alternating with
// gold cubes hopping over circuit floors in the dark.
#pragma once

#include <cstdint>

// Builds the scene's objects once while loading; the free procedure accepts
// objects that were never made.
void CreateCubeScene();
void FreeCubeScene();

void Scene4Update(int32_t FrameTime);
void Scene4Render(int32_t FrameTime);
