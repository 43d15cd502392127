// Pixel tests of the GL backend's vertex pipeline: lighting, fog, texture
// coordinate generation and point sprites, each compared with Direct3D 9's
// formula computed here.
#include <cmath>

#include "gl_device_fixture.h"

namespace {

using GlVertexPipeline = GlDeviceTest;

// Alpha is carried along by these helpers, but the lighting tests hand just red, green and blue to
// ColourNear.
D3DXCOLOR Add(D3DXCOLOR a, D3DXCOLOR b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
D3DXCOLOR Mul(D3DXCOLOR a, D3DXCOLOR b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
D3DXCOLOR Scale(D3DXCOLOR a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// One light, material and render state setup. normalLength is the length of the quad's normal as
// sent, and normalize decides whether D3DRS_NORMALIZENORMALS brings it back to 1 before lighting.
struct DirectionalCase {
  const char* name;
  D3DXVECTOR3 direction;
  D3DXCOLOR lightDiffuse, lightAmbient;
  D3DXCOLOR materialDiffuse, materialAmbient, materialEmissive;
  D3DCOLOR globalAmbient;
  DWORD diffuseSource;
  D3DCOLOR vertexColour;
  float normalLength;
  BOOL normalize;
};

// colour = emissive + ambient x (global + light ambient) + diffuse x light x max(0, N.L), clamped.
D3DXCOLOR ExpectedDirectional(const DirectionalCase& c) {
  // A Direct3D light direction points the way the light travels, so it is negated to get the L of
  // N.L.
  D3DXVECTOR3 towardsLight(-c.direction.x, -c.direction.y, -c.direction.z);
  D3DXVec3Normalize(&towardsLight, &towardsLight);
  // The quad's normal is (0, 0, -normalLength), so N.L comes down to -L.z times that length. The
  // short normal of 0.5 under a head-on light gives 0.5 as sent and 1 once normalised; a light
  // from behind gives a negative value, raised to 0.
  const float nDotL = std::max(0.0f, -towardsLight.z * (c.normalize ? 1.0f : c.normalLength));
  const D3DXCOLOR diffuse = c.diffuseSource == D3DMCS_COLOR1 ? D3DXCOLOR(c.vertexColour) : c.materialDiffuse;
  const D3DXCOLOR ambient = Add(D3DXCOLOR(c.globalAmbient), c.lightAmbient);
  // The sum is not clamped here: the last case reaches 0.6 + 0.6 = 1.2 in red. For the 45 degree
  // case red is 0.1 + 0.5 x (0.251 + 0.1) + 0.8 x 0.707, about 0.84.
  return Add(Add(c.materialEmissive, Mul(c.materialAmbient, ambient)), Scale(Mul(diffuse, c.lightDiffuse), nDotL));
}

TEST_F(GlVertexPipeline, DirectionalLightMaterialAndGlobalAmbientGiveTheD3DColour) {
  const float diagonal = std::sqrt(0.5f);
  const DirectionalCase cases[] = {
      {"head-on white light", {0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.5f, 0.25f, 0.75f, 1}, {}, {}, 0,
       D3DMCS_MATERIAL, 0, 1, FALSE},
      {"45 degrees with ambient and emissive", {diagonal, 0, diagonal}, {0.8f, 0.6f, 0.4f, 1},
       {0.1f, 0.2f, 0.3f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0, 0, 0}, 0x00404040, D3DMCS_MATERIAL, 0, 1,
       FALSE},
      {"light from behind leaves ambient only", {0, 0, -1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1},
       {0.5f, 1, 0.5f, 1}, {}, 0x00202020, D3DMCS_MATERIAL, 0, 1, FALSE},
      {"vertex colour as diffuse source", {0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {}, {1, 1, 1, 1}, {}, {}, 0,
       D3DMCS_COLOR1, 0xFF40FF80, 1, FALSE},
      {"short normal not normalised", {0, 0, 1}, {1, 1, 1, 1}, {}, {0.8f, 0.8f, 0.8f, 1}, {}, {}, 0, D3DMCS_MATERIAL,
       0, 0.5f, FALSE},
      {"short normal normalised", {0, 0, 1}, {1, 1, 1, 1}, {}, {0.8f, 0.8f, 0.8f, 1}, {}, {}, 0, D3DMCS_MATERIAL, 0,
       0.5f, TRUE},
      {"clamped after summing", {0, 0, 1}, {1, 1, 1, 1}, {}, {0.6f, 0.6f, 0.2f, 1}, {}, {0.6f, 0.1f, 0.1f, 0}, 0,
       D3DMCS_MATERIAL, 0, 1, FALSE},
  };
  // The cases share one device, so every light, material and render state that differs between
  // them is set again on each pass.
  for (const DirectionalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    UseCamera();
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = c.direction;
    light.Diffuse = c.lightDiffuse.ToColorValue();
    light.Ambient = c.lightAmbient.ToColorValue();
    // Direct3D uses neither range nor attenuation for a directional light, so the attenuation
    // factors can stay at zero here; the point light test has to fill them in.
    light.Range = 100;
    ASSERT_EQ(Device().SetLight(0, &light), D3D_OK);
    ASSERT_EQ(Device().LightEnable(0, TRUE), D3D_OK);
    D3DMATERIAL9 material{};
    material.Diffuse = c.materialDiffuse.ToColorValue();
    material.Ambient = c.materialAmbient.ToColorValue();
    material.Emissive = c.materialEmissive.ToColorValue();
    ASSERT_EQ(Device().SetMaterial(&material), D3D_OK);
    SetRenderState(D3DRS_AMBIENT, c.globalAmbient);
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource);
    SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize);
    // The vertex colour is sent in every case, so the cases with a material source also show that
    // it is ignored.
    DrawFacingQuad(3, 2, {0, 0, -c.normalLength}, c.vertexColour);
    const D3DXCOLOR expected = ExpectedDirectional(c);
    EXPECT_TRUE(ColourNear(Pixel(32, 32), expected.r, expected.g, expected.b));
  }
}

// The three attenuations are the constant, linear and quadratic terms of the divisor a0 + a1 x d +
// a2 x d x d. Beyond range the light adds nothing, its ambient part included.
struct PointLightCase {
  const char* name;
  float attenuation0, attenuation1, attenuation2;
  float range;
};

TEST_F(GlVertexPipeline, PointLightAttenuatesWithDistanceAndStopsAtItsRange) {
  // A light at the eye and a quad whose corners are all sqrt(6) away, so
  // every vertex gets the same light and the quad one flat colour.
  const float distance = std::sqrt(6.0f), nDotL = 2.0f / distance;
  // The corners lie at (±1, ±1, 2) and their normals point straight back along z, so N.L is the
  // depth over the distance: 2 / 2.449 = 0.816.
  const D3DXCOLOR lightDiffuse(1, 1, 1, 1), lightAmbient(0.2f, 0.2f, 0.2f, 1), materialDiffuse(0.6f, 0.4f, 0.2f, 1);
  // At distance 2.449 the linear case gives 1 / 2.449 = 0.408, the quadratic 1 / 6 = 0.167 and the
  // mixed 1 / (0.5 + 0.612 + 0.6) = 0.584. The last range, 2.4, falls just short of the corners,
  // though the quad's centre is only 2 away: the light is worked out at the vertices.
  const PointLightCase cases[] = {
      {"constant", 1, 0, 0, 10},
      {"linear", 0, 1, 0, 10},
      {"quadratic", 0, 0, 1, 10},
      {"mixed", 0.5f, 0.25f, 0.1f, 10},
      {"out of range", 1, 0, 0, 2.4f},
  };
  for (const PointLightCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    UseCamera();
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = lightDiffuse.ToColorValue();
    light.Ambient = lightAmbient.ToColorValue();
    light.Range = c.range;
    light.Attenuation0 = c.attenuation0;
    light.Attenuation1 = c.attenuation1;
    light.Attenuation2 = c.attenuation2;
    // Slot 3 is used with no light set in the slots before it, so the backend has to find enabled
    // lights by slot and not assume they start at 0.
    ASSERT_EQ(Device().SetLight(3, &light), D3D_OK);
    ASSERT_EQ(Device().LightEnable(3, TRUE), D3D_OK);
    D3DMATERIAL9 material{};
    material.Diffuse = materialDiffuse.ToColorValue();
    // A white ambient material passes the light's ambient through unchanged, which is why the
    // expected colour has no material factor on that term.
    material.Ambient = {1, 1, 1, 1};
    ASSERT_EQ(Device().SetMaterial(&material), D3D_OK);
    // Direct3D's default source is the vertex colour, which would take the place of the material's
    // diffuse wherever the vertices carry one.
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    DrawFacingQuad(1, 2);
    const float attenuation =
        distance > c.range
            ? 0.0f
            : 1.0f / (c.attenuation0 + c.attenuation1 * distance + c.attenuation2 * distance * distance);
    // Attenuation scales the light's ambient as well as its diffuse part. Nothing is added for
    // D3DRS_AMBIENT, which this test leaves alone.
    const D3DXCOLOR expected =
        Add(Scale(lightAmbient, attenuation), Scale(Mul(materialDiffuse, lightDiffuse), nDotL * attenuation));
    EXPECT_TRUE(ColourNear(Pixel(32, 32), expected.r, expected.g, expected.b));
  }
}

TEST_F(GlVertexPipeline, LightingOffUsesTheVertexColourOrWhite) {
  UseCamera();
  SetRenderState(D3DRS_LIGHTING, FALSE);
  DrawFacingQuad(1, 2, {0, 0, -1}, 0xFF336699);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF336699));
  // This vertex format has no diffuse colour, so the 0 passed must not show and white stands in.
  // The quad lies at the first one's depth with no clear between, so the depth test has to let
  // equal depth pass.
  DrawFacingQuad(1, 2, {0, 0, -1}, 0, D3DFVF_XYZ | D3DFVF_NORMAL);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFFFFFFFF));
}

