// sPart4: the machine room, played twice: scene 3 and scene 6 share every
// object of this unit.
#pragma once

#include <cstdint>

// Builds the scene's objects once while loading; the free procedure accepts
// objects that were never made.
void CreateMachineRoom();
void FreeMachineRoom();

void Scene3Update(int32_t FrameTime);
void Scene3Render(int32_t FrameTime);
void Scene6Update(int32_t FrameTime);
void Scene6Render(int32_t FrameTime);
