// BoardParts: one generated shape of the board scenes as a table row
// (shape, anchor, culling, textures, colours, placement) and the builder
// that turns a row into an object. Shared by the board, the flying objects
// and the scenes' own planes.
#pragma once

#include <optional>

#include "qorModells.h"

class TqorD3D;

struct TPartShape {
  uint8_t Kind;
  float P1, P2, P3, P4 = 0, P5 = 0;
  bool OpenTop = false;  // boxes only
  bool Caps = false;     // cylinders only
};

constexpr TPartShape Plane(float p1, float p2, float p3, float p4) { return {ShapeKind::Plane, p1, p2, p3, p4}; }
constexpr TPartShape Box(float w, float h, float d) { return {ShapeKind::Box, w, h, d}; }
constexpr TPartShape OpenBox(float w, float h, float d) { return {ShapeKind::Box, w, h, d, 0, 0, true}; }
constexpr TPartShape Cylinder(float segments, float height, float rx, float rz, float stacks, bool caps = false) {
  return {ShapeKind::Cylinder, segments, height, rx, rz, stacks, false, caps};
}
constexpr TPartShape Disc(float segments, float rx, float rz) { return {ShapeKind::Disc, segments, rx, rz}; }

struct TRgba {
  float R, G, B, A = 1.0f;
};

struct TPartRow {
  TPartShape Shape;
  uint8_t Anchor = 0;
  std::optional<D3DCULL> Cull = std::nullopt;  // none: the builder's own
  const char* EnvMap = nullptr;  // shared texture reflected over the part, none: not env-mapped
  DWORD EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  const char* Texture = nullptr;  // none: untextured
  bool AlphaBlend = false;
  std::optional<TRgba> Diffuse = std::nullopt;  // none: the mesh default
  std::optional<TRgba> Ambient = std::nullopt;
  float PitchDegrees = 0;
  D3DXVECTOR3 LocalPosition{};
  D3DXVECTOR3 Position{};
};

// A new object built from the row on the engine's device; the shared
// textures must be loaded (a missing one leaves its slot empty).
TzepObject* MakePart(const TPartRow& row);

// Frees the spark cloud, the pool's objects and the pool's state.
void FreeFlyingObjects();
