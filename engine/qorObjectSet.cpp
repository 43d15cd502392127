// qorObjectSet.cpp: group placement, scaling and drawing of shapes.
#include "qorObjectSet.h"

TzepObjectSet::~TzepObjectSet() = default;

void TzepObjectSet::Add(TzepObject* obj) { Objects.push_back(obj); }

void TzepObjectSet::ResizeAll(float x, float y, float z) {
  for (TzepObject* member : Objects) {
    const D3DXVECTOR3 before = member->Size;
    member->Resize(x, y, z);
    // The member may have refused the size (a zero component); the layout
    // follows only what the shape actually did.
    const D3DXVECTOR3 after = member->Size;
    D3DXVECTOR3& at = member->LocalPosition;
    at = {at.x * (after.x / before.x), at.y * (after.y / before.y), at.z * (after.z / before.z)};
  }
}

void TzepObjectSet::RenderAll(bool skipStates, bool simple) {
  for (TzepObject* member : Objects) {
    member->Position = member->LocalPosition;
    member->PostTranslation = Position;
    // R(own) x T(local) x R(own extra + group) x T(group): the group turns
    // about its own origin, then moves into place.
    const D3DXVECTOR3 ownExtraRotation = member->ExtraRotation;
    member->ExtraRotation = ownExtraRotation + Rotation;
    member->ApplyWorldMatrix();
    member->ExtraRotation = ownExtraRotation;
    if (simple)
      member->Render();
    else
      member->RenderWithStates(false, skipStates);
  }
}

void TzepObjectSet::FreeAll() {
  for (TzepObject* member : Objects) delete member;
  Objects.clear();
}
