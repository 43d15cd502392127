// CubeParts: the seam the cube scene's drawing files share.
#pragma once

#include "qorShapes.h"

// One placement of an object: its world matrix, then the full draw with the
// states its flags ask for, put back afterwards.
inline void DrawPlaced(TzepObject& object) {
  object.ApplyWorldMatrix();
  object.RenderWithStates(false, false);
}