// rangeFog measures fog by distance to the eye instead of depth; tableFog moves the linear mode
// from the vertex fog state to the table fog state.
struct FogCase {
  const char* name;
  float depth;
  float start, end;
  BOOL rangeFog;
  bool tableFog;
};

TEST_F(GlVertexPipeline, LinearFogByDepthOrByDistanceToTheEye) {
  constexpr D3DCOLOR FogColour = 0xFF0000FF;
  // Depth 5 gives (10 - 5) / 8 = 0.625, while by range the corners are sqrt(27) = 5.196 away and
  // give 0.6. At depth 9.9 the range is sqrt(100.01), just past the end, so the quad is all fog
  // where depth alone would leave a little of its own colour.
  const FogCase cases[] = {
      {"depth halfway", 5, 2, 10, FALSE, false},
      {"range halfway", 5, 2, 10, TRUE, false},
      {"before the start", 1, 2, 10, TRUE, false},
      {"beyond the end", 12, 2, 10, FALSE, false},
      {"range pushes past the end", 9.9f, 2, 10, TRUE, false},
      {"table fog by depth", 5, 2, 10, FALSE, true},
  };
  for (const FogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    UseCamera();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_FOGENABLE, TRUE);
    SetRenderState(D3DRS_FOGCOLOR, FogColour);
    // Exactly one of the two modes is linear in each case, so a result cannot come from the other
    // kind of fog.
    SetRenderState(D3DRS_FOGVERTEXMODE, c.tableFog ? D3DFOG_NONE : D3DFOG_LINEAR);
    SetRenderState(D3DRS_FOGTABLEMODE, c.tableFog ? D3DFOG_LINEAR : D3DFOG_NONE);
    SetRenderState(D3DRS_RANGEFOGENABLE, c.rangeFog);
    SetRenderStateFloat(D3DRS_FOGSTART, c.start);
    SetRenderStateFloat(D3DRS_FOGEND, c.end);
    // Corners 1 off the axis: all four are equally far from the eye.
    DrawFacingQuad(1, c.depth);
    const float distance = c.rangeFog ? std::sqrt(2.0f + c.depth * c.depth) : c.depth;
    // f is the share of the quad's own colour that is left: 1 up to the start, 0 from the end on.
    // White mixed with blue fog keeps blue at 1 and leaves f in red and green, hence the (f, f, 1)
    // compared below.
    const float f = std::clamp((c.end - distance) / (c.end - c.start), 0.0f, 1.0f);
    EXPECT_TRUE(ColourNear(Pixel(32, 32), f, f, 1.0f));
  }
}

