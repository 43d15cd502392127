// sShapes: generated shapes as the scenes' tables describe them. A row
// holds one object's builder, Param1..Param5, anchor and the cylinder and
// sphere flags; BuildShape turns it into a built TzepObject.
#pragma once

#include <cstdint>
#include <memory>

#include "qorObjectSet.h"
#include "qorShapes.h"

class TqorD3D;

struct ShapeSpec {
  uint8_t Kind;  // a ShapeKind value
  float P1, P2, P3, P4, P5;
  uint8_t Anchor = 0;  // centred on its origin
  bool Caps = false;
  bool Half = false;
};

// A new object on d3d with the row's parameters and flags (Param6 stays 0),
// built by the row's builder with that builder's own cull mode.
std::unique_ptr<TzepObject> BuildShape(TqorD3D* d3d, const ShapeSpec& layout);

// The set's members (FreeAll) and the set itself; nothing when there is no set.
void FreeSet(std::unique_ptr<TzepObjectSet>& set);
