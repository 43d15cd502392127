// sPart5: scene 2, the title plate under rain.
#pragma once

#include <cstdint>

// Builds the scene's objects once while loading; the free procedure accepts
// objects that were never made.
void CreateTitleScene();
void FreeTitleScene();

void Scene2Update(int32_t FrameTime);
void Scene2Render(int32_t FrameTime);