TEST_F(GlVertexPipeline, ReflectionVectorThroughTheTextureMatrixShowsTheMapUpright) {
  // The meshes' environment-mapping matrix: u = 0.5 Rx + 0.5, v = -0.5 Ry - 0.5.
  const D3DXMATRIX envMatrix(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0.5f, -0.5f, 0, 1);
  UseCamera();
  SetRenderState(D3DRS_LIGHTING, FALSE);
  auto texture = MakeTexture(16, 16, [](UINT x, UINT y) { return QuadrantTexel(x, y, 16); });
  ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
  ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR), D3D_OK);
  // COUNT2 takes two coordinates from the transformed vector. v runs from -1 to 0 and relies on
  // wrapped addressing: Ry = 0.5 gives v = -0.75, which wraps to 0.25, in the upper half of the
  // map.
  ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2), D3D_OK);
  ASSERT_EQ(Device().SetTransform(D3DTS_TEXTURE0, &envMatrix), D3D_OK);
  DrawFacingQuad(2, 2);
  // R = (Ix, Iy, -Iz) on a facing quad: the upper left of the screen
  // reflects up and left and reads the map's upper left.
  const auto pixels = ReadBack();
  EXPECT_TRUE(ColourNear(pixels[16 * TargetSize + 16], QuadrantRed));
  EXPECT_TRUE(ColourNear(pixels[16 * TargetSize + 48], QuadrantGreen));
  EXPECT_TRUE(ColourNear(pixels[48 * TargetSize + 16], QuadrantBlue));
  EXPECT_TRUE(ColourNear(pixels[48 * TargetSize + 48], QuadrantWhite));
}

