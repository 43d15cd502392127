// test_gl_fast_paths.cpp: the GL backend's shortcuts give Direct3D's
// pixels: blending left off where it cannot change a pixel, an alpha test
// left out where no fragment can fail it, a depth clear deferred to the
// target that next draws with the shared depth buffer, and discarded draws
// that touch no pixel but keep every state they set, the depth buffer's
// clears included; draws cut to the reach of their visible texels.
#include <epoxy/gl.h>

#include <cstring>

#include "gl_device_fixture.h"

namespace {
struct OpaqueBlendCase {
  const char* name;
  BYTE textureAlpha;       // every texel's alpha
  D3DCOLOR diffuse;        // the quad's vertex colour
  DWORD alphaArg1;         // stage 0 alpha: arg1 alone, or arg1 x diffuse
  DWORD alphaOp;
  DWORD borderColour;      // clamped to a border half of the quad reads
  bool blendingStaysOn;    // GL must still blend
};

struct CertainAlphaTestCase {
  const char* name;
  BYTE textureAlpha;  // every texel's alpha
  BYTE diffuseAlpha;  // the quad's vertex alpha
  DWORD alphaOp;      // stage 0 alpha: the texture alone, or texture x diffuse
  D3DCMPFUNC func;
  DWORD reference;
  bool drawn;
  bool leftOut;  // the draw shares the program of the untested draw
};
}  // namespace

class GlFastPaths : public GlDeviceTest {};

TEST_F(GlFastPaths, SourceOverBlendingOfOpaqueSourcesMatchesTheBlendedResult) {
  constexpr D3DCOLOR Destination = 0xFF406080;
  constexpr D3DCOLOR Texel = 0x00C08040;  // alpha added per case
  const OpaqueBlendCase cases[] = {
      {"opaque texture alone", 0xFF, 0x80FFFFFF, D3DTA_TEXTURE, D3DTOP_SELECTARG1, 0xFF000000, false},
      {"opaque texture, opaque vertex colour", 0xFF, 0xFFFFFFFF, D3DTA_TEXTURE, D3DTOP_MODULATE, 0xFF000000, true},
      {"opaque texture, translucent vertex colour", 0xFF, 0x80FFFFFF, D3DTA_TEXTURE, D3DTOP_MODULATE, 0xFF000000,
       true},
      {"translucent texture", 0x80, 0xFFFFFFFF, D3DTA_TEXTURE, D3DTOP_SELECTARG1, 0xFF000000, true},
      {"opaque texture, see-through border", 0xFF, 0xFFFFFFFF, D3DTA_TEXTURE, D3DTOP_SELECTARG1, 0x00000000, true},
  };
  for (const OpaqueBlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, Destination, 1.0f, 0), D3D_OK);
    auto texture = MakeTexture(4, 4, [&c](UINT, UINT) { return Texel | D3DCOLOR{c.textureAlpha} << 24; });
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
      ASSERT_EQ(Device().SetSamplerState(0, address, D3DTADDRESS_BORDER), D3D_OK);
    ASSERT_EQ(Device().SetSamplerState(0, D3DSAMP_BORDERCOLOR, c.borderColour), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp), D3D_OK);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The left half reads the texture, the right half (u past 1) the border.
    std::vector<ScreenVertex> quad = ScreenQuad(0, 0, TargetSize, TargetSize, c.diffuse);
    for (ScreenVertex& v : quad) v.u *= 2;
    DrawScreenQuad(quad);
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blendingStaysOn);

    const D3DXCOLOR destination(Destination), diffuse(c.diffuse);
    const auto blended = [&](D3DXCOLOR source, float alpha) {
      return D3DXCOLOR(source.r * alpha + destination.r * (1 - alpha), source.g * alpha + destination.g * (1 - alpha),
                       source.b * alpha + destination.b * (1 - alpha), 1);
    };
    const float stageAlpha = [&](float textureAlpha) {
      return c.alphaOp == D3DTOP_MODULATE ? textureAlpha * diffuse.a : textureAlpha;
    }(c.textureAlpha / 255.0f);
    const D3DXCOLOR plain(Texel);
    const D3DXCOLOR texel(plain.r * diffuse.r, plain.g * diffuse.g, plain.b * diffuse.b, 1);
    const D3DXCOLOR inside = blended(texel, stageAlpha);
    EXPECT_TRUE(ColourNear(Pixel(8, 32), inside.r, inside.g, inside.b));
    const float borderAlpha = (c.borderColour >> 24) / 255.0f;
    const D3DXCOLOR border = blended(D3DXCOLOR(c.borderColour & 0xFFFFFF),
                                     c.alphaOp == D3DTOP_MODULATE ? borderAlpha * diffuse.a : borderAlpha);
    EXPECT_TRUE(ColourNear(Pixel(56, 32), border.r, border.g, border.b));
  }
}

