// test_gl_changed_area.cpp: where a texture's visible texels lie, how far a
// sample reaches from them, which states let transparent texels change
// nothing, and the screen rectangle left for a draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "d3d9_formats.h"
#include "gl_changed_area.h"

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();

// An 8 x 8 A8R8G8B8 level, transparent but for the texels listed.
std::vector<BYTE> Level8x8(std::initializer_list<std::pair<int, int>> shown, BYTE alpha = 0x01) {
  std::vector<BYTE> texels(8 * 8 * 4, 0x7F);
  for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 0;
  for (auto [x, y] : shown) texels[static_cast<size_t>(y * 8 + x) * 4 + 3] = alpha;
  return texels;
}
}  // namespace

TEST(ChangedArea, NonTransparentTexelsAreBoxedTightly) {
  EXPECT_TRUE(NonTransparentTexels(D3DFMT_A8R8G8B8, Level8x8({}), 8, 8).Empty());
  EXPECT_EQ(NonTransparentTexels(D3DFMT_A8R8G8B8, Level8x8({{3, 5}}), 8, 8), (TexelBox{3, 5, 4, 6}));
  EXPECT_EQ(NonTransparentTexels(D3DFMT_A8R8G8B8, Level8x8({{1, 6}, {6, 2}}), 8, 8), (TexelBox{1, 2, 7, 7}));
  // Without an alpha channel every texel shows.
  EXPECT_EQ(NonTransparentTexels(D3DFMT_X8R8G8B8, Level8x8({}), 8, 8), (TexelBox{0, 0, 8, 8}));
  // The 16-bit formats keep alpha in the high bits of the word.
  const std::vector<BYTE> words = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00};  // 4 x 1
  EXPECT_EQ(NonTransparentTexels(D3DFMT_A1R5G5B5, words, 4, 1), (TexelBox{2, 0, 3, 1}));
  EXPECT_EQ(NonTransparentTexels(D3DFMT_A4R4G4B4, words, 4, 1), (TexelBox{1, 0, 3, 1}));
}

// Opaque means every alpha bit set, in the same words the box reads.
TEST(ChangedArea, OpaqueLevelsHaveEveryAlphaBitSet) {
  struct Case {
    D3DFORMAT format;
    std::vector<BYTE> texels;
    bool opaque;
  };
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, {0, 0, 0, 0xFF, 9, 9, 9, 0xFF}, true},
      {D3DFMT_A8R8G8B8, {0, 0, 0, 0xFF, 9, 9, 9, 0xFE}, false},
      {D3DFMT_A1R5G5B5, {0x00, 0x80, 0xFF, 0xFF}, true},
      {D3DFMT_A1R5G5B5, {0x00, 0x80, 0xFF, 0x7F}, false},
      {D3DFMT_A4R4G4B4, {0x00, 0xF0, 0x00, 0xF0}, true},
      {D3DFMT_A4R4G4B4, {0x00, 0xF0, 0xFF, 0xEF}, false},
      {D3DFMT_X8R8G8B8, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(AllTexelsOpaque(c.format, c.texels), c.opaque) << c.format;
}

