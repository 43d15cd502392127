// Tests of TzepObject's shape builders (counts, extents, anchors, rounding,
// bends, open tops, degenerate joins) and of Resize on the recording backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "qorShapes.h"

namespace {

struct Extents {
  D3DXVECTOR3 Min, Max;
};

Extents ExtentsOf(const std::vector<ShapeVertex>& vertices) {
  // Starts from the first vertex rather than the origin, so a shape lying wholly on one side of
  // the origin gets its true bounds. The list must not be empty.
  Extents e{vertices.front().Position, vertices.front().Position};
  for (const ShapeVertex& v : vertices) {
    e.Min = {std::min(e.Min.x, v.Position.x), std::min(e.Min.y, v.Position.y), std::min(e.Min.z, v.Position.z)};
    e.Max = {std::max(e.Max.x, v.Position.x), std::max(e.Max.y, v.Position.y), std::max(e.Max.z, v.Position.z)};
  }
  return e;
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds the shape (which sets the counts) and returns its vertices.
using ShapeMaker = std::function<std::vector<ShapeVertex>(TzepObject&)>;

// Width and height are per cell and nx and ny count cells, so w = 2 with nx = 3 gives a plane 6
// wide. The builder sets the counts and the generator then makes the vertices from the same
// parameters, with no device needed.
ShapeMaker Plane(float w, float h, float nx, float ny, uint8_t anchor) {
  return [=](TzepObject& o) {
    o.Param1 = w, o.Param2 = h, o.Param3 = nx, o.Param4 = ny, o.Anchor = anchor;
    o.BuildPlane(false);
    return PlaneVertices(o);
  };
}

ShapeMaker Box(float w, float h, float d, uint8_t anchor) {
  return [=](TzepObject& o) {
    o.Param1 = w, o.Param2 = h, o.Param3 = d, o.Anchor = anchor;
    // The first flag keeps the current cull mode and the second leaves the top open. The generator
    // takes only the second, and the two calls must agree on it.
    o.BuildBox(false, false);
    return BoxVertices(o, false);
  };
}

ShapeMaker Cylinder(float segments, float step, float stacks, bool caps, bool half, uint8_t anchor) {
  return [=](TzepObject& o) {
    // The radii are fixed at 1 in x and 0.5 in z, so swapped axes show up in the extents. Step is
    // the height of one stack: 3 stacks of 1 make a tube 3 high.
    o.Param1 = segments, o.Param2 = step, o.Param3 = 1, o.Param4 = 0.5f, o.Param5 = stacks;
    o.Caps = caps, o.Half = half, o.Anchor = anchor;
    o.BuildCylinder(false);
    return CylinderVertices(o);
  };
}

ShapeMaker Sphere(float stacks, float slices, bool half, uint8_t anchor) {
  return [=](TzepObject& o) {
    // Three different radii, 1, 2 and 0.5 along x, y and z, make a mix-up of axes visible.
    o.Param1 = stacks, o.Param2 = slices, o.Param3 = 1, o.Param4 = 2, o.Param5 = 0.5f;
    o.Half = half, o.Anchor = anchor;
    o.BuildSphere(false);
    return SphereVertices(o);
  };
}

ShapeMaker Disc(float segments, bool half, uint8_t anchor) {
  return [=](TzepObject& o) {
    o.Param1 = segments, o.Param2 = 1, o.Param3 = 0.5f, o.Half = half, o.Anchor = anchor;
    o.BuildDisc(false);
    return DiscVertices(o);
  };
}

struct ShapeCase {
  const char* What;
  ShapeMaker Make;
  uint8_t Kind;
  size_t Vertices;
  int32_t Primitives;
  D3DPRIMITIVETYPE Type;
  D3DCULL Cull;
  Extents Expected;
};

constexpr auto List = D3DPT_TRIANGLELIST;
constexpr auto Strip = D3DPT_TRIANGLESTRIP;

TEST(Shapes, CountsAndExtentsFollowParametersAndAnchor) {
  // A plane has 6 vertices per cell. Strips have 2 x (segments + 1) vertices per band and two
  // fewer triangles than vertices: 8 segments give 18 for the tube and 18 for each cap, so 54
  // vertices and 52 triangles. Halves in the cell counts round to the even number, so 2.5 gives 2
  // and 3.5 gives 4. With 6 slices no vertex sits at the full x radius, hence sin 60 = 0.866. The
  // upper hemisphere at anchor 7 starts at y = 2 because the anchor places the whole sphere.
  const ShapeCase cases[] = {
      {"plane, anchor 0", Plane(2, 1, 1, 1, 0), ShapeKind::Plane, 6, 2, List, D3DCULL_NONE,
       {{-1, -0.5f, 0}, {1, 0.5f, 0}}},
      {"plane, anchor 7", Plane(2, 1, 1, 1, 7), ShapeKind::Plane, 6, 2, List, D3DCULL_NONE, {{0, 0, 0}, {2, 1, 0}}},
      {"plane, anchor 6", Plane(2, 1, 3, 2, 6), ShapeKind::Plane, 36, 12, List, D3DCULL_NONE,
       {{-6, -2, 0}, {0, 0, 0}}},
      {"plane, 2.5 cells round to 2", Plane(1, 1, 2.5f, 1, 0), ShapeKind::Plane, 12, 4, List, D3DCULL_NONE,
       {{-1, -0.5f, 0}, {1, 0.5f, 0}}},
      {"plane, 3.5 cells round to 4", Plane(1, 1, 3.5f, 1, 0), ShapeKind::Plane, 24, 8, List, D3DCULL_NONE,
       {{-2, -0.5f, 0}, {2, 0.5f, 0}}},
      {"plane, anchor 11 is centred", Plane(2, 1, 1, 1, 11), ShapeKind::Plane, 6, 2, List, D3DCULL_NONE,
       {{-1, -0.5f, 0}, {1, 0.5f, 0}}},
      {"box, anchor 0", Box(1, 2, 3, 0), ShapeKind::Box, 36, 12, List, D3DCULL_CCW, {{-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}}},
      {"box, anchor 5", Box(1, 2, 3, 5), ShapeKind::Box, 36, 12, List, D3DCULL_CCW, {{0, -2, -1.5f}, {1, 0, 1.5f}}},
      {"box, anchor 9 is centred", Box(1, 2, 3, 9), ShapeKind::Box, 36, 12, List, D3DCULL_CCW,
       {{-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}}},
      {"capped cylinder, 8 segments, 1 stack", Cylinder(8, 2, 1, true, false, 0), ShapeKind::Cylinder, 54, 52, Strip,
       D3DCULL_CCW, {{-1, -1, -0.5f}, {1, 1, 0.5f}}},
      {"open cylinder, 0 stacks count as 1, anchor 4", Cylinder(8, 2, 0, false, false, 4), ShapeKind::Cylinder, 18,
       16, Strip, D3DCULL_NONE, {{-1, 0, -0.5f}, {1, 2, 0.5f}}},
      {"half tube, 3 stacks, anchor 6", Cylinder(4, 1, 3, false, true, 6), ShapeKind::Cylinder, 30, 28, Strip,
       D3DCULL_NONE, {{-2, -3, 0}, {0, 0, 0.5f}}},
      {"sphere, 4 stacks, 6 slices", Sphere(4, 6, false, 0), ShapeKind::Sphere, 56, 54, Strip, D3DCULL_CCW,
       {{-0.866025f, -2, -0.5f}, {0.866025f, 2, 0.5f}}},
      {"sphere, anchor 9", Sphere(4, 4, false, 9), ShapeKind::Sphere, 40, 38, Strip, D3DCULL_CCW,
       {{-1, -2, 0}, {1, 2, 1}}},
      {"sphere, anchor 10", Sphere(4, 4, false, 10), ShapeKind::Sphere, 40, 38, Strip, D3DCULL_CCW,
       {{-1, -2, -1}, {1, 2, 0}}},
      {"upper hemisphere, anchor 7", Sphere(2, 4, true, 7), ShapeKind::Sphere, 20, 18, Strip, D3DCULL_CCW,
       {{0, 2, -0.5f}, {2, 4, 0.5f}}},
      {"disc, 4 segments", Disc(4, false, 0), ShapeKind::Disc, 10, 8, Strip, D3DCULL_CCW,
       {{-1, -0.5f, 0}, {1, 0.5f, 0}}},
      {"lower half disc, anchor 1", Disc(2, true, 1), ShapeKind::Disc, 6, 4, Strip, D3DCULL_CCW,
       {{0, -0.5f, 0}, {2, 0, 0}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The null device shows that the builders set the counts and modes even when no buffer can be
    // made.
    TzepObject shape(nullptr);
    const std::vector<ShapeVertex> vertices = c.Make(shape);
    // Fatal on purpose, because ExtentsOf below reads the first vertex and cannot take an empty
    // list.
    ASSERT_EQ(vertices.size(), c.Vertices);
    EXPECT_EQ(shape.Kind, c.Kind);
    EXPECT_EQ(shape.FaceCount, c.Primitives);
    EXPECT_EQ(shape.PrimitiveType, c.Type);
    EXPECT_EQ(shape.CullMode, c.Cull);
    EXPECT_EQ(shape.FVF, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // 12 bytes of position, 12 of normal and 8 of texture coordinates.
    EXPECT_EQ(shape.Stride, 32);
    const Extents e = ExtentsOf(vertices);
    ExpectNear(e.Min, c.Expected.Min);
    ExpectNear(e.Max, c.Expected.Max);
  }
}

TEST(Shapes, KeepCullLeavesTheCullModeAndCountsBelowOneBuildNothing) {
  TzepObject shape(nullptr);
  // A plane is otherwise built with D3DCULL_NONE, so CW can only survive if the builder leaves the
  // mode alone.
  shape.CullMode = D3DCULL_CW;
  shape.Param1 = 1, shape.Param2 = 1, shape.Param3 = 0.4f, shape.Param4 = 1;
  shape.BuildPlane(true);
  EXPECT_EQ(shape.CullMode, D3DCULL_CW);
  EXPECT_EQ(shape.FaceCount, 0);  // 0.4 rounds to no columns at all
  EXPECT_TRUE(PlaneVertices(shape).empty());
  shape.Param1 = 0;  // no segments: nothing to divide the circle by
  shape.BuildDisc(false);
  EXPECT_EQ(shape.FaceCount, 0);
  shape.BuildCylinder(false);
  EXPECT_EQ(shape.FaceCount, 0);
  // Param2 now gives the sphere valid slices, so it is the zero stacks in Param1 that make it
  // empty.
  shape.Param2 = 6;
  shape.BuildSphere(false);
  EXPECT_EQ(shape.FaceCount, 0);
  EXPECT_EQ(shape.Size, D3DXVECTOR3(1, 1, 1));
}

TEST(Shapes, PlaneTemplateCornersAndTiledTexture) {
  TzepObject shape(nullptr);
  shape.Param1 = 2, shape.Param2 = 2, shape.Param3 = 2, shape.Param4 = 1;
  // The generator reads only the parameters, so it can be called without building first. Two
  // columns and one row of 2 x 2 cells, centred, span x from -2 to 2 and y from -1 to 1.
  std::vector<ShapeVertex> cells = PlaneVertices(shape);
  // First cell, clockwise from -z: top-left, top-right, bottom-left.
  ExpectNear(cells[0].Position, {-2, 1, 0});
  ExpectNear(cells[1].Position, {0, 1, 0});
  ExpectNear(cells[2].Position, {-2, -1, 0});
  ExpectNear(cells[5].Position, {0, -1, 0});
  ExpectNear(cells[0].Normal, {0, 0, -1});
  // Index 6 + 5 is the bottom right corner of the second cell. Without tiling, u starts again at 0
  // in every cell and so reaches 1 here.
  EXPECT_EQ(cells[6 + 5].U, 1.0f);  // one picture per cell
  shape.TileTexture = true;
  std::vector<ShapeVertex> tiled = PlaneVertices(shape);
  // One picture over the grid: the second cell's right edge is u = 1,
  // the top edge v = 0.
  EXPECT_FLOAT_EQ(tiled[6 + 0].U, 0.5f);
  EXPECT_FLOAT_EQ(tiled[6 + 1].U, 1.0f);
  EXPECT_FLOAT_EQ(tiled[6 + 1].V, 0.0f);
  EXPECT_FLOAT_EQ(tiled[6 + 5].V, 1.0f);
}

TEST(Shapes, BentPlaneRisesToItsDepthMidway) {
  TzepObject shape(nullptr);
  // Two rows give vertex rows at y = 1, 0 and -1. The bend runs over an angle of pi with depth 1,
  // so the rows sit at pi, pi / 2 and 0, and z follows the sine: 0, 1, 0.
  shape.Param1 = 1, shape.Param2 = 1, shape.Param3 = 1, shape.Param4 = 2;
  shape.Param5 = D3DX_PI, shape.Param6 = 1;
  for (const ShapeVertex& v : PlaneVertices(shape)) {
    const bool middleRow = std::fabs(v.Position.y) < 1e-6f;
    EXPECT_NEAR(v.Position.z, middleRow ? 1.0f : 0.0f, 1e-6f) << "y " << v.Position.y;
    // The normal leans with the bend: (0, cos a, -1 + sin a).
    if (middleRow) ExpectNear(v.Normal, {0, 0, 0}, 1e-6f);
    // The bottom row has angle 0, so the normal is (0, 1, -1). It is not normalised, and in the
    // middle row it even vanishes, since -1 + sin(pi / 2) = 0.
    if (v.Position.y < -0.5f) ExpectNear(v.Normal, {0, 1, -1});
  }
}

TEST(Shapes, OpenBoxHasADegenerateTopPair) {
  TzepObject shape(nullptr);
  shape.Param1 = 1, shape.Param2 = 1, shape.Param3 = 1;
  shape.BuildBox(false, true);
  // Both lists come from the same parameters and differ only in the flag, so any difference
  // outside the top face is an error.
  const std::vector<ShapeVertex> open = BoxVertices(shape, true);
  const std::vector<ShapeVertex> closed = BoxVertices(shape, false);
  ASSERT_EQ(open.size(), 36u);
  EXPECT_EQ(shape.FaceCount, 12);
  for (size_t i = 0; i < open.size(); ++i) {
    // The top is the third face, and at six vertices per face it takes indices 12 to 17.
    const bool top = i >= 12 && i < 18;
    if (top) {
      // Six equal points form triangles without area, so the top draws nothing while the box keeps
      // its 36 vertices and 12 faces. Draw counts and buffer size need no second variant.
      EXPECT_EQ(open[i].Position, D3DXVECTOR3()) << i;
      EXPECT_EQ(open[i].Normal, D3DXVECTOR3()) << i;
    } else {
      EXPECT_EQ(open[i].Position, closed[i].Position) << i;
    }
  }
  ExpectNear(closed[12].Normal, {0, 1, 0});
}

TEST(Shapes, StripsJoinSectionsWithDegenerateTriangles) {
  // Capped tube: the bottom cap's last rim point (angle 2 pi) and the
  // tube's first point (angle 0) coincide, so that join draws nothing.
  TzepObject tube(nullptr);
  std::vector<ShapeVertex> v = Cylinder(8, 2, 1, true, false, 0)(tube);
  // The bottom cap takes vertices 0 to 17 and the tube begins at 18. The comparison allows a
  // tolerance because the sine and cosine of a float 2 pi are not exactly those of 0.
  ExpectNear(v[17].Position, v[18].Position);
  // Disc: every second triangle is centre, rim, centre.
  TzepObject disc(nullptr);
  v = Disc(4, false, 0)(disc);
  // The odd vertices are all the centre, so a triangle starting at an odd index has two equal
  // corners and no area. The even ones supply the visible slices.
  for (size_t i = 1; i + 2 < v.size(); i += 2) EXPECT_EQ(v[i].Position, v[i + 2].Position);
  // Sphere: consecutive stacks repeat the seam point.
  TzepObject sphere(nullptr);
  // Four slices give 10 vertices per stack, with the upper ring at even and the lower ring at odd
  // indices.
  v = Sphere(3, 4, false, 0)(sphere);
  ExpectNear(v[9].Position, v[1].Position);   // slice 4 = slice 0, ring 1
  ExpectNear(v[10].Position, v[1].Position);  // the next stack starts on ring 1
}

TEST(Shapes, CylinderWaveLeansTheRingsAlongX) {
  TzepObject shape(nullptr);
  // Four segments give 10 vertices per stack, so index 11 is the second vertex of the second
  // stack, which lies on ring 2.
  shape.Param1 = 4, shape.Param2 = 1, shape.Param3 = 1, shape.Param4 = 1, shape.Param5 = 2;
  shape.Param6 = D3DX_PI;  // ring d moves by sin(pi d / 2): 0, 1, 0
  const std::vector<ShapeVertex> v = CylinderVertices(shape);
  EXPECT_NEAR(v[0].Position.x, 1, 1e-6f);  // ring 0, angle 0
  // Radius 1 plus the shift sin(pi / 2) = 1. Rings 0 and 2 have a shift of 0 and stay at x = 1.
  EXPECT_NEAR(v[1].Position.x, 2, 1e-6f);  // ring 1, angle 0
  EXPECT_NEAR(v[11].Position.x, 1, 1e-5f);  // ring 2, angle 0 (second stack)
  EXPECT_NEAR(v[1].Position.y, 0, 1e-6f);  // centred: rings at -1, 0, 1
}

class ShapeResize : public RecordingGeometryTest {
 protected:
  // Measures what is really in the vertex buffer, since Resize rewrites the buffer and not the
  // parameters.
  Extents BufferExtents(TzepObject& shape) { return ExtentsOf(ReadBuffer<ShapeVertex>(*shape.VertexBuffer)); }
};

TEST_F(ShapeResize, ScalesRelativeToTheBuiltShape) {
  TzepObject box(D3D.get());
  // Anchor 1 puts the left side at x = 0. Scaling works about the origin, so Min.x stays 0 in
  // every step while Max.x follows the size.
  box.Param1 = 1, box.Param2 = 1, box.Param3 = 1, box.Anchor = 1;
  box.BuildBox(false, false);
  ASSERT_TRUE(box.VertexBuffer);
  const struct {
    D3DXVECTOR3 Size;
    float MinX, MaxX, MaxY;
  } steps[] = {
      {{2, 1, 1}, 0, 2, 0.5f},
      {{2, 1, 1}, 0, 2, 0.5f},  // not cumulative
      {{1, 3, 1}, 0, 1, 1.5f},
      {{0, 3, 1}, 0, 1, 1.5f},  // a zero size is refused
      {{1, 1, 1}, 0, 1, 0.5f},
  };
  // The steps share one box and their order matters, because each Resize multiplies by the new
  // size over the current one. From (2, 1, 1) to (1, 3, 1) the factors are 0.5, 3 and 1. The zero
  // size must be refused as a whole, or the last step would have to divide by zero.
  for (const auto& step : steps) {
    box.Resize(step.Size.x, step.Size.y, step.Size.z);
    const Extents e = BufferExtents(box);
    EXPECT_FLOAT_EQ(e.Min.x, step.MinX);
    EXPECT_FLOAT_EQ(e.Max.x, step.MaxX);
    EXPECT_FLOAT_EQ(e.Max.y, step.MaxY);
  }
  EXPECT_EQ(box.Size, D3DXVECTOR3(1, 1, 1));
}

TEST_F(ShapeResize, RebuildingKeepsSizeSoTheNextResizeIsRelativeToIt) {
  TzepObject box(D3D.get());
  box.Param1 = 1, box.Param2 = 1, box.Param3 = 1;
  box.BuildBox(false, false);
  const auto buffer = box.VertexBuffer;
  // The buffer now holds a box twice as large and Size records (2, 2, 2).
  box.Resize(2, 2, 2);
  // Writes the unit box again but leaves Size at 2, so the geometry and Size no longer describe
  // the same scale.
  box.BuildBox(false, false);
  EXPECT_EQ(box.VertexBuffer, buffer);  // the box rewrites its buffer
  EXPECT_EQ(box.Size, D3DXVECTOR3(2, 2, 2));
  box.Resize(1, 1, 1);
  // The fresh half extent of 0.5 is scaled by 1 / 2 and becomes 0.25. Code that rebuilds a resized
  // shape has to allow for this factor.
  EXPECT_FLOAT_EQ(BufferExtents(box).Max.x, 0.25f);
}

TEST_F(ShapeResize, StripResizesEveryWrittenVertexAndKeepsNormals) {
  TzepObject sphere(D3D.get());
  // Only the build matters here, as it fills the vertex buffer. The returned list is dropped.
  Sphere(3, 5, false, 9)(sphere);
  ASSERT_TRUE(sphere.VertexBuffer);
  const std::vector<ShapeVertex> built = ReadBuffer<ShapeVertex>(*sphere.VertexBuffer);
  sphere.Resize(0.5f, 2, 3);
  const std::vector<ShapeVertex> resized = ReadBuffer<ShapeVertex>(*sphere.VertexBuffer);
  // A strip of FaceCount triangles uses FaceCount + 2 vertices, here 34 + 2 = 36 from 3 stacks of
  // 12. A loop over three vertices per face, as for a list, would be wrong for strips.
  ASSERT_EQ(resized.size(), static_cast<size_t>(sphere.FaceCount + 2));
  for (size_t i = 0; i < built.size(); ++i) {
    // The sphere was built at Size (1, 1, 1), so the new sizes are directly the scale factors.
    ExpectNear(resized[i].Position, {built[i].Position.x * 0.5f, built[i].Position.y * 2, built[i].Position.z * 3});
    // Normals are kept as built even under uneven scaling, so lighting after a Resize still uses
    // those of the original shape.
    EXPECT_EQ(resized[i].Normal, built[i].Normal);
    EXPECT_EQ(resized[i].U, built[i].U);
  }
}

TEST_F(ShapeResize, BuildersReplaceTheBufferAndUploadWhatTheGeneratorsMake) {
  TzepObject disc(D3D.get());
  const std::vector<ShapeVertex> expected = Disc(6, false, 0)(disc);
  const auto first = disc.VertexBuffer;
  ASSERT_TRUE(first);
  const std::vector<ShapeVertex> uploaded = ReadBuffer<ShapeVertex>(*first);
  ASSERT_EQ(uploaded.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(uploaded[i].Position, expected[i].Position);
  // Unlike the box, a disc gets a new buffer on each build, even with the same parameters. Code
  // that holds on to the old pointer would not see the new vertices.
  disc.BuildDisc(false);
  EXPECT_NE(disc.VertexBuffer, first);
  // A box built over a smaller buffer needs more room: it gets a new one.
  disc.Param1 = 1, disc.Param2 = 1, disc.Param3 = 1;
  // Six segments make 14 vertices, or 448 bytes, while the box needs 36 x 32 = 1152.
  const auto small = disc.VertexBuffer;
  disc.BuildBox(false, false);
  ASSERT_TRUE(disc.VertexBuffer);
  EXPECT_NE(disc.VertexBuffer, small);
  EXPECT_EQ(disc.VertexBuffer->GetLength(), 36u * 32);
}

}  // namespace
