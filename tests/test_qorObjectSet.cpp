// Tests of drawing TzepObjects (Render, RenderWithStates and its
// remember/restore protocol) and of TzepObjectSet on the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "qorObjectSet.h"

namespace {

// Draws generated boxes on the recording device and compares the states before, during and after
// each draw, then places, resizes and frees such objects in groups. RenderWithStates sets what the
// object's flags ask for, draws, and puts back most of what it changed; the tests spell out which
// states stay changed. A set passes its own rotation and position on to its members for the draw,
// without storing them there. It holds plain pointers, so members belong to the test unless
// FreeAll is called.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ObjectDrawing : public RecordingGeometryTest {
 protected:
  void SetUp() override {
    // Has to come first: the base class provides the Device used below.
    RecordingGeometryTest::SetUp();
    Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Picture);
    Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Environment);
  }

  // A unit box with a picture, drawn as the scenes draw.
  std::unique_ptr<TzepObject> MakeBox() {
    auto box = std::make_unique<TzepObject>(D3D.get());
    box->Param1 = box->Param2 = box->Param3 = 1;
    box->BuildBox(false, false);
    box->Texture = Picture;
    box->SecondTexture = Environment;
    box->Textured = true;
    return box;
  }

  // Returns the device's own log, not a copy, so the next call or ClearLog changes what an earlier
  // result refers to.
  const std::vector<RecordedDraw>& DrawsOf(TzepObject& object, bool wireframe = false) {
    Device->ClearLog();
    object.RenderWithStates(wireframe, false);
    return Device->Draws();
  }

  std::shared_ptr<IDirect3DTexture9> Picture, Environment;
};

TEST_F(ObjectDrawing, OpaqueObjectChangesOnlyShadeFillAndCull) {
  auto box = MakeBox();
  box->ShadeMode = D3DSHADE_FLAT;
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);  // whatever came before stays
  // A copy, because the device's state moves on with the draw. Blending was switched on just
  // before, so an opaque draw that set it to a default would fail the comparison.
  const D3D9StateBlock before = Device->State();
  ASSERT_EQ(DrawsOf(*box).size(), 1u);
  EXPECT_EQ(Device->Draws()[0].State.Textures[0], Picture);
  const D3D9StateBlock& after = Device->State();
  for (DWORD rs = 0; rs < D3DRS_COUNT; ++rs) {
    if (rs == D3DRS_SHADEMODE || rs == D3DRS_FILLMODE || rs == D3DRS_CULLMODE) continue;
    EXPECT_EQ(after.RenderStates[rs], before.RenderStates[rs]) << "render state " << rs;
  }
  EXPECT_EQ(after.StageStates, before.StageStates);
  EXPECT_EQ(after.RenderStates[D3DRS_SHADEMODE], DWORD{D3DSHADE_FLAT});
  EXPECT_EQ(after.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_CCW});
  box->Textured = false;
  DrawsOf(*box);
  EXPECT_FALSE(Device->Draws()[0].State.Textures[0]);
}

