// The sprite batcher and the font drawn through it, on the recording
// backend: the screen quads they send, the states they draw with, and the
// caller's states they give back.
#include <gtest/gtest.h>

#include "d3dx_font.h"
#include "d3dx_sprite.h"
#include "d3dx_texture.h"
#include "device_state_checks.h"
#include "recording_device_fixture.h"

namespace {

// Drives the sprite batcher and the font against a device that keeps each draw with its vertices
// and the state it was made with, so tests inspect the draws after the fact. The base fixture
// makes the device, a sprite and an 8 x 4 texture and opens a scene; the derived one adds a font
// on top. State tests run in a fixed order: spoil the states, copy them, clear the log, draw, then
// check the recorded draw and compare the device's states with the copy. The vertex struct here is
// the layout by which recorded vertex bytes are read back.
struct SpriteVertex {
  // Field order follows the vertex format the draws are expected to use: transformed position,
  // then diffuse colour, then one texture coordinate pair, 28 bytes in all.
  float X, Y, Z, Rhw;
  D3DCOLOR Diffuse;
  float U, V;
};

class SpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    Device = MakeRecordingDevice();
    ASSERT_TRUE(Device);
    ASSERT_EQ(D3DXCreateSprite(Device, Sprite), D3D_OK);
    // Tests derive their numbers from this size: quads 8 x 4 pixels, U in eighths and V in
    // quarters.
    ASSERT_EQ(D3DXCreateTexture(Device, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture), D3D_OK);
    ASSERT_EQ(Device->BeginScene(), D3D_OK);
  }

  // Whatever a scene might have left behind, all of it unlike a sprite's needs.
  void SetCallerStates() {
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    // Selecting the second argument, generating coordinates and transforming them would each make
    // stage 0 ignore the texture or the quad's own U and V.
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP);
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // A live stage 1 would go on blending after the sprite's texture, so the batch has to disable
    // it.
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    std::shared_ptr<IDirect3DTexture9> other;
    D3DXCreateTexture(Device, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, other);
    Device->SetTexture(0, other);
    Device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    std::shared_ptr<IDirect3DPixelShader9> shader;
    // A bound pixel shader replaces the texture stages altogether, so the sprite must unbind it
    // for its stage states to count.
    Device->CreatePixelShader({"vec4 Main(vec2 uv) { return vec4(uv, 0, 1); }", "Main", "ps_2_0", {}}, shader);
    Device->SetPixelShader(shader);
  }

  std::shared_ptr<RecordingDevice> Device;
  std::shared_ptr<ID3DXSprite> Sprite;
  std::shared_ptr<IDirect3DTexture9> Texture;
};

}  // namespace

