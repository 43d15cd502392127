// qorShapes.cpp: the five shape generators of TzepObject, the builders that
// upload them, and Resize. Strips join their sections with degenerate
// triangles, so each shape is one buffer and one draw call.
#include "qorShapes.h"

#include <cmath>
#include <cstring>
#include <span>

#include "qorGlobals.h"

namespace {

// Turns a TzepObject's parameters, flags and anchor into vertex lists and puts them in its vertex
// buffer. A Build method calls its generator, which reads the object without changing it, and
// passes the list to StoreShape, which records the draw state and uploads. A parameter's meaning
// depends on the shape: Param1 is a cell width for a plane but a segment count for a disc. Resize
// later rewrites the uploaded positions, taking Size as the scale they stand at, so it needs a
// build first.
constexpr float Pi = D3DX_PI;

// Where a shape sits along one axis relative to its origin.
enum class Span : uint8_t { Centred, FromZero, ToZero };

struct AnchorRow {
  Span X, Y, Z;
};

constexpr auto C = Span::Centred;
constexpr auto From = Span::FromZero;
constexpr auto To = Span::ToZero;

constexpr AnchorRow Anchors[] = {
    {C, C, C},        // 0: centred
    {From, C, C},     // 1: 0 .. W
    {C, To, C},       // 2: -H .. 0
    {To, C, C},       // 3: -W .. 0
    {C, From, C},     // 4: 0 .. H
    {From, To, C},    // 5
    {To, To, C},      // 6
    {From, From, C},  // 7
    {To, From, C},    // 8
    {C, C, From},     // 9: sphere only, 0 .. 2 rz
    {C, C, To},       // 10: sphere only, -2 rz .. 0
};

// Anchors past a kind's last one fall back to centred.
AnchorRow AnchorOf(const TzepObject& shape, uint8_t kind) {
  // Rows 9 and 10 shift along z, which SphereVertices alone applies. Anchor 9 therefore gives row
  // 0 for a box, and Anchor 11 gives row 0 for a sphere instead of reading past the table.
  const uint8_t last = kind == ShapeKind::Sphere ? 10 : 8;
  return shape.Anchor <= last ? Anchors[shape.Anchor] : Anchors[0];
}

// Picks the offset the span asks for.
float Place(Span span, float centred, float fromZero, float toZero) {
  switch (span) {
    case Span::FromZero: return fromZero;
    case Span::ToZero: return toZero;
    default: return centred;
  }
}

// Moves a shape of half extent `half` so that one side lies on the axis.
float Shift(Span span, float half) { return Place(span, 0, half, -half); }

int32_t RoundedCount(float parameter) { return static_cast<int32_t>(RoundHalfEven(parameter)); }

// ------------------------------------------------------------------ plane

struct PlaneCorner {
  float Tx, Ty, U, V;
  bool Upper, Right;  // which edge row and column the corner lies on
};

// Two clockwise triangles per cell, seen from -z where the normals face.
constexpr PlaneCorner PlaneCell[6] = {
    {-1, +1, 0, 0, true, false},  {+1, +1, 1, 0, true, true},   {-1, -1, 0, 1, false, false},
    {-1, -1, 0, 1, false, false}, {+1, +1, 1, 0, true, true}, {+1, -1, 1, 1, false, true},
};

// ------------------------------------------------------------------ box

struct BoxCorner {
  float X, Y, Z, U, V;
};

struct BoxFace {
  D3DXVECTOR3 Normal;
  BoxCorner Corners[6];
};

constexpr int TopFace = 2;

// Corners are signs scaled by the half extents. Each face's two triangles run clockwise seen from
// outside, which the D3DCULL_CCW of BuildBox needs to keep the outer sides visible.
constexpr BoxFace UnitBox[6] = {
    {{0, 0, -1}, {{-1, 1, -1, 0, 0}, {1, 1, -1, 1, 0}, {-1, -1, -1, 0, 1},
                  {-1, -1, -1, 0, 1}, {1, 1, -1, 1, 0}, {1, -1, -1, 1, 1}}},  // front
    {{0, 0, 1}, {{-1, 1, 1, 1, 0}, {-1, -1, 1, 1, 1}, {1, 1, 1, 0, 0},
                 {1, 1, 1, 0, 0}, {-1, -1, 1, 1, 1}, {1, -1, 1, 0, 1}}},  // back
    {{0, 1, 0}, {{-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {-1, 1, -1, 0, 1},
                 {-1, 1, -1, 0, 1}, {1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}}},  // top
    {{0, -1, 0}, {{-1, -1, 1, 0, 1}, {-1, -1, -1, 0, 0}, {1, -1, 1, 1, 1},
                  {1, -1, 1, 1, 1}, {-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0}}},  // bottom
    {{1, 0, 0}, {{1, 1, -1, 0, 0}, {1, 1, 1, 1, 0}, {1, -1, -1, 0, 1},
                 {1, -1, -1, 0, 1}, {1, 1, 1, 1, 0}, {1, -1, 1, 1, 1}}},  // right
    {{-1, 0, 0}, {{-1, 1, -1, 1, 0}, {-1, -1, -1, 1, 1}, {-1, 1, 1, 0, 0},
                  {-1, 1, 1, 0, 0}, {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1}}},  // left
};

// Texture coordinate of a cap or disc rim point at angle a.
ShapeVertex RimVertex(D3DXVECTOR3 position, D3DXVECTOR3 normal, float a) {
  // The rim maps to the circle inscribed in the picture whatever the radii: a = 0 gives (1, 0.5)
  // and a = pi/2 gives (0.5, 1).
  return {position, normal, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)};
}

ShapeVertex CentreVertex(D3DXVECTOR3 position, D3DXVECTOR3 normal) { return {position, normal, 0.5f, 0.5f}; }

}  // namespace

