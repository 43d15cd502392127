// qorObjectSet: TzepObjectSet, a group of shapes that stands, turns, scales
// and draws together. The set does not own its members: scenes keep their
// own references to them, and FreeAll is the one call that destroys them.
#pragma once

#include <vector>

#include "qorShapes.h"

class TzepObjectSet : public TqorObject {
 public:
  TzepObjectSet() = default;
  // Frees the list only; members outlive the set unless FreeAll ran.
  ~TzepObjectSet() override;

  // Appends a member; drawing follows the order of Add calls.
  void Add(TzepObject* obj);
  // Resizes every member to (x, y, z) relative to its built shape and
  // scales its LocalPosition by the same ratio, so the layout follows the
  // shapes; ResizeAll(1, 1, 1) brings back the built layout.
  void ResizeAll(float x, float y, float z);
  // Places each member at LocalPosition, turns the group by Rotation about
  // its own origin, moves it to Position, and draws it: member.Render when
  // simple, else member.RenderWithStates(false, skipStates).
  void RenderAll(bool skipStates, bool simple);
  // Deletes every member (each must come from new) and empties the list, so
  // nothing can reach a destroyed member through the set afterwards.
  void FreeAll();

  std::vector<TzepObject*> Objects;
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Rotation;  // x pitch, y yaw, z roll
};
