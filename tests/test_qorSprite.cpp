// Sprite on the recording backend: the drawing colour, the texture and its
// error texts, and what Draw sends.
#include "qorSprite.h"
#include "spine_fixture.h"

namespace {
// The fixture builds a whole engine on the recording backend and keeps a second, typed handle on
// the same device. Tests act through D3D and a sprite, then read the log or arm failures through
// Recording. The sprites borrow a raw engine pointer, so they stay locals of the test body and die
// before the fixture's members.
class SpriteTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    D3D = std::make_unique<TqorD3D>(nullptr, 640, 480, 0, true, false, true, true, false, true, true, 0);
    Recording = std::dynamic_pointer_cast<RecordingDevice>(D3D->Device);
  }
  std::unique_ptr<TqorD3D> D3D;
  std::shared_ptr<RecordingDevice> Recording;
};

TEST_F(SpriteTest, DrawColorFollowsAlphaAndColor) {
  TqorSprite sprite(D3D.get());
  ASSERT_TRUE(sprite.Ok);
  EXPECT_EQ(sprite.DrawColor, 0xFFFFFFFFu);
  sprite.SetAlpha(0);
  EXPECT_EQ(sprite.DrawColor, 0x00FFFFFFu);
  sprite.SetAlpha(255);
  sprite.SetColor(0x000000);
  EXPECT_EQ(sprite.DrawColor, 0xFF000000u);
  // Colour before alpha here, alpha before colour above: neither setter may disturb the other's
  // bits. 0x80 in the top byte and 0x123456 below give 0x80123456.
  sprite.SetColor(0x123456);
  sprite.SetAlpha(0x80);
  EXPECT_EQ(sprite.DrawColor, 0x80123456u);
}

TEST_F(SpriteTest, TextureSizeSourceRectAndFill) {
  TqorSprite sprite(D3D.get());
  std::shared_ptr<IDirect3DTexture9> handedOut;
  sprite.CreateTexture(640, 60, D3DFMT_A8R8G8B8, handedOut);
  ASSERT_TRUE(sprite.Ok) << sprite.ErrorText;
  EXPECT_EQ(handedOut, sprite.Texture);
  EXPECT_EQ(sprite.Width, 640);
  EXPECT_EQ(sprite.Height, 60);
  EXPECT_EQ(sprite.SourceRect.right, 640);
  EXPECT_EQ(sprite.SourceRect.bottom, 60);
  EXPECT_GT(sprite.Texture->GetLevelCount(), 1u);  // a full mip chain

  ASSERT_TRUE(sprite.FillColor(10, 20, 30));
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(sprite.Texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, and the fill sets alpha to 0xFF.
  EXPECT_EQ(static_cast<const D3DCOLOR*>(locked.pBits)[0], 0xFF0A141Eu);
  sprite.Texture->UnlockRect(0);
}

TEST_F(SpriteTest, FailuresRecordTheirTexts) {
  {
    TqorSprite sprite(D3D.get());
    // Armed after the constructor has run, so the one failure is left for CreateTexture.
    Recording->TextureCreation().FailNext(1);
    std::shared_ptr<IDirect3DTexture9> handedOut;
    sprite.CreateTexture(64, 64, D3DFMT_A8R8G8B8, handedOut);
    EXPECT_FALSE(handedOut);
    EXPECT_EQ(sprite.ErrorText, "Sprite load texture from file error.");
  }
  {
    TqorSprite sprite(D3D.get());
    // No CreateTexture came first, so there is no texture to fill.
    EXPECT_FALSE(sprite.FillColor(0, 0, 0));
    EXPECT_EQ(sprite.ErrorText, "Sprite fill texture error.");
  }
}

TEST_F(SpriteTest, DrawSendsOneQuadAtThePositionAndNothingWhenHidden) {
  TqorSprite sprite(D3D.get());
  std::shared_ptr<IDirect3DTexture9> texture;
  sprite.CreateTexture(640, 60, D3DFMT_A8R8G8B8, texture);
  sprite.FillColor(0, 0, 0);
  sprite.SetX(0);
  sprite.SetY(421);
  Recording->ClearLog();
  D3D->Device->BeginScene();
  sprite.Draw();
  D3D->Device->EndScene();
  ASSERT_EQ(Recording->Draws().size(), 1u);
  EXPECT_EQ(Recording->Draws()[0].State.Textures[0], texture);
  EXPECT_EQ(Recording->Draws()[0].State.FVF & D3DFVF_POSITION_MASK, D3DFVF_XYZRHW);

  sprite.Visible = false;
  // Emptied again, because a hidden sprite may not make even a state call.
  Recording->ClearLog();
  sprite.Draw();
  EXPECT_TRUE(Recording->Calls().empty());
}
}  // namespace
