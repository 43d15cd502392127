// sShapes: one generated part of a scene as a table row (shape, anchor,
// culling, textures, colours, placement) and the one builder that turns a
// row into an object. Scenes keep their parts as constexpr tables of rows;
// whatever a row cannot say (a per-index turn, a texture made at run time)
// the scene sets on the built object.
#pragma once

#include <memory>
#include <optional>

#include "qorObjectSet.h"
#include "qorShapes.h"

class TqorD3D;

// Param1..Param5 in the builder's order (Param6 stays 0) and its flags.
struct TPartShape {
  uint8_t Kind;
  float P1, P2, P3, P4 = 0, P5 = 0;
  bool OpenTop = false;  // boxes: no top face
  bool Caps = false;     // cylinders: both ends closed
  bool Half = false;     // spheres and cylinders: half of the round
};

constexpr TPartShape Plane(float cellWidth, float cellHeight, float across, float up) {
  return {ShapeKind::Plane, cellWidth, cellHeight, across, up};
}
constexpr TPartShape Box(float width, float height, float depth) { return {ShapeKind::Box, width, height, depth}; }
constexpr TPartShape OpenBox(float width, float height, float depth) {
  return {ShapeKind::Box, width, height, depth, 0, 0, true};
}
constexpr TPartShape Cylinder(float segments, float stackHeight, float radiusX, float radiusZ, float stacks) {
  return {ShapeKind::Cylinder, segments, stackHeight, radiusX, radiusZ, stacks};
}
constexpr TPartShape ClosedCylinder(float segments, float stackHeight, float radiusX, float radiusZ, float stacks) {
  return {ShapeKind::Cylinder, segments, stackHeight, radiusX, radiusZ, stacks, false, true};
}
constexpr TPartShape Sphere(float stacks, float slices, float radiusX, float radiusY, float radiusZ) {
  return {ShapeKind::Sphere, stacks, slices, radiusX, radiusY, radiusZ};
}
constexpr TPartShape Disc(float segments, float radiusX, float radiusZ) {
  return {ShapeKind::Disc, segments, radiusX, radiusZ};
}
constexpr TPartShape HalfOf(TPartShape shape) {
  shape.Half = true;
  return shape;
}

struct TRgba {
  float R, G, B, A = 1.0f;
};

struct TPartRow {
  TPartShape Shape;
  uint8_t Anchor = 0;                          // centred on its origin
  std::optional<D3DCULL> Cull = std::nullopt;  // none: the builder's own
  const char* EnvMap = nullptr;  // shared texture reflected over the part, none: not env-mapped
  DWORD EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  const char* Texture = nullptr;  // shared texture, none: untextured
  bool AlphaBlend = false;
  std::optional<TRgba> Diffuse = std::nullopt;  // none: the mesh default
  std::optional<TRgba> Ambient = std::nullopt;
  float PitchDegrees = 0;
  float YawDegrees = 0;
  D3DXVECTOR3 LocalPosition{};
  D3DXVECTOR3 Position{};
};

// A new object on d3d built from the row; the shared textures must be
// loaded (a missing one leaves its slot empty). A kind without a builder
// leaves the object empty: it draws nothing.
std::unique_ptr<TzepObject> MakePart(TqorD3D* d3d, const TPartRow& row);
// MakePart, handed to the set, which FreeAll frees; the part stays
// reachable through the returned pointer.
TzepObject* AddPart(TzepObjectSet& set, TqorD3D* d3d, const TPartRow& row);

// The set's members (FreeAll) and the set itself; nothing when there is no set.
void FreeSet(std::unique_ptr<TzepObjectSet>& set);
