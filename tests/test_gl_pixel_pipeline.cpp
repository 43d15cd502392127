// Pixel tests of the GL backend's pixel side and resources: stage-0
// operations, alpha test, blending, culling, depth, pre-transformed
// coverage, render-to-texture orientation, pixel shaders, Reset and the
// adapter's answers.
#include <cstring>

#include "gl_device_fixture.h"

namespace {

using GlPixelPipeline = GlDeviceTest;

// Mirrors the clamp to 0..1 that a result undergoes before it lands in the target: a sum of 1.3 is
// stored as 1, a difference of -0.3 as 0.
D3DXCOLOR Saturate(D3DXCOLOR c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

// Applies `op` to all four channels and clamps just the final result, so terms in between may
// leave 0..1. It is a template because some operations capture an alpha value and so have no plain
// function type.
template <typename Op>
D3DXCOLOR PerChannel(D3DXCOLOR a, D3DXCOLOR b, Op op) {
  return Saturate({op(a.r, b.r), op(a.g, b.g), op(a.b, b.b), op(a.a, b.a)});
}

D3DXCOLOR Complement(D3DXCOLOR c) { return {1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a}; }

struct StageCase {
  const char* name;
  D3DTEXTUREOP op;
  DWORD arg1, arg2;
  // A plain function pointer, so the lambdas in the table must not capture; whatever a formula
  // needs, such as the diffuse alpha, has to come in through the parameters.
  D3DXCOLOR (*expected)(D3DXCOLOR texture, D3DXCOLOR diffuse, D3DXCOLOR factor);
};

// Draws the whole target once per row with stage 0 set to the row's operation, and compares one
// pixel with the same operation computed in floats.
TEST_F(GlPixelPipeline, StageZeroColourOperationsCombineTextureAndDiffuse) {
  // The channels within each colour differ, so a swapped channel or argument shows. Texel is 0.8,
  // 0.4, 0.2 with alpha 0.6; Diffuse is about 0.5, 0.75, 0.25 with alpha 0.4. Modulate therefore
  // gives a red of 0.8 * 0.502 = 0.40.
  constexpr D3DCOLOR Texel = 0x99CC6633, Diffuse = 0x6680BF40, Factor = 0x80204060;
  const StageCase cases[] = {
      {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) { return PerChannel(t, d, [](float a, float b) { return a * b; }); }},
      {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR, D3DXCOLOR) { return t; }},
      {"select diffuse as arg 1", D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE,
       [](D3DXCOLOR, D3DXCOLOR d, D3DXCOLOR) { return d; }},
      {"select arg 2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR, D3DXCOLOR d, D3DXCOLOR) { return d; }},
      {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) { return PerChannel(t, d, [](float a, float b) { return a + b; }); }},
      {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) { return PerChannel(t, d, [](float a, float b) { return a - b; }); }},
      {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) {
         return PerChannel(t, d, [](float a, float b) { return 2 * a * b; });
       }},
      {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) {
         // Blue shows the clamp at zero: 0.2 + 0.251 - 0.5 = -0.049 is expected as 0, while red
         // gives 0.8 + 0.502 - 0.5 = 0.80.
         return PerChannel(t, d, [](float a, float b) { return a + b - 0.5f; });
       }},
      {"blend by diffuse alpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR d, D3DXCOLOR) {
         // Diffuse alpha weighs the first argument: with alpha 0.4, red is 0.8 * 0.4 + 0.502 * 0.6
         // = 0.62.
         return PerChannel(t, d, [alpha = d.a](float a, float b) { return a * alpha + b * (1 - alpha); });
       }},
      {"complemented texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR, D3DXCOLOR) { return Complement(t); }},
      {"texture alpha replicated", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
       [](D3DXCOLOR t, D3DXCOLOR, D3DXCOLOR) { return D3DXCOLOR(t.a, t.a, t.a, t.a); }},
      {"texture factor times diffuse", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE,
       [](D3DXCOLOR, D3DXCOLOR d, D3DXCOLOR f) { return PerChannel(f, d, [](float a, float b) { return a * b; }); }},
  };
  // All texels are equal, so neither the filter nor the exact texture coordinate can affect the
  // result.
  auto texture = MakeTexture(4, 4, [](UINT, UINT) { return Texel; });
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    SetRenderState(D3DRS_TEXTUREFACTOR, Factor);
    // Stage state persists from row to row, so the operation and both arguments are set again for
    // each one, even where a row ignores an argument.
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_COLOROP, c.op), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2), D3D_OK);
    DrawFullScreen(Diffuse);
    const D3DXCOLOR expected = c.expected(D3DXCOLOR(Texel), D3DXCOLOR(Diffuse), D3DXCOLOR(Factor));
    // The rows set up the colour operation alone, so alpha is left out of the comparison.
    EXPECT_TRUE(ColourNear(Pixel(32, 32), expected.r, expected.g, expected.b));
  }
}

