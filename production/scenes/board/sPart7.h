// sPart7: the circuit-board scenes, 1 (the opening) and 8 (the close), which
// share the board and every object; their load procedure also makes the
// overlay sprites every scene uses.
#pragma once

#include <cstdint>

// Builds both scenes' objects and the overlay sprites, once, while loading.
void CreateBoardScenes();
// Frees them; accepts objects that were never made.
void FreeBoardScenes();

void Scene1Update(int32_t FrameTime);
void Scene1Render(int32_t FrameTime);
void Scene8Update(int32_t FrameTime);
void Scene8Render(int32_t FrameTime);