struct SphereMapCase {
  const char* name;
  D3DXVECTOR3 normal;
  BOOL localViewer;
  float u, v;  // expected at the centre of the screen
};

TEST_F(GlVertexPipeline, SphereMapSendsAFacingNormalToTheCentre) {
  // Each texel of an 8 x 8 map encodes its own column (red) and row (green).
  constexpr UINT Size = 8;
  const float half = std::sqrt(0.5f);
  // With m = 2 sqrt(Rx² + Ry² + (Rz - 1)²), u is Rx / m + 0.5 and v is Ry / m + 0.5, with no flip
  // of v. Here that is 0.354 + 0.5 = 0.854; a facing normal has R = (0, 0, -1), m = 4 and lands on
  // 0.5.
  const float tilted = 1.0f / (2.0f * std::sqrt(2.0f)) + 0.5f;  // R = (1, 0, 0) or (0, 1, 0): m = 2 sqrt(2)
  // 30 degrees: R = (sin 60, 0, -0.5), m = 2 sqrt(3), u = 0.75; a sphere
  // centred on the wrong side of the eye would give 0.93.
  const D3DXVECTOR3 thirtyDegrees(0.5f, 0, -std::sqrt(0.75f));
  const SphereMapCase cases[] = {
      {"facing normal, far viewer", {0, 0, -1}, FALSE, 0.5f, 0.5f},
      {"facing normal, local viewer", {0, 0, -1}, TRUE, 0.5f, 0.5f},
      {"normal tilted right", {half, 0, -half}, FALSE, tilted, 0.5f},
      {"normal tilted up", {0, half, -half}, FALSE, 0.5f, tilted},
      {"normal tilted 30 degrees right", thirtyDegrees, FALSE, 0.75f, 0.5f},
  };
  // Steps of 32 keep the highest column, 7 x 32 = 224, within a byte, and dividing a channel by 32
  // gives the column or row back.
  auto texture = MakeTexture(Size, Size, [](UINT x, UINT y) { return D3DCOLOR_ARGB(255, x * 32, y * 32, 0); });
  for (const SphereMapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    UseCamera();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_LOCALVIEWER, c.localViewer);
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP), D3D_OK);
    DrawFacingQuad(1, 2, c.normal);
    const D3DCOLOR pixel = Pixel(32, 32);
    // Within one texel of the expected coordinate (the centre is a texel edge).
    EXPECT_NEAR(Channel(pixel, 16) / 32, c.u * Size - 0.5f, 1.0f) << Hex(pixel);
    // Texel n has its centre at (n + 0.5) / Size, hence the -0.5. In u, 0.75 becomes 5.5, while
    // the wrong 0.93 lies in column 7, 1.5 away and outside the tolerance.
    EXPECT_NEAR(Channel(pixel, 8) / 32, c.v * Size - 0.5f, 1.0f) << Hex(pixel);
  }
}

// Pixels along row `y` that are not the background.
UINT RunWidth(const std::vector<D3DCOLOR>& pixels, UINT y, D3DCOLOR background) {
  // This counts differing pixels without checking that they touch, so it is a width only when a
  // single shape crosses the row.
  UINT width = 0;
  for (UINT x = 0; x < TargetSize; ++x) width += pixels[y * TargetSize + x] != background;
  return width;
}

// pointSize is in world units when scale is on and in pixels when it is off; maximum is in pixels
// either way.
struct PointSizeCase {
  const char* name;
  BOOL scale;
  float pointSize, maximum, depth;
  float expectedPixels;
};