// A diffuse alpha below 1 is enough to turn blending on; no flag is needed. Alpha comes from the
// material alone, through SELECTARG1 on the diffuse colour, so the picture's alpha has no say.
// Transparent stays false because the decision holds for this draw and is not written into the
// object.
TEST_F(ObjectDrawing, TranslucentMaterialBlendsByMaterialAlphaAndRestores) {
  auto box = MakeBox();
  box->Material.Diffuse.a = 0.5f;
  const D3D9StateBlock before = Device->State();
  ASSERT_EQ(DrawsOf(*box).size(), 1u);
  const D3D9StateBlock& during = Device->Draws()[0].State;
  EXPECT_EQ(during.RenderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
  EXPECT_EQ(during.RenderStates[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCALPHA});
  EXPECT_EQ(during.RenderStates[D3DRS_DESTBLEND], DWORD{D3DBLEND_INVSRCALPHA});
  EXPECT_EQ(during.RenderStates[D3DRS_DIFFUSEMATERIALSOURCE], DWORD{D3DMCS_MATERIAL});
  EXPECT_EQ(during.StageStates[0][D3DTSS_ALPHAARG1], D3DTA_DIFFUSE);
  EXPECT_EQ(during.StageStates[0][D3DTSS_ALPHAOP], DWORD{D3DTOP_SELECTARG1});
  const D3D9StateBlock& after = Device->State();
  for (D3DRENDERSTATETYPE rs : {D3DRS_ALPHABLENDENABLE, D3DRS_DIFFUSEMATERIALSOURCE})
    EXPECT_EQ(after.RenderStates[rs], before.RenderStates[rs]) << rs;
  EXPECT_EQ(after.StageStates, before.StageStates);
  EXPECT_FALSE(box->Transparent);
}

TEST_F(ObjectDrawing, AlphaBlendTestsAlphaOnlyWhereTheDeviceCanCompare) {
  const struct {
    DWORD AlphaCmpCaps;
    DWORD TestDuringDraw;
  } devices[] = {{D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_LESS, TRUE}, {D3DPCMPCAPS_LESS | D3DPCMPCAPS_ALWAYS, FALSE}};
  // The alpha test needs the greater-or-equal comparison, which the second device lacks; there the
  // object is still blended, but untested. With a reference of 1 that comparison passes all alphas
  // except 0, so fully transparent texels are dropped.
  for (const auto& d : devices) {
    SCOPED_TRACE(d.AlphaCmpCaps);
    D3D->Caps.AlphaCmpCaps = d.AlphaCmpCaps;
    auto box = MakeBox();
    box->AlphaBlend = true;
    // Chosen to differ from what the draw sets, so that a state which is not put back can be told
    // from one that is.
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHAREF, 0);
    ASSERT_EQ(DrawsOf(*box).size(), 1u);
    const auto& during = Device->Draws()[0].State.RenderStates;
    EXPECT_EQ(during[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
    EXPECT_EQ(during[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCALPHA});
    EXPECT_EQ(during[D3DRS_ALPHATESTENABLE], d.TestDuringDraw);
    EXPECT_EQ(during[D3DRS_ALPHAREF], d.TestDuringDraw ? 1u : 0u);
    EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), DWORD{FALSE});
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  }
}

// Wireframe overrules both flags: the environment would add a second pass, and the glow would
// bring its own blending.
TEST_F(ObjectDrawing, WireframeOfAnEnvironmentMappedObjectIsOneUntexturedPass) {
  auto box = MakeBox();
  box->EnvMapped = true;
  box->ColorBlend = true;
  ASSERT_EQ(DrawsOf(*box, true).size(), 1u);
  const D3D9StateBlock& during = Device->Draws()[0].State;
  EXPECT_EQ(during.RenderStates[D3DRS_FILLMODE], DWORD{D3DFILL_WIREFRAME});
  EXPECT_FALSE(during.Textures[0]);
  EXPECT_EQ(during.RenderStates[D3DRS_ZWRITEENABLE], DWORD{TRUE});  // no glow in wireframe
}

TEST_F(ObjectDrawing, GlowLeavesDepthWritesOnAndPutsTheColourOpBack) {
  auto box = MakeBox();
  box->ColorBlend = true;
  box->ColorBlendOp = D3DTOP_ADD;
  Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  ASSERT_EQ(DrawsOf(*box).size(), 1u);
  const D3D9StateBlock& during = Device->Draws()[0].State;
  EXPECT_EQ(during.StageStates[0][D3DTSS_COLOROP], DWORD{D3DTOP_ADD});
  EXPECT_EQ(during.RenderStates[D3DRS_DESTBLEND], DWORD{D3DBLEND_DESTCOLOR});
  // The caller had depth writes off, yet they are on afterwards: this state is set, not
  // remembered. The colour operation and blending do return to the caller's values.
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD{TRUE});
  EXPECT_EQ(StageState(D3DTSS_COLOROP), DWORD{D3DTOP_SELECTARG1});
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
}