TEST_F(GlPixelPipeline, StageWithoutTextureReadsWhite) {
  // The default stage: texture x diffuse, with no texture bound.
  DrawFullScreen(0xFF336699);
  // White is 1 in every channel, so the product is the diffuse colour unchanged. A missing texture
  // read as black would leave the pixel black instead.
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF336699));
}

struct AlphaTestCase {
  const char* name;
  D3DCMPFUNC func;
  // Vertex alpha in 0..255, the same scale as D3DRS_ALPHAREF; it stands on the left of the
  // comparison, the reference on the right.
  DWORD alpha;
  bool drawn;
};

// The rows sit on the reference of 128 and one step below it, where a rounding slip between bytes
// and floats would flip the outcome: 127 / 255 is 0.498 and 128 / 255 is 0.502.
TEST_F(GlPixelPipeline, AlphaTestCutsAtAlphaRef) {
  const AlphaTestCase cases[] = {
      {"greater-equal at the reference", D3DCMP_GREATEREQUAL, 128, true},
      {"greater-equal just below", D3DCMP_GREATEREQUAL, 127, false},
      {"greater at the reference", D3DCMP_GREATER, 128, false},
      {"less just below", D3DCMP_LESS, 127, true},
      {"equal", D3DCMP_EQUAL, 128, true},
      {"never", D3DCMP_NEVER, 255, false},
  };
  for (const AlphaTestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this clear, a fragment that is wrongly kept or rightly discarded would look alike,
    // because red from an earlier row would still be there.
    ClearTarget();
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ALPHAFUNC, c.func);
    // Stage 0 takes its alpha from the texture by default, so the vertex alpha has to be selected
    // for it to reach the test.
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    DrawFullScreen(D3DCOLOR_ARGB(c.alpha, 255, 0, 0));
    EXPECT_TRUE(ColourNear(Pixel(32, 32), c.drawn ? 0xFFFF0000 : Background));
  }
}

TEST_F(GlPixelPipeline, AlphaOfAnX8TextureReadsAsOne) {
  std::shared_ptr<IDirect3DTexture9> texture;
  ASSERT_EQ(Device().CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int i = 0; i < 4; ++i) static_cast<D3DCOLOR*>(locked.pBits)[i] = 0x0000FF00;  // alpha byte 0
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
  SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // With EQUAL and a reference of 255, a fragment passes just when its alpha reads as 1. If the
  // stored alpha byte of 0 were used, the quad would be discarded and the background would remain.
  SetRenderState(D3DRS_ALPHAREF, 255);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_EQUAL);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF00FF00));
}

struct BlendCase {
  const char* name;
  D3DBLEND source, destination;
  D3DBLENDOP op;
  // Gets the unblended source and the cleared destination; the lambda applies both blend factors
  // and the blend operation itself.
  D3DXCOLOR (*expected)(D3DXCOLOR source, D3DXCOLOR destination);
};

