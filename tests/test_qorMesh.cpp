// Tests of TqorV3D: packed-mesh loading and its refusals, normals, generated
// texture coordinates, the vertex list, and the upload and draw on the
// recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "qorMesh.h"

namespace {

// Builds small meshes from 16-bit words, or directly from vertices and faces, and checks what
// loading, normals, texture coordinates and vertex expansion make of them. The packed words run
// vertex count, face count, three coordinates per vertex and three 1-based indices per face. A
// successful load supplies the geometry for a vertex buffer, and drawing needs that buffer, so the
// calls go in this order. Tests that only compute pass no device; the others use the recording
// device and read back its draws with the states in force at the time.
std::vector<std::byte> Packed(std::initializer_list<int16_t> words) {
  std::vector<std::byte> bytes;
  for (int16_t w : words) {
    // Goes through the unsigned type so that negative words keep their two's complement bits, low
    // byte first: -100 is 0xFF9C and becomes 9C FF.
    const auto u = static_cast<uint16_t>(w);
    bytes.push_back(static_cast<std::byte>(u & 0xFF));
    bytes.push_back(static_cast<std::byte>(u >> 8));
  }
  return bytes;
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A mesh given directly by its vertices and 1-based faces.
void SetGeometry(TqorV3D& mesh, std::vector<D3DXVECTOR3> vertices, std::vector<std::array<int32_t, 3>> faces) {
  // The counts are fields of their own and have to match the vectors. They are taken first because
  // the moves below empty the arguments.
  mesh.VertexCount = static_cast<int32_t>(vertices.size());
  mesh.FaceCount = static_cast<int32_t>(faces.size());
  mesh.Vertices = std::move(vertices);
  mesh.Faces = std::move(faces);
}

struct NormalisationCase {
  const char* What;
  std::vector<std::byte> Data;
  float Sx, Sy, Sz;
  std::vector<D3DXVECTOR3> Expected;
};

// The coordinate of largest magnitude is divided out with its sign, then the scales are applied.
// In the first case -100 turns (100, 20, -30) into (-1, -0.2, 0.3), and the scales 2, 3, 4 make
// that (-2, -0.6, 1.2). In the last, -8 divided by itself gives +1, so a purely negative extreme
// comes out positive.
TEST(MeshLoading, NormalisesBySignedExtremeAndScales) {
  const NormalisationCase cases[] = {
      // -100 ties with 100 and wins: the factor is -1/100, the mesh mirrored.
      {"symmetric -100..100",
       Packed({2, 0, -100, 0, 50, 100, 20, -30}),
       2, 3, 4,
       {{2, 0, -2}, {-2, -0.6f, 1.2f}}},
      {"largest 50, smallest -20",
       Packed({2, 0, 50, 0, 0, -20, 10, 0}),
       1, 1, 1,
       {{1, 0, 0}, {-0.4f, 0.2f, 0}}},
      {"negative extreme only", Packed({1, 0, 0, -8, 0}), 1, 1, 1, {{0, 1, 0}}},
  };
  for (const NormalisationCase& c : cases) {
    SCOPED_TRACE(c.What);
    TqorV3D mesh(nullptr);
    ASSERT_TRUE(mesh.LoadFromData(c.Data, false, c.Sx, c.Sy, c.Sz)) << mesh.ErrorText;
    ASSERT_EQ(mesh.VertexCount, static_cast<int32_t>(c.Expected.size()));
    for (size_t i = 0; i < c.Expected.size(); ++i) ExpectNear(mesh.Vertices[i], c.Expected[i]);
    EXPECT_EQ(mesh.ScaleX, c.Sx);
    EXPECT_TRUE(mesh.Ok);
  }
}

TEST(MeshLoading, ReadsFacesInBothIndexWidths) {
  TqorV3D narrow(nullptr), wide(nullptr);
  // Both meshes hold one face over three vertices. The index order 3, 1, 2 is deliberately not
  // ascending, so a reader that sorted or shifted the indices would be noticed.
  ASSERT_TRUE(narrow.LoadFromData(Packed({3, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 1, 2}), false, 1, 1, 1));
  // Wide faces: the count is doubled, the list starts a word later and each
  // index is 32 bits with a zero high half.
  ASSERT_TRUE(wide.LoadFromData(Packed({3, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1, 99, 3, 0, 1, 0, 2, 0}), true, 1, 1, 1));
  for (const TqorV3D* mesh : {&narrow, &wide}) {
    ASSERT_EQ(mesh->FaceCount, 1);
    EXPECT_EQ(mesh->Faces[0], (std::array<int32_t, 3>{3, 1, 2}));
  }
}

// Each row breaks one rule. Indices start at 1, so with three vertices both 0 and 4 are out of
// range, and a mesh of zeros has no extreme to divide by. After a refusal the counts and the
// vectors are empty together, so code that loops over the counts cannot run past the vectors.
TEST(MeshLoading, RefusesBrokenDataAndStaysEmpty) {
  const struct {
    const char* What;
    std::vector<std::byte> Data;
  } cases[] = {
      {"shorter than the counts", Packed({3})},
      {"negative vertex count", Packed({-1, 0})},
      {"negative face count", Packed({1, -1, 1, 1, 1})},
      {"more vertices than data", Packed({3, 0, 1, 2, 3})},
      {"more faces than data", Packed({3, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2})},
      {"face names vertex 0", Packed({3, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 2})},
      {"face names a vertex past the end", Packed({3, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 4})},
      {"every coordinate zero", Packed({3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TqorV3D mesh(nullptr);
    EXPECT_FALSE(mesh.LoadFromData(c.Data, false, 1, 1, 1));
    EXPECT_FALSE(mesh.Ok);
    EXPECT_FALSE(mesh.ErrorText.empty());
    EXPECT_EQ(mesh.VertexCount, 0);
    EXPECT_EQ(mesh.FaceCount, 0);
    EXPECT_TRUE(mesh.Vertices.empty() && mesh.Normals.empty() && mesh.Faces.empty());
    EXPECT_TRUE(mesh.ExpandVertices(3).empty());
  }
}

TEST(MeshNormals, AveragesScaledFaceNormalsAwayFromTheWinding) {
  // Scale 1: N = (0, 0, 1), contribution 100 N / sqrt(1 + 1), negated.
  // Scale 2 in x: corners are divided first, e1 = (0.5, 0, 0), N = (0, 0, 0.5).
  const struct {
    float Sx;
    float ExpectedZ;
  } cases[] = {{1, -100 / std::sqrt(2.0f)}, {2, -50 / std::sqrt(1.25f)}};
  for (const auto& c : cases) {
    TqorV3D mesh(nullptr);
    SetGeometry(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{1, 2, 3}});
    // The scales are divided out of the corners before the cross product. The result is not of
    // unit length: the two cases give about -70.7 and -44.7, so whoever needs a direction has to
    // normalise it.
    mesh.CalcNormals(c.Sx, 1, 1);
    for (int v = 0; v < 3; ++v) ExpectNear(mesh.Normals[v], {0, 0, c.ExpectedZ}, 1e-4f);
    // A vertex no face names keeps a zero normal.
    ExpectNear(mesh.Normals[3], {0, 0, 0}, 0);
  }
}

TEST(MeshNormals, CountsAtMostOneHundredFacesKeepingTheLast) {
  // Vertex 1 sits in 150 faces: 99 facing +z, 50 facing +x, the last +y.
  // Only the first 99 and the last count.
  TqorV3D mesh(nullptr);
  std::vector<std::array<int32_t, 3>> faces;
  for (int i = 0; i < 99; ++i) faces.push_back({1, 2, 3});
  for (int i = 0; i < 50; ++i) faces.push_back({1, 3, 4});
  faces.push_back({1, 4, 2});
  SetGeometry(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, faces);
  mesh.CalcNormals(1, 1, 1);
  const float c = 100 / std::sqrt(2.0f);
  // Once 100 entries are taken, a further face overwrites the last one, so the 50 faces along x
  // leave no trace. The sum is divided by 100, with c about 70.71: -0.71 in y from the single last
  // face and -70.0 in z from the first 99.
  ExpectNear(mesh.Normals[0], {0, -c / 100, -99 * c / 100}, 1e-3f);
}

// Points are divided by the mesh's scales and moved from -1..1 to 0..1. With scales 2, 2, 4 the
// corner (-1, 0.5, 1) becomes (-0.5, 0.25, 0.25) and then 0.25, 0.625, 0.625, the values seen in
// modes 4 to 6. Mode 7 takes the fraction of four times these: 0.25 gives 0 and 0.625 gives 0.5.
TEST(MeshTexCoords, ModesMapTheCornerPosition) {
  const float Pi = D3DX_PI;
  const struct {
    uint8_t Mode;
    D3DXVECTOR3 Point;
    float U, V;
  } cases[] = {
      {1, {-1, 0.5f, 1}, 0.625f, std::atan2(std::sqrt(2.0f), 0.5f) / Pi},
      {2, {-1, 0.5f, 1}, 0.25f, std::atan2(std::sqrt(2.0f), -0.5f) / (Pi / 2)},
      {2, {1, 0.5f, 1}, Pi * 3 / 4, std::atan2(std::sqrt(2.0f), -0.5f) / (Pi / 2)},
      {3, {-1, 0.5f, 1}, 0.625f, 0.5f},
      {4, {-1, 0.5f, 1}, 0.25f, 0.625f},
      {5, {-1, 0.5f, 1}, 0.625f, 0.25f},
      {6, {-1, 0.5f, 1}, 0.25f, 0.625f},
      {7, {-1, 0.5f, 1}, 0.0f, 0.5f},
      // The +x extreme tiles to frac(4) = 0.
      {7, {2, 0.5f, 1}, 0.0f, 0.5f},
      // z exactly 0 counts as 0.0001: a point on the +y axis gets a tiny radius.
      {1, {0, 1, 0}, 0.5f, std::atan2(0.0001f, 1.0f) / Pi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode));
    TqorV3D mesh(nullptr);
    SetGeometry(mesh, {c.Point, {0, 0, 0}, {0, 0, 0}}, {{1, 2, 3}});
    mesh.ScaleX = 2;
    mesh.ScaleY = 2;
    mesh.ScaleZ = 4;
    mesh.TexCoordMode = c.Mode;
    // No expected value is negative, so an output that is left unwritten fails the comparison.
    float u = -1, v = -1;
    mesh.CalcTexCoords(1, 1, u, v);
    EXPECT_NEAR(u, c.U, 1e-5f);
    // The tolerance shrinks with the expected value. In the last row V is about 0.00003, and a
    // fixed 0.00001 would let an error of a third pass.
    EXPECT_NEAR(v, c.V, 1e-7f + 1e-5f * std::fabs(c.V));
  }
}

TEST(MeshTexCoords, ModeZeroTakesTheUnitNormal) {
  TqorV3D mesh(nullptr);
  SetGeometry(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  // The length is 5, so the unit normal is (0.6, -0.8, 0), and its x and y become u and v.
  mesh.Normals = {{3, -4, 0}, {}, {}};
  mesh.TexCoordMode = 0;
  float u, v;
  mesh.CalcTexCoords(1, 1, u, v);
  EXPECT_FLOAT_EQ(u, 0.6f);
  EXPECT_FLOAT_EQ(v, -0.8f);
}

TEST(MeshVertices, FormatTableDecidesTheLayout) {
  TqorV3D mesh(nullptr);
  ASSERT_TRUE(mesh.LoadFromData(Packed({3, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, 3, 2, 1}), false, 1, 1, 1));
  mesh.DiffuseColor = 0x80112233;
  const struct {
    uint8_t Format;
    // Zero stands for an unknown format, which expands to nothing. 0x83 gives the same 32 bytes as
    // 3, so the top bit plays no part in the layout, while 0x7F without it is still unknown.
    size_t BytesPerVertex;
  } cases[] = {{0, 16}, {1, 24}, {2, 20}, {3, 32}, {4, 36}, {0x83, 32}, {5, 0}, {0x7F, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.Format));
    EXPECT_EQ(mesh.ExpandVertices(c.Format).size(), c.BytesPerVertex * 3 * mesh.FaceCount);
  }
  // Format 4 is position, normal, colour, uv; the second face starts at vertex 3.
  const std::vector<std::byte> bytes = mesh.ExpandVertices(4);
  struct {
    D3DXVECTOR3 Position, Normal;
    D3DCOLOR Color;
    float U, V;
  } fourth;
  // The copy below is right only if the struct has no padding: 12 + 12 + 4 + 8 = 36 bytes.
  static_assert(sizeof fourth == 36);
  std::memcpy(&fourth, bytes.data() + 3 * 36, sizeof fourth);
  // Faces are expanded corner by corner, three vertices each, so the second face begins at byte
  // 108. It is 3, 2, 1, and its first corner is vertex 3, at index 2 here.
  ExpectNear(fourth.Position, mesh.Vertices[2]);
  ExpectNear(fourth.Normal, mesh.Normals[2]);
  EXPECT_EQ(fourth.Color, 0x80112233u);
  float u, v;
  mesh.CalcTexCoords(2, 1, u, v);
  EXPECT_EQ(fourth.U, u);
  EXPECT_EQ(fourth.V, v);
}

class MeshOnDevice : public RecordingGeometryTest {
 protected:
  // Two triangles, loaded the way the scenes load their meshes.
  void Load(TqorV3D& mesh) {
    ASSERT_TRUE(mesh.LoadFromData(Packed({4, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 2, 3, 4}), false, 1,
                                  1, 1));
  }
};

TEST_F(MeshOnDevice, FormatThreeUploadsNinetySixBytesPerFaceAndDrawsEachFace) {
  TqorV3D mesh(D3D.get());
  Load(mesh);
  mesh.BuildVertexBuffer(3);
  ASSERT_TRUE(mesh.VertexBuffer);
  // Three corners of 32 bytes make 96 per face. Vertices are repeated for each face, as there is
  // no index buffer.
  EXPECT_EQ(mesh.VertexBuffer->GetLength(), 96u * mesh.FaceCount);
  EXPECT_EQ(mesh.FVF, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  EXPECT_EQ(mesh.Stride, 32);
  Device->ClearLog();
  mesh.ApplyWorldMatrix();
  mesh.Render();
  ASSERT_EQ(Device->Draws().size(), 1u);
  const RecordedDraw& draw = Device->Draws()[0];
  EXPECT_EQ(draw.Type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draw.PrimitiveCount, 2u);
  EXPECT_EQ(draw.Vertices.size(), 192u);
  EXPECT_EQ(draw.State.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_CW});
  EXPECT_EQ(draw.State.RenderStates[D3DRS_ZWRITEENABLE], DWORD{TRUE});
  // An unknown format leaves the buffer, FVF and stride as they were.
  mesh.BuildVertexBuffer(5);
  EXPECT_EQ(mesh.Stride, 32);
  EXPECT_EQ(mesh.VertexFormat, 5);
}

TEST_F(MeshOnDevice, BufferThatCannotBeMadeOrFilledIsNeverDrawn) {
  TqorV3D refused(D3D.get()), unmade(D3D.get()), unlocked(D3D.get());
  EXPECT_FALSE(refused.LoadFromData(Packed({3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}), false, 1, 1, 1));
  refused.BuildVertexBuffer(3);
  Load(unmade);
  // Armed after the refused mesh has had its turn, so that the failure hits the buffer of this
  // mesh.
  Device->VertexBufferCreation().FailNext(1);
  unmade.BuildVertexBuffer(3);
  Load(unlocked);
  // Two faces in format 3 need 192 bytes. The 1024 here are enough, so the build keeps this buffer
  // instead of making one and runs into the failing lock. It then has to let the buffer go, or
  // Render would draw contents that were not written.
  unlocked.VertexBuffer = std::make_shared<UnlockableVertexBuffer>(1024);
  unlocked.BuildVertexBuffer(3);
  Device->ClearLog();
  for (TqorV3D* mesh : {&refused, &unmade, &unlocked}) {
    EXPECT_FALSE(mesh->VertexBuffer);
    mesh->Render();
    mesh->RenderEnvMapped(true, false);
  }
  EXPECT_TRUE(Device->Draws().empty());
}

TEST_F(MeshOnDevice, RebuildNeedingMoreRoomGetsANewBuffer) {
  TqorV3D mesh(D3D.get());
  Load(mesh);
  mesh.BuildVertexBuffer(1);
  // Holding the first buffer keeps its address in use, so a new buffer cannot turn up at the same
  // place and pass for the old one.
  const auto first = mesh.VertexBuffer;
  mesh.BuildVertexBuffer(1);
  EXPECT_EQ(mesh.VertexBuffer, first);  // same size: rewritten in place
  mesh.BuildVertexBuffer(4);
  ASSERT_TRUE(mesh.VertexBuffer);
  EXPECT_NE(mesh.VertexBuffer, first);
  EXPECT_EQ(mesh.VertexBuffer->GetLength(), 36u * 3 * mesh.FaceCount);
}

TEST_F(MeshOnDevice, EnvironmentDrawUsesTheFixedTextureMatrixAndPutsCoordinatesBack) {
  TqorV3D mesh(D3D.get());
  Load(mesh);
  mesh.BuildVertexBuffer(3);
  Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, mesh.SecondTexture);
  mesh.EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  Device->ClearLog();
  mesh.RenderEnvMapped(true, false);
  ASSERT_EQ(Device->Draws().size(), 1u);
  const D3D9StateBlock& state = Device->Draws()[0].State;
  EXPECT_EQ(state.Textures[0], mesh.SecondTexture);
  EXPECT_EQ(state.StageStates[0][D3DTSS_TEXCOORDINDEX], D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
  EXPECT_EQ(state.StageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS], DWORD{D3DTTFF_COUNT2});
  // A generated (s, t) lands at u = 0.5 s + 0.5, v = -0.5 t - 0.5.
  D3DXMATRIX texture;
  static_cast<D3DMATRIX&>(texture) = state.TextureTransforms[0];
  D3DXVECTOR3 st(0.5f, 1.0f, 0), uv;
  // This call treats the point as (x, y, z, 1), so the matrix's translation row is applied as
  // well.
  D3DXVec3TransformCoord(&uv, &st, &texture);
  EXPECT_FLOAT_EQ(uv.x, 0.75f);
  EXPECT_FLOAT_EQ(uv.y, -1.0f);
  // Unlike the coordinate index and the transform flags, which go back to 0 and off, this state
  // stays on after the draw.
  EXPECT_EQ(RenderState(D3DRS_NORMALIZENORMALS), DWORD{TRUE});
  EXPECT_EQ(StageState(D3DTSS_TEXCOORDINDEX), 0u);
  EXPECT_EQ(StageState(D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_DISABLE});
}

// The order matters. If the position were added after both yaws, (1, 0, 0) would go to (0, 0, -1),
// then (-1, 0, 0), and the two translations would put it at (0, 5, 0) instead of (-1, 5, -1).
TEST_F(MeshOnDevice, WorldMatrixRotatesThenPlacesThenTurnsAboutTheOrigin) {
  TqorV3D mesh(D3D.get());
  mesh.Position = {1, 0, 0};
  mesh.Rotation = {0, D3DX_PI / 2, 0};       // yaw: +x turns to -z
  mesh.ExtraRotation = {0, D3DX_PI / 2, 0};  // the placed point swings about the origin
  mesh.PostTranslation = {0, 5, 0};
  mesh.ApplyWorldMatrix();
  D3DXVECTOR3 p(1, 0, 0), out;
  D3DXVec3TransformCoord(&out, &p, &mesh.World);
  // (1,0,0) -> yaw -> (0,0,-1) -> +(1,0,0) -> (1,0,-1) -> yaw -> (-1,0,-1) -> +(0,5,0)
  ExpectNear(out, {-1, 5, -1});
  D3DMATRIX onDevice;
  Device->GetTransform(D3DTS_WORLD, &onDevice);
  EXPECT_EQ(std::memcmp(&onDevice, &mesh.World, sizeof onDevice), 0);
}

// Compared with the plain draw, which culls clockwise faces and writes depth, the glow shows both
// sides of a face and leaves the depth buffer alone, so it does not hide what is drawn behind it
// later.
TEST_F(MeshOnDevice, ColourBlendDrawsAsGlowWithoutDepthWrites) {
  TqorV3D mesh(D3D.get());
  Load(mesh);
  mesh.BuildVertexBuffer(3);
  mesh.ColorBlend = true;
  mesh.ColorBlendOp = D3DTOP_ADD;
  Device->ClearLog();
  mesh.Render();
  ASSERT_EQ(Device->Draws().size(), 1u);
  const auto& rs = Device->Draws()[0].State.RenderStates;
  EXPECT_EQ(rs[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
  EXPECT_EQ(rs[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCCOLOR});
  EXPECT_EQ(rs[D3DRS_DESTBLEND], DWORD{D3DBLEND_DESTCOLOR});
  EXPECT_EQ(rs[D3DRS_CULLMODE], DWORD{D3DCULL_NONE});
  EXPECT_EQ(rs[D3DRS_ZWRITEENABLE], DWORD{FALSE});
  EXPECT_EQ(Device->Draws()[0].State.StageStates[0][D3DTSS_COLOROP], DWORD{D3DTOP_ADD});
}

}  // namespace