TEST(ChangedArea, ReachOfTexelsCoversTheFilterAndTheAddressModes) {
  const TexelBox middle{2, 3, 6, 5};
  const std::optional<UvBox> wrapped = ReachOfTexels(middle, 8, 8, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
  ASSERT_TRUE(wrapped);
  // A bilinear sample half a texel outside the box still reads it.
  EXPECT_LE(wrapped->U0, 1.5f / 8);
  EXPECT_GE(wrapped->U1, 6.5f / 8);
  EXPECT_LE(wrapped->V0, 2.5f / 8);
  EXPECT_GE(wrapped->V1, 5.5f / 8);
  EXPECT_GE(wrapped->U0, 0.0f);
  EXPECT_LE(wrapped->U1, 1.0f);

  // Clamped, a box at the edge is read by every coordinate beyond it.
  const TexelBox leftEdge{0, 3, 2, 5};
  const std::optional<UvBox> clamped = ReachOfTexels(leftEdge, 8, 8, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->U0, -Infinity);
  EXPECT_LT(clamped->U1, 1.0f);
  EXPECT_GT(clamped->V0, 0.0f);
  // Repeated, the other edge's samples read it too: no bound.
  EXPECT_FALSE(ReachOfTexels(leftEdge, 8, 8, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP));
  EXPECT_FALSE(ReachOfTexels(leftEdge, 8, 8, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP));

  const std::optional<UvBox> none = ReachOfTexels(TexelBox{}, 8, 8, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
  ASSERT_TRUE(none);
  EXPECT_LT(none->U1, none->U0);
}

TEST(ChangedArea, TransparentTexelsChangeNothingOnlyWhereNothingIsWritten) {
  struct Case {
    const char* name;
    uint8_t alphaOp, alphaArg1, alphaArg2, alphaFunc;
    DWORD alphaRef;
    bool blend, depthWrite, stencil;
    bool changeNothing;
  };
  constexpr uint8_t Texture = D3DTA_TEXTURE, Diffuse = D3DTA_DIFFUSE, Always = D3DCMP_ALWAYS;
  const Case cases[] = {
      {"alpha test above 0", D3DTOP_MODULATE, Texture, Diffuse, D3DCMP_GREATER, 0, false, true, true, true},
      {"alpha test at or above 2", D3DTOP_SELECTARG1, Texture, Diffuse, D3DCMP_GREATEREQUAL, 2, false, true, false,
       true},
      {"alpha test at or above 0", D3DTOP_SELECTARG1, Texture, Diffuse, D3DCMP_GREATEREQUAL, 0, false, true, false,
       false},
      {"source-over blending, no depth write", D3DTOP_MODULATE, Diffuse, Texture, Always, 0, true, false, false, true},
      {"source-over blending writing depth", D3DTOP_MODULATE, Diffuse, Texture, Always, 0, true, true, false, false},
      {"source-over blending writing stencil", D3DTOP_SELECTARG2, Diffuse, Texture, Always, 0, true, false, true,
       false},
      {"alpha from the vertices alone", D3DTOP_SELECTARG2, Texture, Diffuse, D3DCMP_GREATER, 0, false, true, false,
       false},
      {"complemented texture alpha", D3DTOP_SELECTARG1, Texture | D3DTA_COMPLEMENT, Diffuse, D3DCMP_GREATER, 0, false,
       true, false, false},
      {"no test, no blending", D3DTOP_SELECTARG1, Texture, Diffuse, Always, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramKey key;
    key.AlphaOp = c.alphaOp;
    key.AlphaArg1 = c.alphaArg1;
    key.AlphaArg2 = c.alphaArg2;
    key.AlphaFunc = c.alphaFunc;
    D3D9StateBlock state;
    state.SetDefaults(true);
    state.RenderStates[D3DRS_ALPHAREF] = c.alphaRef;
    GlRasterState raster;
    raster.DepthTest = true;
    raster.DepthWrite = c.depthWrite;
    raster.Stencil = c.stencil;
    raster.Blend = c.blend;
    if (c.blend) {
      raster.BlendSource = GL_SRC_ALPHA;
      raster.BlendDestination = GL_ONE_MINUS_SRC_ALPHA;
    }
    EXPECT_EQ(TransparentTexelsChangeNothing(key, state, raster), c.changeNothing);
    // Coordinates made by the device may land anywhere on the texture.
    key.TexCoordGen = TexGen::SphereMap;
    EXPECT_FALSE(TransparentTexelsChangeNothing(key, state, raster));
  }
}

TEST(ChangedArea, ScreenRectHoldsThePartWithinReach) {
  // A 100 x 100 pixel square, coordinates 0..1 across it, as two triangles;
  // w scales every vertex alike, as a flat quad facing the eye has it.
  const auto square = [](float w) {
    const ProjectedVertex a{0, 0, w, 0, 0}, b{100 * w, 0, w, 1, 0}, c{0, 100 * w, w, 0, 1}, d{100 * w, 100 * w, w, 1, 1};
    return std::vector<ProjectedVertex>{a, b, c, b, d, c};
  };
  const UvBox middle{0.25f, 0.5f, 0.75f, 0.75f};
  for (float w : {1.0f, 4.0f}) {
    const std::optional<RECT> rect = ScreenRectOfReach(square(w), middle, 800, 600);
    ASSERT_TRUE(rect);
    EXPECT_LE(rect->left, 25);
    EXPECT_GE(rect->left, 20);
    EXPECT_LE(rect->top, 50);
    EXPECT_GE(rect->top, 45);
    EXPECT_GE(rect->right, 75);
    EXPECT_LE(rect->right, 80);
    EXPECT_GE(rect->bottom, 75);
    EXPECT_LE(rect->bottom, 80);
  }
  // Unbounded sides reach the square's edges, and the target's edges clip.
  const std::optional<RECT> whole = ScreenRectOfReach(square(1), {-Infinity, -Infinity, Infinity, Infinity}, 50, 600);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->left, 0);
  EXPECT_EQ(whole->right, 50);
  EXPECT_GE(whole->bottom, 100);

  const std::optional<RECT> nothing = ScreenRectOfReach(square(1), {2, 2, 3, 3}, 800, 600);
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->right <= nothing->left || nothing->bottom <= nothing->top);

  // A corner behind the eye: the part within reach is not known where it
  // comes near that corner, and known where it stays in front.
  std::vector<ProjectedVertex> behind = square(1);
  behind[4].W = -1;  // the corner at coordinates 1, 1
  EXPECT_FALSE(ScreenRectOfReach(behind, middle, 800, 600));
  EXPECT_TRUE(ScreenRectOfReach(behind, {0, 0, 0.2f, 0.2f}, 800, 600));
}