TEST_F(ObjectDrawing, EnvironmentPassLaysTheSecondTextureOverTheFirst) {
  for (const bool withStates : {true, false}) {
    SCOPED_TRACE(withStates ? "RenderWithStates" : "Render");
    auto box = MakeBox();
    box->EnvMapped = true;
    box->EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    Device->ClearLog();
    if (withStates)
      box->RenderWithStates(false, false);
    else
      box->Render();
    ASSERT_EQ(Device->Draws().size(), 2u);
    const D3D9StateBlock& first = Device->Draws()[0].State;
    const D3D9StateBlock& second = Device->Draws()[1].State;
    EXPECT_EQ(first.Textures[0], Picture);
    EXPECT_EQ(first.StageStates[0][D3DTSS_TEXCOORDINDEX], 0u);
    EXPECT_EQ(second.Textures[0], Environment);
    EXPECT_EQ(second.StageStates[0][D3DTSS_TEXCOORDINDEX], D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(second.RenderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
    EXPECT_EQ(second.RenderStates[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCCOLOR});
    // The environment's own colour is its weight: result = s * s + d * (1 - s). Black leaves the
    // picture untouched, white covers it, and s = 0.5 over d = 1 gives 0.75.
    EXPECT_EQ(second.RenderStates[D3DRS_DESTBLEND], DWORD{D3DBLEND_INVSRCCOLOR});
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
    // Without a picture of its own the object is drawn by the environment alone.
    box->Textured = false;
    Device->ClearLog();
    box->Render();
    ASSERT_EQ(Device->Draws().size(), 1u);
    EXPECT_EQ(Device->Draws()[0].State.Textures[0], Environment);
  }
}

TEST_F(ObjectDrawing, SkipStatesDrawsWithTheCallersStates) {
  auto box = MakeBox();
  box->AlphaBlend = true;
  box->FillMode = D3DFILL_POINT;
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  Device->ClearLog();
  // With the second argument true the object's AlphaBlend and FillMode are passed over, so the
  // fill stays solid and the source blend stays at ONE.
  box->RenderWithStates(false, true);
  ASSERT_EQ(Device->Draws().size(), 1u);
  EXPECT_EQ(Device->Draws()[0].State.RenderStates[D3DRS_SRCBLEND], DWORD{D3DBLEND_ONE});
  EXPECT_EQ(Device->Draws()[0].State.RenderStates[D3DRS_FILLMODE], DWORD{D3DFILL_SOLID});
}

// A member whose destruction the test can see.
class CountedObject : public TzepObject {
 public:
  // Keeps a reference to the caller's counter, so the counter has to outlive the object.
  CountedObject(TqorD3D* d3d, int& destroyed) : TzepObject(d3d), Destroyed(destroyed) {}
  ~CountedObject() override { ++Destroyed; }
  int& Destroyed;
};

class ObjectSets : public ObjectDrawing {
 protected:
  // The world matrix of each draw, in draw order.
  std::vector<D3DXMATRIX> DrawnWorlds() const {
    std::vector<D3DXMATRIX> worlds;
    for (const RecordedDraw& draw : Device->Draws()) {
      D3DXMATRIX world;
      // The log holds the plain Direct3D matrix. Assigning through the base type fills the D3DX
      // matrix, which the transform helper needs.
      static_cast<D3DMATRIX&>(world) = draw.State.World;
      worlds.push_back(world);
    }
    return worlds;
  }

  // Applied to the origin, this gives the place where a member was drawn.
  static D3DXVECTOR3 Transformed(const D3DXMATRIX& m, D3DXVECTOR3 p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
  }
};

TEST_F(ObjectSets, RenderAllDrawsMembersInOrderAtTheirPlaces) {
  auto first = MakeBox(), second = MakeBox();
  first->LocalPosition = {1, 0, 0};
  second->LocalPosition = {0, 2, 0};
  second->ExtraRotation = {0, 0, D3DX_PI / 2};  // roll: +x turns to +y
  TzepObjectSet set;
  set.Add(first.get());
  set.Add(second.get());
  Device->ClearLog();
  set.RenderAll(false, false);
  std::vector<D3DXMATRIX> worlds = DrawnWorlds();
  ASSERT_EQ(worlds.size(), 2u);
  ExpectNear(Transformed(worlds[0], {0, 0, 0}), {1, 0, 0});
  ExpectNear(Transformed(worlds[1], {0, 0, 0}), {-2, 0, 0});  // (0, 2, 0) rolled about the origin

  // The group turns about its own origin, then moves to its position.
  set.Rotation = {0, D3DX_PI / 2, 0};  // yaw: +x turns to -z
  set.Position = {0, 0, 10};
  Device->ClearLog();
  set.RenderAll(false, true);
  worlds = DrawnWorlds();
  ASSERT_EQ(worlds.size(), 2u);
  // The yaw takes (1, 0, 0) to (0, 0, -1) and (-2, 0, 0) to (0, 0, 2), and the group's 10 along z
  // is added after that. Skipping the states, as here, does not skip the placement.
  ExpectNear(Transformed(worlds[0], {0, 0, 0}), {0, 0, 9});
  ExpectNear(Transformed(worlds[1], {0, 0, 0}), {0, 0, 12});
  // The group's turn must not stay in the member, or it would add up from one frame to the next.
  EXPECT_EQ(second->ExtraRotation, D3DXVECTOR3(0, 0, D3DX_PI / 2));
  EXPECT_EQ(first->Position, first->LocalPosition);
}

TEST_F(ObjectSets, ResizeAllMovesPositionsWithTheShapesAndBack) {
  auto member = MakeBox();
  member->LocalPosition = {0, 1.3f, 0};
  TzepObjectSet set;
  set.Add(member.get());
  for (int frame = 0; frame < 3; ++frame) {
    // Sizes are absolute and positions follow the ratio of new to old. The first pass gives 1.3 *
    // 0.15 = 0.195; later passes have a ratio of 1, where multiplying by 0.15 again would shrink
    // the layout each frame.
    set.ResizeAll(0.15f, 0.15f, 0.15f);
    EXPECT_NEAR(member->LocalPosition.y, 0.195f, 1e-6f);
  }
  const std::vector<ShapeVertex> small = ReadBuffer<ShapeVertex>(*member->VertexBuffer);
  EXPECT_NEAR(small[0].Position.x, -0.075f, 1e-6f);
  set.ResizeAll(1, 1, 1);
  EXPECT_NEAR(member->LocalPosition.y, 1.3f, 1e-6f);
  EXPECT_EQ(member->Size, D3DXVECTOR3(1, 1, 1));
  // A refused size moves nothing, so the layout still matches the shapes.
  set.ResizeAll(0, 2, 2);
  // One zero is enough to refuse the whole call, so y stays at 1.3 although its own factor of 2
  // was valid. A zero size could not be undone by a ratio.
  EXPECT_NEAR(member->LocalPosition.y, 1.3f, 1e-6f);
}

TEST_F(ObjectSets, FreeAllDestroysMembersAndTheSetAloneDoesNot) {
  int destroyed = 0;
  auto kept = std::make_unique<CountedObject>(D3D.get(), destroyed);
  {
    TzepObjectSet set;
    // The set goes out of scope here while the object lives on, owned by the unique_ptr.
    set.Add(kept.get());
  }
  EXPECT_EQ(destroyed, 0);
  TzepObjectSet set;
  // Members handed to FreeAll must come from new and have no other owner, since it deletes them.
  // It also empties the list, so no pointer to a deleted object remains.
  set.Add(new CountedObject(D3D.get(), destroyed));
  set.Add(new CountedObject(D3D.get(), destroyed));
  set.FreeAll();
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(set.Objects.empty());
  set.RenderAll(false, false);  // nothing left to reach
}

}  // namespace
