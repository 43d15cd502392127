// sPart5: scene 2, the title plate under rain.
#pragma once

#include <cstdint>

// The scene's objects (CreateTitleScene, FreeTitleScene) and its animation
// and drawing.
#include "TitleScene.h"

void Scene2Update(int32_t FrameTime);
void Scene2Render(int32_t FrameTime);
