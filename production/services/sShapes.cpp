// sShapes.cpp: one table row to one built shape.
#include "sShapes.h"

std::unique_ptr<TzepObject> BuildShape(TqorD3D* d3d, const ShapeSpec& layout) {
  auto shape = std::make_unique<TzepObject>(d3d);
  shape->Param1 = layout.P1;
  shape->Param2 = layout.P2;
  shape->Param3 = layout.P3;
  shape->Param4 = layout.P4;
  shape->Param5 = layout.P5;
  shape->Anchor = layout.Anchor;
  shape->Caps = layout.Caps;
  shape->Half = layout.Half;
  switch (layout.Kind) {
    case ShapeKind::Plane: shape->BuildPlane(false); break;
    case ShapeKind::Box: shape->BuildBox(false, false); break;
    case ShapeKind::Cylinder: shape->BuildCylinder(false); break;
    case ShapeKind::Sphere: shape->BuildSphere(false); break;
    case ShapeKind::Disc: shape->BuildDisc(false); break;
    default: break;  // no builder: the object stays empty and draws nothing
  }
  return shape;
}

void FreeSet(std::unique_ptr<TzepObjectSet>& set) {
  if (!set) return;
  set->FreeAll();
  set.reset();
}
