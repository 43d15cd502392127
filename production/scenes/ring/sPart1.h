// sPart1: scene 5, the ring of tumbling models fed back through the smoke
// blur.
#pragma once

#include <cstdint>

// The ring's objects (CreateRingScene, FreeRingScene).
#include "RingScene.h"

void Scene5Update(int32_t FrameTime);
void Scene5Render(int32_t FrameTime);