TEST_F(GlVertexPipeline, PointSpriteSizeFallsOffWithDistance) {
  // Scale factors A = 0, B = 0, C = 1: size = viewport height x S / d.
  const PointSizeCase cases[] = {
      {"scaled at distance 2", TRUE, 0.5f, 64, 2, TargetSize * 0.5f / 2},
      {"scaled at distance 4", TRUE, 0.5f, 64, 4, TargetSize * 0.5f / 4},
      {"scaled and clamped to the maximum", TRUE, 0.5f, 4, 2, 4},
      {"unscaled size in pixels", FALSE, 6, 64, 3, 6},
  };
  for (const PointSizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    UseCamera();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    SetRenderState(D3DRS_POINTSCALEENABLE, c.scale);
    SetRenderStateFloat(D3DRS_POINTSIZE, c.pointSize);
    SetRenderStateFloat(D3DRS_POINTSIZE_MIN, 0);
    SetRenderStateFloat(D3DRS_POINTSIZE_MAX, c.maximum);
    SetRenderStateFloat(D3DRS_POINTSCALE_A, 0);
    SetRenderStateFloat(D3DRS_POINTSCALE_B, 0);
    SetRenderStateFloat(D3DRS_POINTSCALE_C, 1);
    // The point is on the view axis, so its depth is also its distance d, and row 32 cuts through
    // the sprite's middle.
    const MeshVertex point{0, 0, c.depth, 0, 0, -1, 0xFFFFFFFF};
    ASSERT_EQ(Device().SetFVF(MeshFvf), D3D_OK);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    EXPECT_NEAR(RunWidth(ReadBack(), 32, Background), c.expectedPixels, 1.0f);
  }
}

// A near sprite grows to the device's largest point whatever point sizes the
// GL driver itself allows (llvmpipe stops at 255), and that limit is where
// D3DRS_POINTSIZE_MAX stands after every Reset.
TEST_F(GlVertexPipeline, NearSpritesGrowToTheDevicesLargestPoint) {
  constexpr UINT Side = 512;
  // A value other than the device's limit is put in first, so the check after Reset fails if Reset
  // leaves the state alone.
  SetRenderStateFloat(D3DRS_POINTSIZE_MAX, 64);
  // The test starts inside an open scene, which has to end before Reset. Each case below opens and
  // ends its own, and the last line opens one again.
  ASSERT_EQ(Device().EndScene(), D3D_OK);
  D3DPRESENT_PARAMETERS params = Parameters();
  params.BackBufferWidth = params.BackBufferHeight = Side;
  ASSERT_EQ(Device().Reset(&params), D3D_OK);
  DWORD maximum = 0;
  ASSERT_EQ(Device().GetRenderState(D3DRS_POINTSIZE_MAX, &maximum), D3D_OK);
  EXPECT_EQ(BitsFloat(maximum), DeviceMaxPointSize);

  struct Case {
    float askedPixels;
    UINT drawnPixels;
  };
  // A size of 200 is set as 200 x 2 / 512 = 0.78125, which the formula turns back into 200.
  // D3DRS_POINTSIZE_MAX is not set in the loop: the value Reset left is what cuts 400 down.
  for (const Case c : {Case{200, 200}, Case{400, UINT(DeviceMaxPointSize)}}) {
    SCOPED_TRACE(c.askedPixels);
    ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Background, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device().BeginScene(), D3D_OK);
    UseCamera();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    // Size = viewport height x S / d at A = 0, B = 0, C = 1, here d = 2.
    SetRenderStateFloat(D3DRS_POINTSIZE, c.askedPixels * 2 / Side);
    SetRenderStateFloat(D3DRS_POINTSIZE_MIN, 0);
    SetRenderStateFloat(D3DRS_POINTSCALE_A, 0);
    SetRenderStateFloat(D3DRS_POINTSCALE_B, 0);
    SetRenderStateFloat(D3DRS_POINTSCALE_C, 1);
    const MeshVertex point{0, 0, 2, 0, 0, -1, 0xFFFFFFFF};
    ASSERT_EQ(Device().SetFVF(MeshFvf), D3D_OK);
    ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    ASSERT_EQ(Device().EndScene(), D3D_OK);
    std::vector<D3DCOLOR> pixels;
    UINT width = 0, height = 0;
    // The back buffer is now Side pixels square instead of TargetSize, so it is read with its
    // size, and the indexing below depends on the width checked next.
    ASSERT_EQ(Tools().ReadBackBuffer(pixels, &width, &height), D3D_OK);
    ASSERT_EQ(width, Side);
    UINT across = 0, down = 0;
    // One pass counts along the middle row and down the middle column, so a sprite cut short in
    // one direction alone is noticed.
    for (UINT i = 0; i < Side; ++i) {
      across += pixels[Side / 2 * Side + i] != Background;
      down += pixels[i * Side + Side / 2] != Background;
    }
    // The square's edges fall between pixel centres: the count is exact.
    EXPECT_EQ(across, c.drawnPixels);
    EXPECT_EQ(down, c.drawnPixels);
  }
  ASSERT_EQ(Device().BeginScene(), D3D_OK);
}

TEST_F(GlVertexPipeline, PointSpriteTextureStartsAtItsTopLeft) {
  DrawQuadrantPointSprite();
  ExpectUprightQuadrants(ReadBack());
}

}  // namespace