TEST_F(SpriteTest, DrawsATexelExactScreenQuadWithSpriteStatesAndRestoresTheCallers) {
  SetCallerStates();
  // A copy by value: the draw's state changes can't reach it.
  const D3D9StateBlock before = Device->State();
  Device->ClearLog();

  ASSERT_EQ(Sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  const D3DXVECTOR3 position(10, 20, 0);
  // No source rectangle means the whole texture, and no centre means the position is the top left
  // corner.
  ASSERT_EQ(Sprite->Draw(Texture, nullptr, nullptr, &position, 0x80FFFFFF), D3D_OK);
  ASSERT_EQ(Sprite->End(), D3D_OK);

  ASSERT_EQ(Device->Draws().size(), 1u);
  const RecordedDraw& draw = Device->Draws()[0];
  EXPECT_EQ(draw.Type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draw.PrimitiveCount, 2u);
  ASSERT_EQ(draw.VertexCount(), 6u);
  // An 8 x 4 picture at (10, 20) covers pixels 10..17 and 20..23: corners half a pixel out.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  // Minimum and maximum give the quad's extent whatever order its corners come in, and U and V are
  // judged by the corner each vertex sits on.
  for (UINT i = 0; i < 6; ++i) {
    const auto v = draw.VertexAs<SpriteVertex>(i);
    minX = std::min(minX, v.X), maxX = std::max(maxX, v.X), minY = std::min(minY, v.Y), maxY = std::max(maxY, v.Y);
    EXPECT_EQ(v.Diffuse, 0x80FFFFFFu);
    EXPECT_EQ(v.Rhw, 1.0f);
    EXPECT_EQ(v.U, v.X == 9.5f ? 0.0f : 1.0f);
    EXPECT_EQ(v.V, v.Y == 19.5f ? 0.0f : 1.0f);
  }
  // Direct3D 9 puts pixel centres at whole coordinates. With the left edge at 10 - 0.5 = 9.5, the
  // first texel's centre lands on 10, the centre of its pixel; the right edge is 9.5 + 8 = 17.5.
  EXPECT_EQ(minX, 9.5f);
  EXPECT_EQ(maxX, 17.5f);
  EXPECT_EQ(minY, 19.5f);
  EXPECT_EQ(maxY, 23.5f);

  // The state stored with the draw, since End has already given the device's own states back by
  // now.
  const D3D9StateBlock& used = draw.State;
  EXPECT_EQ(used.RenderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
  EXPECT_EQ(used.RenderStates[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCALPHA});
  EXPECT_EQ(used.RenderStates[D3DRS_DESTBLEND], DWORD{D3DBLEND_INVSRCALPHA});
  EXPECT_EQ(used.RenderStates[D3DRS_LIGHTING], DWORD{FALSE});
  EXPECT_EQ(used.RenderStates[D3DRS_FOGENABLE], DWORD{FALSE});
  EXPECT_EQ(used.RenderStates[D3DRS_ZENABLE], DWORD{D3DZB_FALSE});
  EXPECT_EQ(used.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_NONE});
  EXPECT_EQ(used.RenderStates[D3DRS_ALPHATESTENABLE], DWORD{FALSE});
  EXPECT_EQ(used.StageStates[0][D3DTSS_COLOROP], DWORD{D3DTOP_MODULATE});
  EXPECT_EQ(used.StageStates[0][D3DTSS_ALPHAOP], DWORD{D3DTOP_MODULATE});
  EXPECT_EQ(used.StageStates[0][D3DTSS_COLORARG2], D3DTA_DIFFUSE);
  EXPECT_EQ(used.StageStates[0][D3DTSS_TEXCOORDINDEX], 0u);
  EXPECT_EQ(used.StageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS], DWORD{D3DTTFF_DISABLE});
  EXPECT_EQ(used.StageStates[1][D3DTSS_COLOROP], DWORD{D3DTOP_DISABLE});
  EXPECT_EQ(used.SamplerStates[0][D3DSAMP_MINFILTER], DWORD{D3DTEXF_LINEAR});
  EXPECT_EQ(used.SamplerStates[0][D3DSAMP_ADDRESSU], DWORD{D3DTADDRESS_CLAMP});
  EXPECT_EQ(used.Textures[0], Texture);
  EXPECT_EQ(used.FVF, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  EXPECT_FALSE(used.PixelShader);

  ExpectSameState(before, Device->State());
}

// The rectangle picks 4 x 2 texels, and the centre is taken off the position: left is 100 - 1 -
// 0.5 = 98.5 and right is 98.5 + 4 = 102.5. U and V stay fractions of the whole texture, not of
// the rectangle.
TEST_F(SpriteTest, SourceRectangleAndCentreShapeTheQuad) {
  const RECT source{2, 1, 6, 3};
  const D3DXVECTOR3 centre(1, 1, 0), position(100, 50, 0);
  Sprite->Begin(0);
  Sprite->Draw(Texture, &source, &centre, &position, 0xFFFFFFFF);
  Sprite->End();
  ASSERT_EQ(Device->Draws().size(), 1u);
  const RecordedDraw& draw = Device->Draws()[0];
  EXPECT_EQ(draw.State.RenderStates[D3DRS_ALPHABLENDENABLE], DWORD{FALSE});
  // Vertices 0 and 5 of a quad's six are its top left and bottom right; GlyphQuads relies on the
  // same order.
  const auto topLeft = draw.VertexAs<SpriteVertex>(0), bottomRight = draw.VertexAs<SpriteVertex>(5);
  EXPECT_EQ(topLeft.X, 98.5f);
  EXPECT_EQ(topLeft.Y, 48.5f);
  EXPECT_EQ(topLeft.U, 2.0f / 8);
  EXPECT_EQ(topLeft.V, 1.0f / 4);
  EXPECT_EQ(bottomRight.X, 102.5f);
  EXPECT_EQ(bottomRight.V, 3.0f / 4);
}

TEST_F(SpriteTest, BatchesByTextureAndRefusesMisuse) {
  std::shared_ptr<IDirect3DTexture9> second;
  D3DXCreateTexture(Device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, second);
  EXPECT_EQ(Sprite->Draw(Texture, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);  // before Begin
  ASSERT_EQ(Sprite->Begin(D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  EXPECT_EQ(Sprite->Begin(0), D3DERR_INVALIDCALL);
  // The two uses of one texture are not neighbours, so two draws come out only if the batch is
  // sorted.
  for (const auto& texture : {Texture, second, Texture}) Sprite->Draw(texture, nullptr, nullptr, nullptr, 0);
  // A refused draw must leave the open batch usable: End still succeeds and the three good quads
  // are all there.
  EXPECT_EQ(Sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(Sprite->End(), D3D_OK);
  ASSERT_EQ(Device->Draws().size(), 2u);  // the two quads of one texture share a draw
  // The sum leaves open which texture goes first: 4 triangles for one and 2 for the other, either
  // way round.
  EXPECT_EQ(Device->Draws()[0].PrimitiveCount + Device->Draws()[1].PrimitiveCount, 6u);
  EXPECT_EQ(Sprite->Begin(0x4000), D3DERR_INVALIDCALL);

  // An empty batch touches nothing.
  Device->ClearLog();
  Sprite->Begin(D3DXSPRITE_ALPHABLEND);
  Sprite->End();
  EXPECT_TRUE(Device->Calls().empty());
}

class FontTest : public SpriteTest {
 protected:
  void SetUp() override {
    // The base goes first, as the font is created on its device.
    SpriteTest::SetUp();
    // The height of 10 is the line height that the font tests count in.
    D3DXFONT_DESCA desc{10, 0, 0, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, "MS Sans Seriff"};
    ASSERT_EQ(D3DXCreateFontIndirectA(Device, &desc, Font), D3D_OK);
    Device->ClearLog();
  }

  // Every glyph quad of the only draw, as (left, top, right, bottom) corners.
  std::vector<RECT> GlyphQuads() const {
    std::vector<RECT> quads;
    // With no draw or several the list stays empty, so a size check also proves that the glyphs
    // shared one draw.
    if (Device->Draws().size() != 1) return quads;
    const RecordedDraw& draw = Device->Draws()[0];
    for (UINT i = 0; i + 5 < draw.VertexCount(); i += 6) {
      const auto a = draw.VertexAs<SpriteVertex>(i), d = draw.VertexAs<SpriteVertex>(i + 5);
      // Adding a half undoes the half pixel shift, so 39.5 comes back as 40.
      quads.push_back({int32_t(a.X + 0.5f), int32_t(a.Y + 0.5f), int32_t(d.X + 0.5f), int32_t(d.Y + 0.5f)});
    }
    return quads;
  }

  std::shared_ptr<ID3DXFont> Font;
};

TEST_F(FontTest, DrawsGlyphQuadsFromTheRectanglesCornerAndRestoresStates) {
  SetCallerStates();
  const D3D9StateBlock before = Device->State();
  Device->ClearLog();
  const RECT rect{40, 30, 640, 480};
  // Without a sprite the font draws by itself; -1 reads up to the terminator, and the result is
  // the text's height.
  EXPECT_EQ(Font->DrawTextA(nullptr, "FPS: 60", -1, &rect, 0, 0xFFFFFF00), 10);
  const std::vector<RECT> quads = GlyphQuads();
  ASSERT_EQ(quads.size(), 6u);  // the space draws nothing
  EXPECT_GE(quads[0].left, 40);
  EXPECT_LE(quads[0].left, 42);
  // Zero is below any left edge in a rectangle that starts at 40; strictly growing edges then show
  // the glyphs run left to right.
  int previousLeft = 0;
  for (const RECT& q : quads) {
    EXPECT_GE(q.top, 30);
    EXPECT_LE(q.bottom, 40);  // inside one 10-pixel line
    EXPECT_GT(q.left, previousLeft);
    previousLeft = q.left;
  }
  EXPECT_EQ(Device->Draws()[0].VertexAs<SpriteVertex>(0).Diffuse, 0xFFFFFF00u);
  EXPECT_EQ(Device->Draws()[0].State.RenderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
  ExpectSameState(before, Device->State());
}

TEST_F(FontTest, CountsLinesClipsAndDrawsNothingForNoText) {
  const RECT rect{0, 0, 640, 480};
  EXPECT_EQ(Font->DrawTextA(nullptr, "", -1, &rect, 0, 0xFFFFFFFF), 0);
  // A count of 0 wins over a string that has characters.
  EXPECT_EQ(Font->DrawTextA(nullptr, "Hello", 0, &rect, 0, 0xFFFFFFFF), 0);
  EXPECT_TRUE(Device->Draws().empty());

  // The count cuts the text to "He": two glyphs, still one line high.
  EXPECT_EQ(Font->DrawTextA(nullptr, "Hello", 2, &rect, 0, 0xFFFFFFFF), 10);
  EXPECT_EQ(GlyphQuads().size(), 2u);
  // GlyphQuads wants exactly one draw, so the log is emptied before each further text.
  Device->ClearLog();
  // Two lines of 10 give 20, and the line break itself makes no quad.
  EXPECT_EQ(Font->DrawTextA(nullptr, "A\nB", -1, &rect, 0, 0xFFFFFFFF), 20);
  const std::vector<RECT> lines = GlyphQuads();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].top - lines[0].top, 10);

  Device->ClearLog();
  const RECT narrow{0, 0, 12, 480};
  Font->DrawTextA(nullptr, "WWWWWW", -1, &narrow, 0, 0xFFFFFFFF);
  // Format 0 has no DT_NOCLIP, so no glyph may reach past the rectangle's right edge.
  for (const RECT& q : GlyphQuads()) EXPECT_LE(q.right, 12);

  // A sprite without an open batch cannot take the glyphs.
  EXPECT_EQ(Font->DrawTextA(Sprite.get(), "Hi", -1, &rect, 0, 0xFFFFFFFF), 0);
}
