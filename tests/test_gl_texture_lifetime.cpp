// Texels live only in GL once a lock is let go: what was written still
// draws and locks the same, also after a device Reset, and levels nobody
// wrote read as zeros.
#include <cstring>

#include "gl_device_fixture.h"
#include "gl_texture.h"

namespace {

// Each test writes a texture through locks and then looks at it two ways, by drawing it over the
// target and by locking it again. HeldBytes tells whether the texture object itself still keeps
// texels in between.
class GlTextureLifetime : public GlDeviceTest {
 protected:
  void DrawTextured(const std::shared_ptr<IDirect3DTexture9>& texture) {
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    DrawFullScreen(0xFFFFFFFF);
  }

  // One sample in each quadrant, well away from the seams between the colours.
  void ExpectQuadrants() {
    const std::vector<D3DCOLOR> pixels = ReadBack();
    for (const UINT y : {8u, 56u})
      for (const UINT x : {8u, 56u})
        EXPECT_TRUE(ColourNear(pixels[y * TargetSize + x], QuadrantTexel(x, y, TargetSize))) << x << ", " << y;
  }

  // Reset runs between EndScene and BeginScene, outside any scene. The target is cleared so that a
  // later check can't pass on pixels left from before.
  void ResetDevice() {
    ASSERT_EQ(Device().EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS params = Parameters();
    ASSERT_EQ(Device().Reset(&params), D3D_OK);
    ClearTarget();
    ASSERT_EQ(Device().BeginScene(), D3D_OK);
  }

  // Copies Pitch x Height bytes, so any row padding would be included. The copy is made before
  // UnlockRect because pBits is valid only while the level is locked; a failed lock gives an empty
  // vector.
  static std::vector<BYTE> LockedBytes(IDirect3DTexture9& texture, UINT level, DWORD flags = D3DLOCK_READONLY) {
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(texture.GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture.LockRect(level, &locked, nullptr, flags))) return {};
    const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
    std::vector<BYTE> bytes(bits, bits + size_t(locked.Pitch) * desc.Height);
    EXPECT_EQ(texture.UnlockRect(level), D3D_OK);
    return bytes;
  }

  static size_t HeldBytes(const std::shared_ptr<IDirect3DTexture9>& texture) {
    return std::dynamic_pointer_cast<GlTexture>(texture)->HeldTexelBytes();
  }
};

}  // namespace

TEST_F(GlTextureLifetime, WrittenTexelsDrawAndLockTheSameAfterTheCopyIsGoneAndAfterAReset) {
  const auto texture = MakeTexture(4, 4, [](UINT x, UINT y) { return QuadrantTexel(x, y, 4); });
  ASSERT_TRUE(texture);
  EXPECT_EQ(HeldBytes(texture), 0u);
  DrawTextured(texture);
  ExpectQuadrants();

  // The texture isn't written again after the Reset, so the second draw shows what outlived it.
  ResetDevice();
  DrawTextured(texture);
  ExpectQuadrants();
  const std::vector<BYTE> bytes = LockedBytes(*texture, 0);
  // 64 bytes over 4 rows means a pitch of 16, without padding, which the index below relies on.
  ASSERT_EQ(bytes.size(), 4u * 4u * 4u);
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) {
      D3DCOLOR texel;
      std::memcpy(&texel, &bytes[(y * 4 + x) * 4], 4);
      EXPECT_EQ(texel, QuadrantTexel(x, y, 4)) << x << ", " << y;
    }
  // The read-only lock has to let its copy go as well.
  EXPECT_EQ(HeldBytes(texture), 0u);
}

TEST_F(GlTextureLifetime, EveryFormatLocksBackTheBytesItWasGiven) {
  // The 16-bit texels are little-endian: 0x34, 0x12 is 0x1234, with the A1R5G5B5 alpha bit clear,
  // and 0xCD, 0xAB is 0xABCD, with it set. X8R8G8B8 is given 0xFF in its unused byte.
  const struct {
    const char* Name;
    D3DFORMAT Format;
    std::vector<BYTE> Bytes;  // one 2 x 1 level
  } cases[] = {
      {"A8R8G8B8", D3DFMT_A8R8G8B8, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x01}},
      {"X8R8G8B8", D3DFMT_X8R8G8B8, {0x12, 0x34, 0x56, 0xFF, 0x9A, 0xBC, 0xDE, 0xFF}},
      {"R5G6B5", D3DFMT_R5G6B5, {0x34, 0x12, 0xCD, 0xAB}},
      {"A1R5G5B5", D3DFMT_A1R5G5B5, {0x34, 0x12, 0xCD, 0xAB}},
      {"A4R4G4B4", D3DFMT_A4R4G4B4, {0x34, 0x12, 0xCD, 0xAB}},
      {"L8", D3DFMT_L8, {0x07, 0xF0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::shared_ptr<IDirect3DTexture9> texture;
    ASSERT_EQ(Device().CreateTexture(2, 1, 1, 0, c.Format, D3DPOOL_MANAGED, texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, c.Bytes.data(), c.Bytes.size());
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Comparing whole vectors also fixes the pitch: the L8 row must lock as exactly 2 bytes.
    EXPECT_EQ(LockedBytes(*texture, 0), c.Bytes);
  }
}

TEST_F(GlTextureLifetime, LevelsNobodyWroteReadAsZerosAndAPartialLockKeepsTheRest) {
  std::shared_ptr<IDirect3DTexture9> texture;
  ASSERT_EQ(Device().CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  EXPECT_EQ(LockedBytes(*texture, 1), std::vector<BYTE>(2 * 2 * 4, 0));

  // Nothing written yet: the texture draws black with alpha 0.
  DrawTextured(texture);
  EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF000000));

  // One texel of level 0 written through a rectangle; its neighbours and
  // the unwritten level stay zero.
  const RECT one{1, 2, 2, 3};
  D3DLOCKED_RECT locked{};
  // Right and bottom are exclusive, so the rectangle is the single texel in column 1, row 2, and
  // pBits points at that texel, not at the level's start.
  ASSERT_EQ(texture->LockRect(0, &locked, &one, 0), D3D_OK);
  *static_cast<D3DCOLOR*>(locked.pBits) = 0xFF00FF00;
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  std::vector<BYTE> expected(4 * 4 * 4, 0);
  const D3DCOLOR green = 0xFF00FF00;
  std::memcpy(&expected[(2 * 4 + 1) * 4], &green, 4);
  EXPECT_EQ(LockedBytes(*texture, 0), expected);
  EXPECT_EQ(LockedBytes(*texture, 1), std::vector<BYTE>(2 * 2 * 4, 0));

  // A second partial lock reads the first one's texel back before writing,
  // also when it discards: only its own rectangle is promised to be written.
  const RECT other{3, 0, 4, 1};
  ASSERT_EQ(texture->LockRect(0, &locked, &other, D3DLOCK_DISCARD), D3D_OK);
  *static_cast<D3DCOLOR*>(locked.pBits) = 0x80FF0000;
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  const D3DCOLOR red = 0x80FF0000;
  // Column 3 of row 0 starts at byte 12. The green texel is still in `expected`, so a discard that
  // dropped it would fail here.
  std::memcpy(&expected[3 * 4], &red, 4);
  EXPECT_EQ(LockedBytes(*texture, 0), expected);
  EXPECT_EQ(HeldBytes(texture), 0u);
}