std::vector<ShapeVertex> PlaneVertices(const TzepObject& shape) {
  const int32_t nx = RoundedCount(shape.Param3);
  const int32_t ny = RoundedCount(shape.Param4);
  std::vector<ShapeVertex> out;
  if (nx < 1 || ny < 1) return out;
  const float hw = shape.Param1 / 2;
  const float hh = shape.Param2 / 2;
  const AnchorRow anchor = AnchorOf(shape, ShapeKind::Plane);
  // Cells are placed by their centre with c counting from 1, hence the extra 1 in the offsets.
  // With Param1 = 2 and nx = 4, hw is 1 and the centred x0 is -5, so the left edge is 2 - 5 - 1 =
  // -4 and the right edge 8 - 5 + 1 = 4.
  const float x0 = Place(anchor.X, -hw * (nx + 1), -hw, -hw * (2 * nx + 1));
  const float y0 = Place(anchor.Y, -hh * (ny + 1), -hh, -hh * (2 * ny + 1));
  const bool bent = shape.Param5 != 0;
  out.reserve(static_cast<size_t>(6) * nx * ny);
  for (int32_t r = 1; r <= ny; ++r) {
    for (int32_t c = 1; c <= nx; ++c) {
      for (const PlaneCorner& k : PlaneCell) {
        const int32_t edgeRow = k.Upper ? r : r - 1;
        const int32_t edgeColumn = k.Right ? c : c - 1;
        // The bend lifts each edge row by depth x sin(angle so far), the
        // bottom edge staying flat on z = 0.
        const float angle = bent ? shape.Param5 / ny * edgeRow : 0;
        const float s = bent ? std::sin(angle) : 0;
        ShapeVertex v;
        // With Param5 = pi and ny = 4, edge row 2 has the angle pi/2 and lies at z = Param6, while
        // row 4 is back at about 0.
        v.Position = {2 * hw * c + x0 + k.Tx * hw, 2 * hh * r + y0 + k.Ty * hh, s * shape.Param6};
        v.Normal = bent ? D3DXVECTOR3(0, std::cos(angle), -1 + s) : D3DXVECTOR3(0, 0, -1);
        // When set, the flag spreads one picture over the whole grid; when clear, every cell shows
        // the whole picture.
        if (shape.TileTexture) {
          v.U = static_cast<float>(edgeColumn) / nx;
          v.V = 1 - static_cast<float>(edgeRow) / ny;
        } else {
          v.U = k.U;
          v.V = k.V;
        }
        out.push_back(v);
      }
    }
  }
  return out;
}