// An alpha test that every fragment passes is left out of the program (no
// discard, so hidden fragments can be rejected before shading); any other
// test still cuts.
TEST_F(GlFastPaths, AlphaTestIsLeftOutOnlyWhereEveryFragmentPasses) {
  constexpr D3DCOLOR Texel = 0x00C08040;  // alpha added per case
  const CertainAlphaTestCase cases[] = {
      {"opaque texture, greater-equal 1", 0xFF, 0xFF, D3DTOP_SELECTARG1, D3DCMP_GREATEREQUAL, 1, true, true},
      {"opaque texture, equal 255", 0xFF, 0xFF, D3DTOP_SELECTARG1, D3DCMP_EQUAL, 255, true, true},
      {"opaque texture, less than 255", 0xFF, 0xFF, D3DTOP_SELECTARG1, D3DCMP_LESS, 255, false, false},
      {"opaque texture, not equal 255", 0xFF, 0xFF, D3DTOP_SELECTARG1, D3DCMP_NOTEQUAL, 255, false, false},
      {"see-through texture, greater-equal 1", 0x00, 0xFF, D3DTOP_SELECTARG1, D3DCMP_GREATEREQUAL, 1, false, false},
      {"opaque texture times see-through colour", 0xFF, 0x80, D3DTOP_MODULATE, D3DCMP_GREATEREQUAL, 0x81, false,
       false},
  };
  ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), D3D_OK);
  ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
  for (const CertainAlphaTestCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto texture = MakeTexture(4, 4, [&c](UINT, UINT) { return Texel | D3DCOLOR{c.textureAlpha} << 24; });
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp), D3D_OK);
    const D3DCOLOR diffuse = D3DCOLOR{c.diffuseAlpha} << 24 | 0xFFFFFF;
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    DrawFullScreen(diffuse);  // the untested program exists from here on
    ClearTarget();

    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, c.func);
    SetRenderState(D3DRS_ALPHAREF, c.reference);
    const UINT built = BuiltPrograms();
    DrawFullScreen(diffuse);
    if (c.leftOut) {
      EXPECT_EQ(BuiltPrograms(), built);
    }
    EXPECT_TRUE(ColourNear(Pixel(32, 32), c.drawn ? D3DCOLOR{0xFF000000 | Texel} : Background));
  }
}

// Direct3D has one depth buffer that the back buffer and every target share:
// a clear made while the back buffer is bound holds for a target drawn next,
// and a later clear replaces one that nothing drew after.
TEST_F(GlFastPaths, DepthClearHoldsForTheTargetThatDrawsNext) {
  const auto [target, surface, backBuffer] = MakeSquareTarget(TargetSize);
  ASSERT_TRUE(surface && backBuffer);

  ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  DrawScreenQuad(QuadAtDepth(0.2f, 0xFFFF0000));  // near: fills the depth buffer with 0.2
  ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  ASSERT_EQ(Device().SetRenderTarget(0, surface), D3D_OK);
  DrawScreenQuad(QuadAtDepth(0.8f, 0xFF00FF00));  // far, yet in front of the cleared depth
  ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
  DrawScreenQuad(ScreenQuad(0, 0, 32, TargetSize, 0xFF0000FF));  // z 0.5: equal passes LESSEQUAL
  DrawScreenQuad(QuadAtDepth(0.6f, 0xFFFFFF00));                     // behind the later clear: rejected

  const auto pixels = ReadBack();
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 8], 0xFF0000FF));
  EXPECT_TRUE(ColourNear(pixels[32 * TargetSize + 56], Background));
  SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(Device().SetTexture(0, target), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF00FF00));
}