TEST_F(GlPixelPipeline, BlendFactorsIncludingSourceAndDestinationColour) {
  // In floats the source is 0.25, 0.50, 1 with alpha 0.50, and the destination 0.25, 0.38, 0.50.
  // Reverse subtract, destination minus source, clamps to black in all three channels, whereas a
  // plain subtract would leave a blue of about 0.5.
  constexpr D3DCOLOR Destination = 0xFF406080, Source = 0x804080FF;
  const BlendCase cases[] = {
      {"source colour and destination colour", D3DBLEND_SRCCOLOR, D3DBLEND_DESTCOLOR, D3DBLENDOP_ADD,
       [](D3DXCOLOR s, D3DXCOLOR d) {
         // Each colour is its own factor here, hence the squares: red is 0.063 + 0.063 = 0.126,
         // and blue is 1 + 0.25, clamped to 1.
         return PerChannel(s, d, [](float a, float b) { return a * a + b * b; });
       }},
      {"inverse source colour", D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD,
       [](D3DXCOLOR s, D3DXCOLOR) { return PerChannel(s, s, [](float a, float) { return (1 - a) * a; }); }},
      {"inverse destination colour", D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, D3DBLENDOP_ADD,
       [](D3DXCOLOR, D3DXCOLOR d) { return PerChannel(d, d, [](float a, float) { return a * (1 - a); }); }},
      {"source alpha over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
       [](D3DXCOLOR s, D3DXCOLOR d) {
         // Blue is 1 * 0.502 + 0.502 * 0.498 = 0.75.
         return PerChannel(s, d, [alpha = s.a](float a, float b) { return a * alpha + b * (1 - alpha); });
       }},
      {"additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD,
       [](D3DXCOLOR s, D3DXCOLOR d) { return PerChannel(s, d, [](float a, float b) { return a + b; }); }},
      {"reverse subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT,
       [](D3DXCOLOR s, D3DXCOLOR d) { return PerChannel(s, d, [](float a, float b) { return b - a; }); }},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Blending reads what is already in the target, so every row starts from the same destination
    // instead of the previous row's result.
    ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, Destination, 1.0f, 0), D3D_OK);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, c.source);
    SetRenderState(D3DRS_DESTBLEND, c.destination);
    SetRenderState(D3DRS_BLENDOP, c.op);
    // Makes the vertex alpha the source alpha. Left on the texture, with none bound, alpha would
    // be 1 and the source-alpha row would show the source colour alone.
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    DrawFullScreen(Source);
    const D3DXCOLOR expected = c.expected(D3DXCOLOR(Source), D3DXCOLOR(Destination));
    EXPECT_TRUE(ColourNear(Pixel(32, 32), expected.r, expected.g, expected.b));
  }
}

// Checks every pixel of the target, so a quad shifted by half a pixel or one row too tall is
// caught on either side of its edges.
TEST_F(GlPixelPipeline, PreTransformedQuadCoversExactlyItsPixels) {
  struct Rectangle {
    UINT left, top, right, bottom;
  };
  // The full target, a 20 by 5 block away from the edges, and the single pixel in the top right
  // corner.
  const Rectangle cases[] = {{0, 0, TargetSize, TargetSize}, {10, 20, 30, 25}, {63, 0, 64, 1}};
  for (const Rectangle& r : cases) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " - " << r.right << "," << r.bottom);
    ClearTarget();
    DrawScreenQuad(ScreenQuad(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                              static_cast<float>(r.bottom), 0xFFFF8000));
    const auto pixels = ReadBack();
    // Mismatches are counted and reported once per rectangle, instead of as up to 4096 separate
    // failures.
    int wrong = 0;
    for (UINT y = 0; y < TargetSize; ++y)
      for (UINT x = 0; x < TargetSize; ++x) {
        // Left and top belong to the rectangle, right and bottom do not: {10, 20, 30, 25} covers
        // columns 10 to 29 and rows 20 to 24.
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // The comparison is exact, with no tolerance, because a flat vertex colour has to arrive
        // bit for bit.
        wrong += pixels[y * TargetSize + x] != (inside ? 0xFFFF8000 : Background);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// OpenGL counts rows from the bottom and Direct3D from the top, so a texture that was rendered to
// can come back upside down. The test draws into one by both vertex paths, then shows it on the
// back buffer.
TEST_F(GlPixelPipeline, RenderToTextureComesBackTheRightWayUp) {
  std::shared_ptr<IDirect3DTexture9> target;
  ASSERT_EQ(Device().CreateTexture(TargetSize, TargetSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, target),
            D3D_OK);
  std::shared_ptr<IDirect3DSurface9> surface, backBuffer;
  ASSERT_EQ(target->GetSurfaceLevel(0, surface), D3D_OK);
  // Kept so that the back buffer can be made the target again after the texture has been drawn.
  ASSERT_EQ(Device().GetRenderTarget(0, backBuffer), D3D_OK);
  ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
  // Red in the top-left quarter, drawn pre-transformed, then a green
  // triangle over it through the camera (the upper left of the view).
  SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawScreenQuad(ScreenQuad(0, 0, 32, 32, 0xFFFF0000));
  UseCamera();
  SetRenderState(D3DRS_LIGHTING, FALSE);
  // The triangle has to cover pixel (4, 4) but leave (28, 28) to the red quad, so that the checks
  // can tell the two vertex paths apart.
  const MeshVertex upperLeft[] = {{-2, 2, 2, 0, 0, -1, 0xFF00FF00}, {0, 2, 2, 0, 0, -1, 0xFF00FF00},
                                  {-2, 0, 2, 0, 0, -1, 0xFF00FF00}};
  ASSERT_EQ(Device().SetFVF(MeshFvf), D3D_OK);
  ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, upperLeft, sizeof(MeshVertex)), D3D_OK);
  EXPECT_TRUE(ColourNear(Pixel(4, 4), Background)) << "the back buffer was drawn into";

  // The texture must stop being the render target before it is sampled, since reading from a
  // texture that is being drawn into is undefined in OpenGL.
  ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
  ASSERT_EQ(Device().SetTexture(0, target), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  const auto pixels = ReadBack();
  // If the image were upside down, the coloured quarter would appear at the bottom left, so both
  // this pixel and the bottom left one would fail.
  EXPECT_TRUE(ColourNear(pixels[4 * TargetSize + 4], 0xFF00FF00));     // the triangle over the quad
  EXPECT_TRUE(ColourNear(pixels[28 * TargetSize + 28], 0xFFFF0000));   // the quad below the triangle's diagonal
  EXPECT_TRUE(ColourNear(pixels[8 * TargetSize + 48], 0xFF000000));    // top right
  EXPECT_TRUE(ColourNear(pixels[48 * TargetSize + 8], 0xFF000000));    // bottom left
}

