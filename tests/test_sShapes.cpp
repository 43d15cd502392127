// The part builder on the recording backend: every shape kind builds its
// own shape with its flags, a row's appearance and placement land on the
// object and nothing it leaves out does, and a set takes what AddPart makes.
#include <cstring>
#include <vector>

#include "qorEngine.h"
#include "sShapes.h"
#include "sTextures.h"
#include "spine_fixture.h"

namespace {

// Turns table rows into parts through MakePart and AddPart, then reads back the object's fields
// and the vertices in its buffer. Geometry is checked by running the kind's vertex function on the
// finished part and comparing the bytes with what was uploaded. The textures that rows name by key
// sit in shared slots, which the fixture fills once the engine exists and empties before the base
// class tears down.
class PartBuilderTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    MakeEngine();
    for (const char* key : {"Dioda", "MetalEnvMap"})
      Engine->D3D->Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, SharedTexture(key));
  }
  void TearDown() override {
    for (const char* key : {"Dioda", "MetalEnvMap"}) SharedTexture(key).reset();
    RecordingEngineTest::TearDown();
  }

  // Sets nothing but the shape, so the other fields of the row keep their defaults.
  std::unique_ptr<TzepObject> Build(const TPartShape& shape) { return MakePart(Engine->D3D.get(), {.Shape = shape}); }
};

// The vertices the part uploaded, as many as its buffer holds.
std::vector<ShapeVertex> Uploaded(const TzepObject& part) {
  // A part without a buffer gives an empty list, as does a failed lock; a caller that needs real
  // geometry must check for that itself.
  if (!part.VertexBuffer) return {};
  std::vector<ShapeVertex> vertices(part.VertexBuffer->GetLength() / sizeof(ShapeVertex));
  void* data = nullptr;
  // An empty buffer is never locked, so each lock that succeeds reaches the unlock below.
  if (vertices.empty() || FAILED(part.VertexBuffer->Lock(0, 0, &data, 0))) return {};
  // The copy has to be made before Unlock, after which the pointer from Lock is no longer valid.
  std::memcpy(vertices.data(), data, vertices.size() * sizeof(ShapeVertex));
  part.VertexBuffer->Unlock();
  return vertices;
}

// The sizes are compared first, so memcmp never reads past the shorter list. The match is bit for
// bit, with no tolerance, and two empty lists count as the same.
bool Same(const std::vector<ShapeVertex>& a, const std::vector<ShapeVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ShapeVertex)) == 0;
}