// Fast-forwarding runs whole frames with draws discarded: not a pixel may
// change, yet the states, textures and the stream unbinding of a user-memory
// draw must be exactly what they would be, so the first real draw after it
// looks as if nothing had been skipped.
TEST_F(GlFastPaths, DiscardedDrawsTouchNoPixelButKeepTheirState) {
  const auto texture = MakeTexture(4, 4, [](UINT, UINT) { return 0xFF00FF00u; });
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  ASSERT_EQ(Device().CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, ScreenFvf, D3DPOOL_MANAGED, buffer), D3D_OK);
  ASSERT_EQ(Device().SetStreamSource(0, buffer, 0, sizeof(ScreenVertex)), D3D_OK);

  Tools().SetDrawMode(DrawMode::Unseen);
  EXPECT_EQ(Tools().GetDrawMode(), DrawMode::Unseen);
  EXPECT_EQ(Device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_EQ(Device().Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL) << "arguments are still checked";
  EXPECT_EQ(Device().Present(), D3D_OK);
  std::shared_ptr<IDirect3DTexture9> bound;
  ASSERT_EQ(Device().GetTexture(0, bound), D3D_OK);
  EXPECT_EQ(bound, texture);
  EXPECT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL)
      << "a user-memory draw unbinds stream 0, discarded or not";
  Tools().SetDrawMode(DrawMode::Drawn);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), Background)) << "nothing was cleared or drawn";

  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF00FF00)) << "the texture bound while discarding draws now";
}

// A fast-forward into a scene with a fed-back picture makes that picture's
// draws while discarding the rest of the frame: the frame's depth clear,
// discarded with the rest, must still hold for them.
TEST_F(GlFastPaths, DepthClearMadeWhileDiscardingHoldsForTheNextDraw) {
  DrawScreenQuad(QuadAtDepth(0.2f, 0xFFFF0000));  // fills the depth buffer with 0.2
  Tools().SetDrawMode(DrawMode::Unseen);
  ASSERT_EQ(Device().Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  Tools().SetDrawMode(DrawMode::Drawn);
  DrawScreenQuad(QuadAtDepth(0.8f, 0xFF00FF00));  // behind the old depth, in front of the cleared
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF00FF00));
}