struct CullCase {
  const char* name;
  // The winding as seen on screen, with y pointing down.
  bool clockwise;
  D3DCULL cull;
  bool transformed;
  bool drawn;
};

// Runs both windings through pre-transformed and camera vertices. The two paths reach the screen
// by different transforms, so a vertical flip in either of them would reverse its winding without
// affecting the other.
TEST_F(GlPixelPipeline, CullModesKeepDirect3DWinding) {
  const CullCase cases[] = {
      {"clockwise, cull counter-clockwise", true, D3DCULL_CCW, false, true},
      {"counter-clockwise, cull counter-clockwise", false, D3DCULL_CCW, false, false},
      {"clockwise, cull clockwise", true, D3DCULL_CW, false, false},
      {"counter-clockwise, cull clockwise", false, D3DCULL_CW, false, true},
      {"counter-clockwise, no culling", false, D3DCULL_NONE, false, true},
      {"transformed clockwise, cull counter-clockwise", true, D3DCULL_CCW, true, true},
      {"transformed counter-clockwise, cull counter-clockwise", false, D3DCULL_CCW, true, false},
  };
  for (const CullCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    SetRenderState(D3DRS_CULLMODE, c.cull);
    if (c.transformed) {
      // Upper left, upper right, lower left of the view: clockwise on screen.
      UseCamera();
      // Lighting is on by default; with it off, the white vertex colour reaches the pixel
      // unchanged.
      SetRenderState(D3DRS_LIGHTING, FALSE);
      MeshVertex triangle[] = {{-1, 1, 2, 0, 0, -1, 0xFFFFFFFF}, {1, 1, 2, 0, 0, -1, 0xFFFFFFFF},
                               {-1, -1, 2, 0, 0, -1, 0xFFFFFFFF}};
      // Swapping two vertices reverses the winding but covers the same area, so the same pixel can
      // be checked for both.
      if (!c.clockwise) std::swap(triangle[1], triangle[2]);
      ASSERT_EQ(Device().SetFVF(MeshFvf), D3D_OK);
      ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(MeshVertex)), D3D_OK);
    } else {
      // The long edge runs along x + y = 60. The centre of the checked pixel, (20.5, 20.5), sums
      // to 41 and so lies well inside.
      ScreenVertex triangle[] = {{10, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {50, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {10, 50, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
      if (!c.clockwise) std::swap(triangle[1], triangle[2]);
      ASSERT_EQ(Device().SetFVF(ScreenFvf), D3D_OK);
      ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
    }
    EXPECT_TRUE(ColourNear(Pixel(20, 20), c.drawn ? 0xFFFFFFFF : Background));
  }
}

TEST_F(GlPixelPipeline, DepthTestKeepsTheNearerSurfaceAndClearIgnoresTheWriteMask) {
  // The nearer quad goes first, so the red that remains shows the farther one being rejected and
  // not merely painted over.
  DrawScreenQuad(QuadAtDepth(0.2f, 0xFFFF0000));
  DrawScreenQuad(QuadAtDepth(0.8f, 0xFF00FF00));
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFFFF0000));
  // With depth testing off, the same farther quad now replaces the nearer one, so the depth test
  // alone had held it back.
  SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawScreenQuad(QuadAtDepth(0.8f, 0xFF00FF00));
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF00FF00));

  // OpenGL's clear obeys the colour mask while Direct3D's ignores it, so the blue clear below must
  // get through although the mask blocks all channels.
  SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF0000FF));
  // Depth testing is still off, so the write mask is the one thing that can keep this white quad
  // out.
  DrawScreenQuad(QuadAtDepth(0.5f, 0xFFFFFFFF));
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF0000FF));
}