TEST_F(PartBuilderTest, EveryKindBuildsItsOwnShapeWithItsFlags) {
  struct Case {
    TPartShape Shape;
    uint8_t Kind;
    // A plain function pointer is enough because the lambdas capture nothing; the box needs them
    // to pass its extra flag.
    std::vector<ShapeVertex> (*Vertices)(const TzepObject&);
    const char* What;
  };
  // The closed and half rows share a vertex function with their plain forms, so whatever sets them
  // apart must come from the part itself. For the box, the row states the open flag by hand.
  const Case cases[] = {
      {Plane(1, 1, 2, 2), ShapeKind::Plane, PlaneVertices, "plane"},
      {Box(1, 2, 3), ShapeKind::Box, [](const TzepObject& s) { return BoxVertices(s, false); }, "box"},
      {OpenBox(1, 2, 3), ShapeKind::Box, [](const TzepObject& s) { return BoxVertices(s, true); }, "open box"},
      {Cylinder(8, 1, 1, 1, 1), ShapeKind::Cylinder, CylinderVertices, "cylinder"},
      {ClosedCylinder(8, 1, 1, 1, 1), ShapeKind::Cylinder, CylinderVertices, "closed cylinder"},
      {HalfOf(Cylinder(8, 1, 1, 1, 1)), ShapeKind::Cylinder, CylinderVertices, "half cylinder"},
      {Sphere(8, 8, 1, 1, 1), ShapeKind::Sphere, SphereVertices, "sphere"},
      {HalfOf(Sphere(8, 8, 1, 1, 1)), ShapeKind::Sphere, SphereVertices, "half sphere"},
      {Disc(8, 1, 1), ShapeKind::Disc, DiscVertices, "disc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const auto part = Build(c.Shape);
    EXPECT_EQ(part->Kind, c.Kind);
    EXPECT_EQ(part->Caps, c.Shape.Caps);
    EXPECT_EQ(part->Half, c.Shape.Half);
    const std::vector<ShapeVertex> uploaded = Uploaded(*part);
    // Needed before the comparison, since two empty lists would match.
    EXPECT_FALSE(uploaded.empty());
    // The expected vertices come from the part's own parameters, so this checks which builder ran
    // and with which flags, not the geometry in itself.
    EXPECT_TRUE(Same(uploaded, c.Vertices(*part))) << "the kind's own builder with the row's flags";
  }
  // Each flag changes the shape the builder makes.
  EXPECT_FALSE(Same(Uploaded(*Build(OpenBox(1, 2, 3))), Uploaded(*Build(Box(1, 2, 3))))) << "no top face";
  EXPECT_FALSE(Same(Uploaded(*Build(HalfOf(Sphere(8, 8, 1, 1, 1)))), Uploaded(*Build(Sphere(8, 8, 1, 1, 1))))) << "half";
  // A kind without a builder leaves the object empty.
  EXPECT_EQ(Build({.Kind = 3, .P1 = 1, .P2 = 1, .P3 = 1})->FaceCount, 0);
}

TEST_F(PartBuilderTest, ARowsAppearanceAndPlacementLandOnThePart) {
  // Position and local position get different numbers, so swapping the two would show.
  const auto part = MakePart(Engine->D3D.get(), {.Shape = Box(1, 2, 3),
                                                 .Anchor = 4,
                                                 .Cull = D3DCULL_NONE,
                                                 .EnvMap = "MetalEnvMap",
                                                 .EnvTexCoordIndex = D3DTSS_TCI_SPHEREMAP,
                                                 .Texture = "Dioda",
                                                 .AlphaBlend = true,
                                                 .Diffuse = TRgba{0.5f, 0.25f, 0, 0.3f},
                                                 .Ambient = TRgba{0.1f, 0.2f, 0.3f},
                                                 .PitchDegrees = 90,
                                                 .YawDegrees = 180,
                                                 .LocalPosition = {1, 2, 3},
                                                 .Position = {4, 5, 6}});
  EXPECT_EQ(part->Anchor, 4);
  EXPECT_EQ(part->CullMode, D3DCULL_NONE);
  // The row only names a texture; the part must get both the flag and the texture from that, here
  // and for the plain texture below.
  EXPECT_TRUE(part->EnvMapped);
  EXPECT_EQ(part->SecondTexture, SharedTexture("MetalEnvMap"));
  EXPECT_EQ(part->EnvTexCoordIndex, static_cast<DWORD>(D3DTSS_TCI_SPHEREMAP));
  EXPECT_TRUE(part->Textured);
  EXPECT_EQ(part->Texture, SharedTexture("Dioda"));
  EXPECT_TRUE(part->AlphaBlend);
  EXPECT_EQ(part->Material.Diffuse.g, 0.25f);
  EXPECT_EQ(part->Material.Diffuse.a, 0.3f);
  EXPECT_EQ(part->Material.Ambient.b, 0.3f);
  EXPECT_EQ(part->Material.Ambient.a, 1.0f) << "an alpha left out is opaque";
  // Rows hold degrees and parts hold radians: pitch 90 becomes about 1.571 on x, yaw 180 about
  // 3.142 on y.
  EXPECT_EQ(part->Rotation.x, D3DXToRadian(90));
  EXPECT_EQ(part->Rotation.y, D3DXToRadian(180));
  EXPECT_EQ(part->LocalPosition, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(part->Position, D3DXVECTOR3(4, 5, 6));
  // The anchor moved the box onto its origin: y from 0 to its height.
  const TzepObject centred(Engine->D3D.get());
  EXPECT_NE(BoxVertices(*part, false)[0].Position.y, BoxVertices(centred, false)[0].Position.y);
}

TEST_F(PartBuilderTest, WhatARowLeavesOutKeepsTheMeshDefaults) {
  // An untouched object supplies the expected values, so the test follows the defaults if they
  // change.
  const TzepObject defaults(Engine->D3D.get());
  const auto box = Build(Box(1, 1, 1));
  const auto plane = Build(Plane(1, 1, 1, 1));
  EXPECT_FALSE(box->EnvMapped);
  EXPECT_FALSE(box->SecondTexture);
  EXPECT_EQ(box->EnvTexCoordIndex, defaults.EnvTexCoordIndex);
  EXPECT_FALSE(box->Textured);
  EXPECT_FALSE(box->Texture);
  EXPECT_FALSE(box->AlphaBlend);
  EXPECT_EQ(box->Material.Diffuse.r, defaults.Material.Diffuse.r);
  EXPECT_EQ(box->Material.Ambient.r, defaults.Material.Ambient.r);
  EXPECT_EQ(box->Rotation, D3DXVECTOR3(0, 0, 0));
  // Each builder keeps its own cull mode when the row names none.
  EXPECT_EQ(box->CullMode, [&] {
    // Builds the same unit box directly on a fresh object to learn which cull mode the builder
    // leaves. The parameters are set before the build call, which works from them.
    TzepObject own(Engine->D3D.get());
    own.Param1 = own.Param2 = own.Param3 = 1;
    own.BuildBox(false, false);
    return own.CullMode;
  }());
  EXPECT_EQ(plane->CullMode, [&] {
    TzepObject own(Engine->D3D.get());
    own.Param1 = own.Param2 = own.Param3 = own.Param4 = 1;
    own.BuildPlane(false);
    return own.CullMode;
  }());
}

TEST_F(PartBuilderTest, ASetFreesWhatAddPartGaveIt) {
  auto set = std::make_unique<TzepObjectSet>();
  // The returned pointer is only for looking at the part: the set owns it, and the test must not
  // delete it.
  TzepObject* first = AddPart(*set, Engine->D3D.get(), {.Shape = Box(1, 1, 1)});
  TzepObject* second = AddPart(*set, Engine->D3D.get(), {.Shape = Plane(1, 1, 1, 1)});
  EXPECT_EQ(set->Objects, (std::vector<TzepObject*>{first, second}));
  // Clears the caller's pointer too; first and second must not be used from here on.
  FreeSet(set);
  EXPECT_FALSE(set);
  FreeSet(set);  // nothing left: no second free
}

}  // namespace