std::vector<ShapeVertex> BoxVertices(const TzepObject& shape, bool openTop) {
  const float hx = shape.Param1 / 2, hy = shape.Param2 / 2, hz = shape.Param3 / 2;
  const AnchorRow anchor = AnchorOf(shape, ShapeKind::Box);
  const float ox = Shift(anchor.X, hx);
  const float oy = Shift(anchor.Y, hy);
  std::vector<ShapeVertex> out;
  out.reserve(36);
  for (int face = 0; face < 6; ++face) {
    for (const BoxCorner& k : UnitBox[face].Corners) {
      // An open top keeps its slots as zero records: two degenerate
      // triangles, so the box still draws 12 primitives.
      if (openTop && face == TopFace) {
        // Keeping 36 vertices either way lets an open and a closed box share the buffer that
        // BuildBox reuses.
        out.push_back(ShapeVertex{});
        continue;
      }
      out.push_back({{k.X * hx + ox, k.Y * hy + oy, k.Z * hz}, UnitBox[face].Normal, k.U, k.V});
    }
  }
  return out;
}

std::vector<ShapeVertex> CylinderVertices(const TzepObject& shape) {
  const int32_t segs = RoundedCount(shape.Param1);
  int32_t stacks = RoundedCount(shape.Param5);
  // A count of zero means one stack here, so a plain tube needs no Param5; a negative count still
  // returns an empty list.
  if (stacks == 0) stacks = 1;
  std::vector<ShapeVertex> out;
  if (segs < 1 || stacks < 1) return out;
  const float step = shape.Param2, rx = shape.Param3, rz = shape.Param4;
  // Param2 is the height of one stack: 2 with three stacks makes a tube 6 high, running from -3 to
  // 3 when centred.
  const float height = stacks * step;
  const AnchorRow anchor = AnchorOf(shape, ShapeKind::Cylinder);
  const float fx = Shift(anchor.X, rx);
  const float fy = Place(anchor.Y, -height / 2, 0, -height);
  auto angle = [&](int32_t i) { return shape.Half ? i * Pi / segs : 2 * Pi * i / segs; };
  // Each ring level may lean sideways along x: a wave up the tube.
  auto wave = [&](int32_t level) { return shape.Param6 > 0 ? std::sin(shape.Param6 * level / stacks) : 0.0f; };
  // The lean is added in units of x and not scaled by rx. Param6 = pi with 4 stacks leans level 2
  // by 1 and brings the top back to about 0.
  auto ringPoint = [&](int32_t i, int32_t level) {
    const float a = angle(i);
    return D3DXVECTOR3(rx * std::cos(a) + fx + wave(level), level * step + fy, rz * std::sin(a));
  };
  const D3DXVECTOR3 down(0, -1, 0), up(0, 1, 0);

  out.reserve(static_cast<size_t>(2) * (segs + 1) * (stacks + (shape.Caps ? 2 : 0)));
  if (shape.Caps) {
    // Pairs of centre and rim give one visible and one empty triangle per segment. Each section
    // adds an even number of vertices, so the strip's alternating winding starts the next section
    // the same way round.
    for (int32_t i = 0; i <= segs; ++i) {
      const float a = angle(i);
      out.push_back(CentreVertex({fx, fy, 0}, down));
      out.push_back(RimVertex({rx * std::cos(a) + fx, fy, rz * std::sin(a)}, down, a));
    }
  }
  for (int32_t d = 0; d < stacks; ++d) {
    // i runs to segs inclusive: on a full ring the last column repeats the first position but with
    // u = 1, so the texture does not run backwards across the last segment. That repeat also makes
    // the triangles joining two stacks empty.
    for (int32_t i = 0; i <= segs; ++i) {
      const float a = angle(i);
      const D3DXVECTOR3 normal(std::cos(a), 0, std::sin(a));
      const float u = static_cast<float>(i) / segs;
      out.push_back({ringPoint(i, d), normal, u, 1});
      out.push_back({ringPoint(i, d + 1), normal, u, 0});
    }
  }
  if (shape.Caps) {
    // The top centre takes the lean of the last level to stay in the middle of its rim; the bottom
    // one does without because wave(0) is 0.
    const D3DXVECTOR3 centre(fx + wave(stacks), height + fy, 0);
    for (int32_t i = 0; i <= segs; ++i) {
      // Rim before centre, the reverse of the bottom cap, flips the winding so that this cap faces
      // up.
      out.push_back(RimVertex(ringPoint(i, stacks), up, angle(i)));
      out.push_back(CentreVertex(centre, up));
    }
  }
  return out;
}

