// qorShapes: TzepObject, the generated mesh of the scenes: planes and grids,
// boxes, tubes, spheres and discs made from six parameters, a few flags and
// an anchor that says which side of the shape sits on its origin. The
// vertex generators are plain functions of the object's fields, so they run
// without a device; the Build* methods upload their result.
#pragma once

#include <cstdint>
#include <vector>

#include "qorMesh.h"

// The one vertex layout of generated shapes (format 3: D3DFVF_XYZ |
// D3DFVF_NORMAL | D3DFVF_TEX1).
struct ShapeVertex {
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Normal;
  float U = 0, V = 0;
};
static_assert(sizeof(ShapeVertex) == 32);

// Values of TzepObject::Kind.
namespace ShapeKind {
constexpr uint8_t Plane = 0;
constexpr uint8_t Box = 1;
constexpr uint8_t Cylinder = 2;
constexpr uint8_t Sphere = 4;
constexpr uint8_t Disc = 5;
}  // namespace ShapeKind

class TzepObject : public TqorV3D {
 public:
  explicit TzepObject(TqorD3D* d3d);
  ~TzepObject() override;

  // Each builder sets Kind, FVF, Stride, PrimitiveType, FaceCount (and
  // CullMode unless keepCull) and fills a fresh vertex buffer; BuildBox
  // rewrites an existing buffer that is large enough. Counts are the
  // parameters rounded half to even; a count that leaves no shape (fewer
  // than one cell, segment, stack or slice) builds nothing and draws
  // nothing. Size is left alone.
  void BuildPlane(bool keepCull);
  void BuildBox(bool keepCull, bool openTop);
  void BuildCylinder(bool keepCull);
  void BuildSphere(bool keepCull);
  void BuildDisc(bool keepCull);
  // Rescales the buffer's positions from Size to (x, y, z): relative to the
  // built shape, not cumulative. A zero component would make the next call
  // divide by zero and lose the shape for good, so it is refused.
  void Resize(float x, float y, float z);

  // Basic states, then the draw (plus the environment pass when EnvMapped).
  void Render();
  // The full draw with the states the flags ask for, restored afterwards
  // unless skipStates (then the caller's states are used as they stand).
  // wireframe draws untextured lines with no glow and no environment pass.
  void RenderWithStates(bool wireframe, bool skipStates);

  D3DXVECTOR3 Size{1, 1, 1};
  uint8_t Kind = ShapeKind::Plane;
  bool EnvMapped = false;
  DWORD AlphaTest = 0;  // used as a flag
  bool AlphaBlend = false;
  float Param1 = 0, Param2 = 0, Param3 = 0, Param4 = 0, Param5 = 0, Param6 = 0;
  bool Caps = false;
  bool Half = false;
  bool TileTexture = false;
  uint8_t Anchor = 0;
  D3DXVECTOR3 LocalPosition;

 private:
  void StoreShape(uint8_t kind, D3DCULL cull, bool keepCull, D3DPRIMITIVETYPE type,
                  const std::vector<ShapeVertex>& vertices, bool reuseBuffer);
  // The environment picture laid over the textured draw by colour
  // (SRCCOLOR unless keepSourceBlend, INVSRCCOLOR), blending off afterwards.
  void DrawEnvironmentOverlay(bool keepSourceBlend);
};

// The vertices each builder writes, in drawing order, from the object's
// parameters, flags and anchor.
std::vector<ShapeVertex> PlaneVertices(const TzepObject& shape);
std::vector<ShapeVertex> BoxVertices(const TzepObject& shape, bool openTop);
std::vector<ShapeVertex> CylinderVertices(const TzepObject& shape);
std::vector<ShapeVertex> SphereVertices(const TzepObject& shape);
std::vector<ShapeVertex> DiscVertices(const TzepObject& shape);