// Direct3D takes a flat triangle's colour from its first vertex, OpenGL by default from the last.
// With the wrong convention the triangle would be blue instead of red.
TEST_F(GlPixelPipeline, FlatShadingTakesTheFirstVertexColour) {
  SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  const ScreenVertex triangle[] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                   {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {0, 64, 0.5f, 1, 0xFF0000FF, 0, 0}};
  ASSERT_EQ(Device().SetFVF(ScreenFvf), D3D_OK);
  ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
  const auto pixels = ReadBack();
  // One point near each corner. Smooth shading would give nearly red, mostly green and mostly blue
  // there, so three reds prove that nothing is interpolated.
  for (const UINT at : {2u * TargetSize + 2, 2u * TargetSize + 50, 50u * TargetSize + 2})
    EXPECT_TRUE(ColourNear(pixels[at], 0xFFFF0000));
}

// Builds shader code by hand, without the HLSL compiler. The source defines PixelShaderColour and
// uses TexCoord0 and Diffuse without declaring them, so the device has to supply both.
PixelShaderCode TintShader() {
  PixelShaderCode code;
  // Red in c0, green in c1, as the shader compiler front lays them out.
  code.Source = code.SourceEs =
      "uniform vec4 PsConstants[2];\n"
      "uniform sampler2D s0;\n"
      "vec4 PixelShaderColour() {\n"
      "  return vec4(PsConstants[0].x, PsConstants[1].x, texture(s0, TexCoord0).b * Diffuse.b, 1.0);\n"
      "}\n";
  // This names the entry point but is not the function the GLSL has to define; that one is
  // PixelShaderColour.
  code.EntryPoint = "Tint";
  code.Profile = "ps_2_0";
  // Must match the size of the PsConstants array in the source.
  code.ConstantRegisters = 2;
  return code;
}

TEST_F(GlPixelPipeline, PixelShaderReadsItsConstantsByRegister) {
  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(Device().CreatePixelShader(TintShader(), shader), D3D_OK);
  ASSERT_TRUE(shader);
  auto texture = MakeTexture(2, 2, [](UINT, UINT) { return 0xFF000080; });
  ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  // The shader reads x alone from each register; the other three components are padding for the
  // four floats a register takes.
  const float red[4] = {0.25f, 0, 0, 0}, green[4] = {0.75f, 0, 0, 0};
  ASSERT_EQ(Device().SetPixelShaderConstantF(0, red, 1), D3D_OK);
  ASSERT_EQ(Device().SetPixelShaderConstantF(1, green, 1), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  // Red and green come straight from c0 and c1. Blue is the texel's 0x80 times a white diffuse,
  // 128 / 255.
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0.25f, 0.75f, 128 / 255.0f));

  // Rewrites c0 alone. Green must stay at 0.75, because c1 keeps its value between draws.
  const float fullRed[4] = {1, 0, 0, 0};
  ASSERT_EQ(Device().SetPixelShaderConstantF(0, fullRed, 1), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 1.0f, 0.75f, 128 / 255.0f));

  // Without a shader the fixed stages take over again, and with no texture they pass the diffuse
  // colour through.
  ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);
  ASSERT_EQ(Device().SetTexture(0, nullptr), D3D_OK);
  DrawFullScreen(0xFF336699);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF336699));
}