std::vector<ShapeVertex> SphereVertices(const TzepObject& shape) {
  const int32_t stacks = RoundedCount(shape.Param1);
  const int32_t slices = RoundedCount(shape.Param2);
  std::vector<ShapeVertex> out;
  if (stacks < 1 || slices < 1) return out;
  const float rx = shape.Param3, ry = shape.Param4, rz = shape.Param5;
  const float dtheta = shape.Half ? Pi / (2 * stacks) : Pi / stacks;
  const float dphi = 2 * Pi / slices;
  const AnchorRow anchor = AnchorOf(shape, ShapeKind::Sphere);
  const D3DXVECTOR3 offset(Shift(anchor.X, rx), Shift(anchor.Y, ry), Shift(anchor.Z, rz));
  // Ring 0 is the +y pole; with Half the last ring is the equator.
  auto ringPoint = [&](int32_t ring, int32_t slice) {
    const float theta = ring * dtheta, phi = slice * dphi;
    const D3DXVECTOR3 n(std::sin(phi) * std::sin(theta), std::cos(theta), std::cos(phi) * std::sin(theta));
    return ShapeVertex{{n.x * rx + offset.x, n.y * ry + offset.y, n.z * rz + offset.z},
                       n,
                       1 - static_cast<float>(slice) / slices,
                       static_cast<float>(ring) / stacks};
  };
  out.reserve(static_cast<size_t>(2) * (slices + 1) * stacks);
  for (int32_t j = 0; j < stacks; ++j) {
    for (int32_t n = 0; n <= slices; ++n) {
      out.push_back(ringPoint(j, n));
      out.push_back(ringPoint(j + 1, n));
    }
  }
  return out;
}

std::vector<ShapeVertex> DiscVertices(const TzepObject& shape) {
  const int32_t segs = RoundedCount(shape.Param1);
  std::vector<ShapeVertex> out;
  if (segs < 1) return out;
  const float rx = shape.Param2, ry = shape.Param3;
  const AnchorRow anchor = AnchorOf(shape, ShapeKind::Disc);
  const float ox = Shift(anchor.X, rx), oy = Shift(anchor.Y, ry);
  const D3DXVECTOR3 normal(0, 0, -1);
  out.reserve(static_cast<size_t>(2) * segs + 2);
  for (int32_t i = 0; i <= segs; ++i) {
    // Half keeps the lower half: angles from pi to 2 pi.
    const float a = shape.Half ? Pi * i / segs + Pi : 2 * Pi * i / segs;
    // 4 segments make 10 vertices and 8 primitives, of which every other one is empty because it
    // uses the centre twice.
    out.push_back(RimVertex({rx * std::cos(a) + ox, ry * std::sin(a) + oy, 0}, normal, a));
    out.push_back(CentreVertex({ox, oy, 0}, normal));
  }
  return out;
}

