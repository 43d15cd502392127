// sShapes.cpp: one table row to one built part.
#include "sShapes.h"

#include "sTextures.h"

namespace {

// Turns one table row into a finished part. MakePart fills a fresh object and has BuildShape
// choose the builder by Kind; AddPart passes the result on to a set, and FreeSet ends that set
// together with its parts.
D3DCOLORVALUE ToColor(const TRgba& c) { return {c.R, c.G, c.B, c.A}; }

void BuildShape(TzepObject& part, const TPartShape& shape) {
  // The builders are not passed these sizes as arguments, so the fields must be filled before the
  // switch.
  part.Param1 = shape.P1;
  part.Param2 = shape.P2;
  part.Param3 = shape.P3;
  part.Param4 = shape.P4;
  part.Param5 = shape.P5;
  part.Caps = shape.Caps;
  part.Half = shape.Half;
  switch (shape.Kind) {
    case ShapeKind::Plane: part.BuildPlane(false); break;
    case ShapeKind::Box: part.BuildBox(false, shape.OpenTop); break;
    case ShapeKind::Cylinder: part.BuildCylinder(false); break;
    case ShapeKind::Sphere: part.BuildSphere(false); break;
    case ShapeKind::Disc: part.BuildDisc(false); break;
    default: break;
  }
}

}  // namespace

std::unique_ptr<TzepObject> MakePart(TqorD3D* d3d, const TPartRow& row) {
  auto part = std::make_unique<TzepObject>(d3d);
  part->Anchor = row.Anchor;
  BuildShape(*part, row.Shape);
  // Follows the build so that a row's own culling replaces the builder's choice.
  if (row.Cull) part->CullMode = *row.Cull;
  if (row.EnvMap) {
    part->EnvMapped = true;
    // An unknown key throws here, and the unique_ptr then frees the half-built part.
    part->SecondTexture = SharedTexture(row.EnvMap);
    part->EnvTexCoordIndex = row.EnvTexCoordIndex;
  }
  if (row.Texture) {
    part->Textured = true;
    part->Texture = SharedTexture(row.Texture);
  }
  part->AlphaBlend = row.AlphaBlend;
  if (row.Diffuse) part->Material.Diffuse = ToColor(*row.Diffuse);
  if (row.Ambient) part->Material.Ambient = ToColor(*row.Ambient);
  part->Rotation.x = D3DXToRadian(row.PitchDegrees);
  part->Rotation.y = D3DXToRadian(row.YawDegrees);
  part->LocalPosition = row.LocalPosition;
  part->Position = row.Position;
  return part;
}

TzepObject* AddPart(TzepObjectSet& set, TqorD3D* d3d, const TPartRow& row) {
  // Ownership moves to the set, so the returned pointer must not be used after FreeSet.
  TzepObject* part = MakePart(d3d, row).release();
  set.Add(part);
  return part;
}

void FreeSet(std::unique_ptr<TzepObjectSet>& set) {
  if (!set) return;
  // Frees the members while the set can still reach them; the reset then leaves null, so a second
  // call does nothing.
  set->FreeAll();
  set.reset();
}