// Two ways to fail: the first source uses an undeclared name, the second is valid GLSL but lacks
// PixelShaderColour. Either way creation must report an error and hand out no shader.
TEST_F(GlPixelPipeline, BrokenPixelShaderFailsCleanly) {
  PixelShaderCode broken = TintShader();
  broken.Source = broken.SourceEs = "vec4 PixelShaderColour() { return undefinedThing * TexCoord0.x; }\n";
  PixelShaderCode missingColour = TintShader();
  missingColour.Source = missingColour.SourceEs = "vec4 Tint() { return Diffuse; }\n";
  for (const PixelShaderCode* code : {&broken, &missingColour}) {
    SCOPED_TRACE(code->Source);
    std::shared_ptr<IDirect3DPixelShader9> shader;
    EXPECT_TRUE(FAILED(Device().CreatePixelShader(*code, shader)));
    EXPECT_FALSE(shader);
  }
  // A failed creation must not disturb the device, so an ordinary draw still has to work
  // afterwards.
  DrawFullScreen(0xFF336699);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF336699));
}

TEST_F(GlPixelPipeline, DrawingFromAVertexBufferHonoursOffsetAndStartVertex) {
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  // Room for two quads of four vertices each, filled by separate locks.
  ASSERT_EQ(Device().CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, ScreenFvf,
                                        D3DPOOL_DEFAULT, buffer),
            D3D_OK);
  const auto green = ScreenQuad(0, 0, 32, 64, 0xFF00FF00), red = ScreenQuad(32, 0, 64, 64, 0xFFFF0000);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 4 * sizeof(ScreenVertex), &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, green.data(), 4 * sizeof(ScreenVertex));
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  // Appends behind the first quad. NOOVERWRITE promises to leave the vertices already written
  // alone, whereas another DISCARD would give up the green quad's contents.
  ASSERT_EQ(buffer->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, D3DLOCK_NOOVERWRITE), D3D_OK);
  std::memcpy(data, red.data(), 4 * sizeof(ScreenVertex));
  ASSERT_EQ(buffer->Unlock(), D3D_OK);

  ASSERT_EQ(Device().SetFVF(ScreenFvf), D3D_OK);
  ASSERT_EQ(Device().SetStreamSource(0, buffer, 0, sizeof(ScreenVertex)), D3D_OK);
  ASSERT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // Selects the second quad by a byte offset on the stream, so the start vertex in the draw stays
  // 0.
  ASSERT_EQ(Device().SetStreamSource(0, buffer, 4 * sizeof(ScreenVertex), sizeof(ScreenVertex)), D3D_OK);
  ASSERT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // A strip of two triangles needs 4 vertices. From start vertex 1 it ends at 5, but just 4 remain
  // behind the stream offset. Checked against the buffer's full 8, the draw would wrongly be
  // accepted.
  EXPECT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL) << "reads past the end";
  const auto pixels = ReadBack();
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 10], 0xFF00FF00));
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 50], 0xFFFF0000));
}

TEST_F(GlPixelPipeline, ResetResizesTheBackBufferAndRestoresDefaults) {
  // Moves the state off its default of TRUE, so that the check after Reset can see it restored.
  SetRenderState(D3DRS_LIGHTING, FALSE);
  // The scene is closed for the Reset and opened again at the end, which leaves the device in a
  // scene as the test received it.
  ASSERT_EQ(Device().EndScene(), D3D_OK);
  D3DPRESENT_PARAMETERS params = Parameters();
  params.BackBufferWidth = 32;
  params.BackBufferHeight = 16;
  ASSERT_EQ(Device().Reset(&params), D3D_OK);
  // Starts at the opposite of the expected value, so a call that succeeds without writing its
  // result is noticed.
  DWORD lighting = FALSE;
  ASSERT_EQ(Device().GetRenderState(D3DRS_LIGHTING, &lighting), D3D_OK);
  EXPECT_EQ(lighting, TRUE);
  std::shared_ptr<IDirect3DSurface9> backBuffer;
  ASSERT_EQ(Device().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer), D3D_OK);
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, 32u);
  EXPECT_EQ(desc.Height, 16u);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
  ASSERT_EQ(Device().Present(), D3D_OK);
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  // Reads with explicit sizes, since the buffer now holds 32 by 16 pixels and not the square the
  // other tests index by TargetSize.
  ASSERT_EQ(Device().ReadBackBuffer(pixels, &width, &height), D3D_OK);
  EXPECT_EQ(width, 32u);
  EXPECT_EQ(height, 16u);
  // Has to stop the test on a mismatch: back() on an empty vector is undefined.
  ASSERT_EQ(pixels.size(), 32u * 16u);
  EXPECT_TRUE(ColourNear(pixels.back(), 0xFF123456));
  ASSERT_EQ(Device().BeginScene(), D3D_OK);
}

