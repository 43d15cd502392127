// sPart4: the machine room, played twice: scene 3 and scene 6 share every
// object of this unit.
#pragma once

#include <cstdint>

// The room's objects (CreateMachineRoom, FreeMachineRoom, and PistonSet and
// GlassColumn that scene 1 borrows).
#include "MachineRoom.h"

void Scene3Update(int32_t FrameTime);
void Scene3Render(int32_t FrameTime);
void Scene6Update(int32_t FrameTime);
void Scene6Render(int32_t FrameTime);