TzepObject::TzepObject(TqorD3D* d3d) : TqorV3D(d3d) {}

TzepObject::~TzepObject() = default;

void TzepObject::StoreShape(uint8_t kind, D3DCULL cull, bool keepCull, D3DPRIMITIVETYPE type,
                            const std::vector<ShapeVertex>& vertices, bool reuseBuffer) {
  Kind = kind;
  FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  Stride = sizeof(ShapeVertex);
  if (!keepCull) CullMode = cull;
  PrimitiveType = type;
  const auto count = static_cast<int32_t>(vertices.size());
  // The strip formula would give -2 for an empty list. Otherwise 36 list vertices make 12 faces,
  // and 10 strip vertices make 8.
  if (count == 0)
    FaceCount = 0;
  else
    FaceCount = type == D3DPT_TRIANGLELIST ? count / 3 : count - 2;
  UploadVertices(std::as_bytes(std::span(vertices)), reuseBuffer);
}

void TzepObject::BuildPlane(bool keepCull) {
  StoreShape(ShapeKind::Plane, D3DCULL_NONE, keepCull, D3DPT_TRIANGLELIST, PlaneVertices(*this), false);
}

void TzepObject::BuildBox(bool keepCull, bool openTop) {
  StoreShape(ShapeKind::Box, D3DCULL_CCW, keepCull, D3DPT_TRIANGLELIST, BoxVertices(*this, openTop), true);
}

void TzepObject::BuildCylinder(bool keepCull) {
  // Without caps the inner wall shows through the open ends, so both sides are drawn.
  StoreShape(ShapeKind::Cylinder, Caps ? D3DCULL_CCW : D3DCULL_NONE, keepCull, D3DPT_TRIANGLESTRIP,
             CylinderVertices(*this), false);
}

void TzepObject::BuildSphere(bool keepCull) {
  StoreShape(ShapeKind::Sphere, D3DCULL_CCW, keepCull, D3DPT_TRIANGLESTRIP, SphereVertices(*this), false);
}

void TzepObject::BuildDisc(bool keepCull) {
  StoreShape(ShapeKind::Disc, D3DCULL_CCW, keepCull, D3DPT_TRIANGLESTRIP, DiscVertices(*this), false);
}

void TzepObject::Resize(float x, float y, float z) {
  if (x == 0 || y == 0 || z == 0 || !VertexBuffer) return;
  // Undoes the FaceCount formula of StoreShape: 12 box faces are 36 vertices, 8 strip faces are
  // 10. An empty strip would come out as 2, so the count is also held to what the buffer can hold.
  const int64_t written = PrimitiveType == D3DPT_TRIANGLELIST ? 3 * int64_t{FaceCount} : int64_t{FaceCount} + 2;
  const int64_t fits = VertexBuffer->GetLength() / sizeof(ShapeVertex);
  const int64_t count = std::min(written, fits);
  void* data = nullptr;
  if (FAILED(VertexBuffer->Lock(0, 0, &data, 0)) || !data) return;
  auto* bytes = static_cast<std::byte*>(data);
  for (int64_t i = 0; i < count; ++i) {
    D3DXVECTOR3 p;
    std::memcpy(&p, bytes + i * sizeof(ShapeVertex), sizeof p);
    // Scaling runs about the origin, so an anchored side stays on it. With Size.x = 2 and x = 3, a
    // point at 1 moves to 1.5.
    p = {x * p.x / Size.x, y * p.y / Size.y, z * p.z / Size.z};
    std::memcpy(bytes + i * sizeof(ShapeVertex), &p, sizeof p);
  }
  // Set after the rewrite, and not when Lock fails, so Size keeps step with the positions in the
  // buffer.
  Size = {x, y, z};
  VertexBuffer->Unlock();
}