TEST_F(GlPixelPipeline, AdapterReportsWhatTheBackendProvides) {
  D3DCAPS9 caps{};
  ASSERT_EQ(Direct3D().GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
  // Masks out the one bit of interest, so further comparison flags in the caps do not matter.
  EXPECT_EQ(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL, D3DPCMPCAPS_GREATEREQUAL);
  EXPECT_EQ(caps.MaxPointSize, DeviceMaxPointSize);
  EXPECT_GE(caps.MaxTextureWidth, 1024u);
  // The pair of queries checks that the answer depends on the format: D24S8 is accepted as a depth
  // buffer and D15S1 refused.
  EXPECT_EQ(Direct3D().CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                         D3DRTYPE_SURFACE, D3DFMT_D24S8),
            D3D_OK);
  EXPECT_EQ(Direct3D().CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                         D3DRTYPE_SURFACE, D3DFMT_D15S1),
            D3DERR_NOTAVAILABLE);
  const UINT modes = Direct3D().GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
  // Mode 0 is read next, so at least one mode must exist.
  ASSERT_GT(modes, 0u);
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(Direct3D().EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  EXPECT_GT(mode.Width, 0u);
  // Valid indices run from 0 to modes - 1, so an index equal to the count is the first that must
  // be refused.
  EXPECT_EQ(Direct3D().EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
}

}  // namespace

// A drawn area counts rows from the top in the window and in a
// render-target texture alike; draws stay inside it, clears do not.
TEST_F(GlPixelPipeline, DrawsStayInTheDrawnAreaOfTheWindowAndOfTextures) {
  // Covers columns 8 to 39 and rows 4 to 19; right and bottom are exclusive. Counted from the
  // bottom of 64 rows, it would land on rows 44 to 59.
  const RECT area{8, 4, 40, 20};  // off-centre, so a flipped rectangle shows
  for (const bool intoTexture : {false, true}) {
    SCOPED_TRACE(intoTexture ? "render-target texture" : "window");
    std::shared_ptr<IDirect3DTexture9> texture;
    std::shared_ptr<IDirect3DSurface9> surface, backBuffer;
    ASSERT_EQ(Device().GetRenderTarget(0, backBuffer), D3D_OK);
    if (intoTexture) {
      ASSERT_EQ(Device().CreateTexture(TargetSize, TargetSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                       D3DPOOL_DEFAULT, texture),
                D3D_OK);
      ASSERT_EQ(texture->GetSurfaceLevel(0, surface), D3D_OK);
      ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
    }
    ASSERT_EQ(Device().SetDrawnArea(area), D3D_OK);
    // Fills the whole target although the area is set, which is why red is expected outside it
    // too.
    ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Starts below the top of the area, so the quad and the area overlap in columns 8 to 39 and
    // rows 12 to 19, and just that part may turn green.
    DrawScreenQuad(ScreenQuad(0, 12, TargetSize, TargetSize, 0xFF00FF00));
    if (intoTexture) {
      ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
      ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
      DrawFullScreen(0xFFFFFFFF);
      ASSERT_EQ(Device().SetTexture(0, nullptr), D3D_OK);
    }
    // Lifts the limit so that it does not carry over into the next pass.
    ASSERT_EQ(Device().SetDrawnArea(std::nullopt), D3D_OK);
    const auto pixels = ReadBack();
    const auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y) * TargetSize + x]; };
    // This pixel and the next are the top left and bottom right corners of the green overlap, so
    // an area one pixel too small fails.
    EXPECT_TRUE(ColourNear(at(8, 12), 0xFF00FF00));
    EXPECT_TRUE(ColourNear(at(39, 19), 0xFF00FF00));
    // The first four points lie one pixel outside the overlap on its left, right, top and bottom.
    // (20, 50) would be green if the area were flipped, and (0, 0) shows that the clear reached
    // the corner.
    for (const auto& [x, y] : {std::pair{7, 12}, {40, 12}, {20, 11}, {20, 20}, {20, 50}, {0, 0}})
      EXPECT_TRUE(ColourNear(at(x, y), 0xFFFF0000)) << x << "," << y;
  }
}