// Where transparent texels change nothing, a draw is cut to the screen
// rectangle its visible texels can reach. The pixels and the depth it
// leaves must be exactly those of the same draw uncut: one that samples a
// render-target copy of the texture, whose texels the device does not know.
// The quad is tilted in perspective so the rectangle follows a projected
// shape, and drawn from user memory and from a vertex buffer.
TEST_F(GlFastPaths, DrawsCutToTheReachOfVisibleTexelsLeaveThePixelsOfTheWholeDraw) {
  struct Box {
    int32_t Left, Top, Right, Bottom;
  };
  struct Case {
    const char* name;
    Box visible;  // texels of a 16 x 16 texture, right and bottom excluded
    DWORD address;
    float copies;  // of the texture across the quad
    bool alphaTest, blend, depthWrite;
    bool cut;
  };
  const Case cases[] = {
      {"alpha test, depth written", {4, 5, 12, 11}, D3DTADDRESS_WRAP, 1, true, false, true, true},
      {"blended over, no depth written", {4, 5, 12, 11}, D3DTADDRESS_WRAP, 1, false, true, false, true},
      {"clamped, visible up to the left edge", {0, 5, 7, 11}, D3DTADDRESS_CLAMP, 1, true, true, true, true},
      {"clamped beyond the edge", {4, 5, 12, 11}, D3DTADDRESS_CLAMP, 2, true, false, true, true},
      {"repeated twice", {4, 5, 12, 11}, D3DTADDRESS_WRAP, 2, true, false, true, false},
      {"blended over, depth written", {4, 5, 12, 11}, D3DTADDRESS_WRAP, 1, false, true, true, false},
  };
  struct TexturedVertex {
    float x, y, z, u, v;
  };
  constexpr DWORD TexturedFvf = D3DFVF_XYZ | D3DFVF_TEX1;
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  ASSERT_EQ(Device().CreateVertexBuffer(4 * sizeof(TexturedVertex), 0, TexturedFvf, D3DPOOL_MANAGED, buffer), D3D_OK);
  std::shared_ptr<IDirect3DTexture9> copy;
  ASSERT_EQ(Device().CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, copy), D3D_OK);
  std::shared_ptr<IDirect3DSurface9> copySurface, backBuffer;
  ASSERT_EQ(copy->GetSurfaceLevel(0, copySurface), D3D_OK);
  ASSERT_EQ(Device().GetRenderTarget(0, backBuffer), D3D_OK);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float n = c.copies;
    const TexturedVertex quad[] = {{-1.5f, 1.5f, 2, 0, 0}, {1.5f, 1.5f, 2, n, 0}, {-1.5f, -1.5f, 2, 0, n},
                                   {1.5f, -1.5f, 2, n, n}};
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, quad, sizeof quad);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Visible texels fade in from the box's left; the transparent ones
    // carry a colour that would show if they were drawn.
    const auto texture = MakeTexture(16, 16, [&c](UINT x, UINT y) -> D3DCOLOR {
      const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
      const bool inside = ix >= c.visible.Left && ix < c.visible.Right && iy >= c.visible.Top && iy < c.visible.Bottom;
      return inside ? D3DCOLOR{0x40u + 0x10u * x} << 24 | 0x00FFC040 : 0x00FF00FF;
    });
    // The copy: texel for texel, alpha included.
    ASSERT_EQ(Device().SetRenderTarget(0, copySurface), D3D_OK);
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawScreenQuad(ScreenQuad(0, 0, 16, 16, 0xFFFFFFFF));
    SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(Device().SetRenderTarget(0, backBuffer), D3D_OK);

    enum class From { Memory, Buffer };
    const auto draw = [&](const std::shared_ptr<IDirect3DTexture9>& sampled, From from) -> std::vector<D3DCOLOR> {
      ClearTarget();
      UseCamera();
      D3DXMATRIX tilt;
      D3DXMatrixRotationY(&tilt, 0.6f);
      EXPECT_EQ(Device().SetTransform(D3DTS_WORLD, &tilt), D3D_OK);
      SetRenderState(D3DRS_LIGHTING, FALSE);
      SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      SetRenderState(D3DRS_ZWRITEENABLE, c.depthWrite);
      SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest);
      SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
      SetRenderState(D3DRS_ALPHAREF, 0);
      SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
      SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      EXPECT_EQ(Device().SetTexture(0, sampled), D3D_OK);
      EXPECT_EQ(Device().SetSamplerState(0, D3DSAMP_ADDRESSU, c.address), D3D_OK);
      EXPECT_EQ(Device().SetSamplerState(0, D3DSAMP_ADDRESSV, c.address), D3D_OK);
      for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
        EXPECT_EQ(Device().SetSamplerState(0, filter, D3DTEXF_LINEAR), D3D_OK);
      EXPECT_EQ(Device().SetFVF(TexturedFvf), D3D_OK);
      if (from == From::Buffer) {
        EXPECT_EQ(Device().SetStreamSource(0, buffer, 0, sizeof(TexturedVertex)), D3D_OK);
        EXPECT_EQ(Device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
      } else {
        EXPECT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
      }
      GLint box[4] = {};
      glGetIntegerv(GL_SCISSOR_BOX, box);
      const bool cut = glIsEnabled(GL_SCISSOR_TEST) && box[2] * box[3] < GLint{TargetSize * TargetSize / 2};
      EXPECT_EQ(cut, c.cut && sampled == texture) << "scissor box " << box[2] << " x " << box[3];
      // The depth it left shows where a far quad over the left half is hidden.
      SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      EXPECT_EQ(Device().SetTexture(0, nullptr), D3D_OK);
      DrawScreenQuad(AtDepth(ScreenQuad(0, 0, TargetSize / 2, TargetSize, 0xFF3060A0), 0.999f));
      return ReadBack();
    };
    const std::vector<D3DCOLOR> whole = draw(copy, From::Memory);
    EXPECT_GT(std::count_if(whole.begin(), whole.end(),
                            [](D3DCOLOR pixel) { return pixel != Background && pixel != 0xFF3060A0u; }),
              100)
        << "the quad shows";
    EXPECT_EQ(draw(texture, From::Memory), whole);
    EXPECT_EQ(draw(texture, From::Buffer), whole);
  }
}
