// sPart2: scene 4, swinging screens over a digit cloud alternating with
// gold cubes hopping over circuit floors in the dark.
#pragma once

#include <cstdint>

// The scene's objects (CreateCubeScene, FreeCubeScene) and its procedures.
#include "CubeScene.h"

void Scene4Update(int32_t FrameTime);
void Scene4Render(int32_t FrameTime);
