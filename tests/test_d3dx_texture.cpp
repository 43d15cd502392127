// Loading textures from BMP, PNG and JPEG files in memory, creating them
// with D3DX's defaults, and filling them from a function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "d3dx_texture.h"
#include "image_fixtures.h"
#include "image_resample.h"
#include "recording_device_fixture.h"

namespace {

// Feeds image files built in memory to the D3DX loaders and reads the resulting texels back by
// locking the texture. Small pictures with known colours are encoded by fixtures into each file
// type, so the expected texels don't depend on which decoder ran. Most checks are tables of cases
// run in a loop: good files are compared texel by texel, while bad ones must give
// D3DXERR_INVALIDDATA and no texture. Halving is checked against the general resampler, and
// filling against values worked out from the callback.
constexpr D3DCOLOR Red = 0xFFFF0000, Blue = 0xFF0000FF;

// Three texels wide (not a power of two), red row on top of a blue row.
TestPicture RedOverBlue(BYTE topAlpha = 0xFF) {
  // Only the alpha byte is replaced: 0x80 gives 0x80FF0000. Files without alpha use the default
  // and stay opaque.
  const D3DCOLOR top = (DWORD(topAlpha) << 24) | (Red & 0xFFFFFF);
  return {3, 2, {top, top, top, Blue, Blue, Blue}};
}

// Reads one texel of a 32-bit format; other texel sizes would need a different step than x * 4.
D3DCOLOR Texel(IDirect3DTexture9& texture, UINT level, UINT x, UINT y) {
  D3DLOCKED_RECT locked{};
  // A failed lock turns into a colour no test expects, so the comparison fails instead of reading
  // through a null pointer.
  if (FAILED(texture.LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return 0xDEADBEEF;
  D3DCOLOR texel;
  // Rows are Pitch bytes apart, which may be more than width * 4.
  std::memcpy(&texel, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  // The level must be unlocked before the next call locks it again.
  texture.UnlockRect(level);
  return texel;
}

// Each channel within `tolerance` (JPEG is lossy even at best quality).
::testing::AssertionResult ColourNear(D3DCOLOR expected, D3DCOLOR actual, int tolerance) {
  // Shifts 0, 8, 16 and 24 visit blue, green, red and alpha, so alpha is held to the tolerance
  // too.
  for (int shift = 0; shift < 32; shift += 8) {
    // Converted to int before subtracting, as an unsigned difference would wrap when the actual
    // value is the larger.
    const int e = int(expected >> shift & 0xFF), a = int(actual >> shift & 0xFF);
    if (std::abs(e - a) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << ", got 0x" << actual;
  }
  return ::testing::AssertionSuccess();
}

// One file type and what loading it must give. File is a function, so the bytes are built inside
// the loop, under the case's trace name.
struct FormatCase {
  const char* Name;
  std::function<std::vector<BYTE>()> File;
  // The format the loader must choose when the caller names none; in the table, files without
  // alpha give X8R8G8B8, except the palette bitmap.
  D3DFORMAT Format;
  BYTE TopAlpha;
  int Tolerance;
};

}  // namespace

TEST(D3DXTextureLoading, DecodesEveryFormatTopRowFirstRoundedUpWithAFullChain) {
  const FormatCase cases[] = {
      {"BMP 24-bit", [] { return Bmp24(RedOverBlue()); }, D3DFMT_X8R8G8B8, 0xFF, 0},
      {"BMP 8-bit palette", [] { return Bmp8(RedOverBlue()); }, D3DFMT_A8R8G8B8, 0xFF, 0},
      {"BMP 32-bit bitfields with alpha", [] { return Bmp32Bitfields(RedOverBlue(0x80)); }, D3DFMT_A8R8G8B8, 0x80, 0},
      {"PNG RGB", [] { return Png(RedOverBlue(), false); }, D3DFMT_X8R8G8B8, 0xFF, 0},
      {"PNG with alpha", [] { return Png(RedOverBlue(0x80), true); }, D3DFMT_A8R8G8B8, 0x80, 0},
      {"JPEG", [] { return Jpeg(RedOverBlue()); }, D3DFMT_X8R8G8B8, 0xFF, 8},
  };
  const auto device = MakeRecordingDevice();
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<BYTE> file = c.File();
    std::shared_ptr<IDirect3DTexture9> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, file.data(), UINT(file.size()), texture), D3D_OK);
    // 3 x 2 becomes 4 x 2, then 2 x 1 and 1 x 1.
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // The width of 3 is rounded up to the next power of two; the height of 2 already is one.
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Format, c.Format);
    const D3DCOLOR top = (DWORD(c.TopAlpha) << 24) | (Red & 0xFFFFFF);
    // Each row is a single colour, so stretching 3 texels to 4 must leave it unchanged.
    for (UINT x = 0; x < 4; ++x) {
      EXPECT_TRUE(ColourNear(top, Texel(*texture, 0, x, 0), c.Tolerance)) << "x " << x;
      EXPECT_TRUE(ColourNear(Blue, Texel(*texture, 0, x, 1), c.Tolerance)) << "x " << x;
    }
    // The mip levels average the rows: half red, half blue.
    const D3DCOLOR mixed = (DWORD((c.TopAlpha + 0xFF + 1) / 2) << 24) | 0x800080;
    // Halves round up: 0xFF over two rows is 127.5, hence 0x80, and alpha 0x80 with 0xFF gives
    // (128 + 255 + 1) / 2 = 192. One more step of tolerance is allowed for the averaging.
    EXPECT_TRUE(ColourNear(mixed, Texel(*texture, 1, 1, 0), c.Tolerance + 1));
    EXPECT_TRUE(ColourNear(mixed, Texel(*texture, 2, 0, 0), c.Tolerance + 1));
  }
}

// Mip levels take a shortcut for the sides of power-of-two textures; it must
// give Resample's bytes exactly, halves rounded up included.
TEST(D3DXTextureLoading, HalfSizeGivesResamplesBytesForEverySide) {
  // The sizes mix powers of two, sides of 1 that can't shrink, even sides that are no power of
  // two, and odd sides.
  const struct {
    UINT Width, Height;
  } sizes[] = {{8, 8}, {8, 1}, {1, 8}, {2, 2}, {1, 1}, {16, 4}, {6, 10}, {5, 3}, {7, 1}, {3, 4}};
  // A fixed seed gives the same texels on every run, so a failure can be repeated.
  std::mt19937 noise(20);
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height));
    DecodedImage picture;
    picture.Width = size.Width;
    picture.Height = size.Height;
    picture.FileFormat = D3DFMT_A8R8G8B8;
    for (UINT i = 0; i < size.Width * size.Height; ++i) picture.Texels.push_back(static_cast<D3DCOLOR>(noise()));
    const DecodedImage half = HalfSize(picture);
    // Sides halve rounding down but never reach 0: 5 x 3 becomes 2 x 1, and 7 x 1 becomes 3 x 1.
    const DecodedImage expected = Resample(picture, std::max(size.Width / 2, 1u), std::max(size.Height / 2, 1u));
    EXPECT_EQ(half.Width, expected.Width);
    EXPECT_EQ(half.Height, expected.Height);
    EXPECT_EQ(half.FileFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(half.Texels, expected.Texels);
  }
}

// The same 24-bit file that loads as 4 x 2 by default stays 3 x 2 here, with one level. The key
// includes alpha, so it matches the opaque red row, which turns to transparent black, and leaves
// blue alone.
TEST(D3DXTextureLoading, ExKeepsTheFileSizeAndAppliesTheColourKey) {
  const auto device = MakeRecordingDevice();
  const std::vector<BYTE> file = Bmp24(RedOverBlue());
  std::shared_ptr<IDirect3DTexture9> texture;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT_NONPOW2,
                                                D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                D3DX_DEFAULT, D3DX_DEFAULT, Red, texture),
            D3D_OK);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 3u);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);  // the key needs an alpha channel
  EXPECT_EQ(Texel(*texture, 0, 2, 0), 0u);
  EXPECT_EQ(Texel(*texture, 0, 2, 1), Blue);
}

TEST(D3DXTextureLoading, GarbageAndTruncatedFilesFailCleanly) {
  const std::vector<BYTE> bmp = Bmp24(RedOverBlue()), png = Png(RedOverBlue(), false);
  const std::vector<BYTE> jpeg = Jpeg({16, 16, std::vector<D3DCOLOR>(256, Red)});
  std::vector<BYTE> hugeBmp = bmp;
  // The width is stored low byte first at offset 18, so these two bytes set bits 0 to 7 and 16 to
  // 23.
  hugeBmp[18] = 0xA0;  // width 0x800A0 = 524448
  hugeBmp[20] = 0x08;
  std::vector<BYTE> badPalette = Bmp8(RedOverBlue());
  // Bitmap rows run bottom up and are padded to 4 bytes, so the last 4 bytes are the top row.
  badPalette[badPalette.size() - 4] = 200;  // the top row's first index, past the two-colour palette
  std::vector<BYTE> corruptPng = png;
  // The PNG signature and header chunk take 33 bytes and the next chunk's length and type 8 more
  // at most, so the damage falls on chunk contents; the closing 12-byte chunk is spared.
  for (size_t i = 40; i < corruptPng.size() - 12; ++i) corruptPng[i] ^= 0x5A;
  // Bitmap headers that lie: each a copy of a good file with one field changed.
  const auto changed = [](std::vector<BYTE> file, size_t at, DWORD value) {
    // Writes the value low byte first over four bytes. The file came in by value, so the good
    // original stays as it was.
    for (int i = 0; i < 4; ++i) file[at + i] = BYTE(value >> (8 * i));
    return file;
  };
  // In this layout the colour masks start at offset 54, right after the 14-byte file header and
  // the 40-byte info header.
  const std::vector<BYTE> argb = Bmp32Bitfields(RedOverBlue(0x80));
  // A single row one texel over the limit: the side is too long though the picture is tiny.
  const std::vector<D3DCOLOR> wide(MaxImageSide + 1, 0xFF7F7F7F);

  const struct {
    const char* Name;
    std::vector<BYTE> Bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"BMP signature only", {'B', 'M', 0, 0}},
      {"BMP truncated", {bmp.begin(), bmp.end() - 6}},
      {"BMP absurd width", hugeBmp},
      {"BMP palette index out of range", badPalette},
      {"BMP header of an unknown size", changed(bmp, 14, 41)},
      {"BMP header longer than the file", changed(bmp, 14, 124)},
      {"BMP pixels past the file", changed(bmp, 10, DWORD(bmp.size()))},
      {"BMP pixels inside the header", changed(bmp, 10, 20)},
      {"BMP 24-bit marked RLE8", changed(bmp, 30, 1)},
      {"BMP holding a JPEG", changed(bmp, 30, 4)},
      {"BMP masks overlap", changed(argb, 54, 0xFFFF0000)},
      {"BMP mask with a hole", changed(argb, 58, 0x0000D000)},
      {"BMP mask wider than the pixel", changed(argb, 28, 16 | 6 << 16)},  // 16 bits, BI_ALPHABITFIELDS
      {"PNG truncated", {png.begin(), png.begin() + 40}},
      {"PNG corrupt", corruptPng},
      {"PNG palette shorter than its indices", PalettePng(3, 1, 4, {0, 3, 4})},
      {"PNG wider than any texture", Png({MaxImageSide + 1, 1, wide}, false)},
      {"JPEG header only", {jpeg.begin(), jpeg.begin() + 100}},
      {"JPEG truncated", {jpeg.begin(), jpeg.end() - 40}},
      {"JPEG wider than any texture", Jpeg({MaxImageSide + 1, 1, wide})},
  };
  const auto device = MakeRecordingDevice();
  for (const auto& c : cases) {
    std::shared_ptr<IDirect3DTexture9> texture;
    // An empty vector may hand over a null pointer with size 0, which must be refused like any
    // other bad data.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, c.Bytes.data(), UINT(c.Bytes.size()), texture),
              D3DXERR_INVALIDDATA)
        << c.Name;
    EXPECT_FALSE(texture) << c.Name;
  }
  // The same palette picture with every index in range is good.
  const std::vector<BYTE> inRange = PalettePng(3, 1, 5, {0, 3, 4});
  std::shared_ptr<IDirect3DTexture9> texture;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, inRange.data(), UINT(inRange.size()), texture), D3D_OK);
}

// Run-length bitmaps, 4 x 2, bottom row first in the codes: runs, literals
// with their padding, end of line, deltas, an early end of bitmap (skipped
// pixels are palette entry 0), runs past the right edge dropped; and codes
// that break the picture.
TEST(D3DXTextureLoading, RunLengthBitmapsExpandEveryCode) {
  const std::vector<D3DCOLOR> palette = {0xFF000000, Red, 0xFF00FF00, Blue};
  const struct {
    const char* Name;
    bool FourBit;
    // Pairs of count and value; a count of 0 starts a code: 0 ends the line, 1 ends the bitmap, 2
    // moves by the next two bytes, and 3 or more announces that many literal pixels. In the delta
    // case, one pixel of 3 leaves the cursor at x 1, the move by (2, 1) takes it to x 3 one row
    // up, and the 2 lands in the top row's last column.
    std::vector<BYTE> Codes;
    std::vector<BYTE> Indices;  // top row first; empty: the file is refused
  } cases[] = {
      {"RLE8 runs", false, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, {2, 2, 3, 3, 1, 1, 1, 1}},
      {"RLE8 literal, padded", false, {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 4, 2, 0, 1}, {2, 2, 2, 2, 1, 2, 3, 1}},
      {"RLE8 delta", false, {1, 3, 0, 2, 2, 1, 1, 2, 0, 1}, {0, 0, 0, 2, 3, 0, 0, 0}},
      {"RLE8 early end", false, {2, 1, 0, 1}, {0, 0, 0, 0, 1, 1, 0, 0}},
      {"RLE8 run past the right edge", false, {6, 1, 0, 0, 4, 2, 0, 1}, {2, 2, 2, 2, 1, 1, 1, 1}},
      {"RLE4 run alternates nibbles", true, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, {3, 1, 2, 0, 1, 2, 1, 2}},
      {"RLE4 odd run", true, {3, 0x31, 0, 0, 1, 0x20, 0, 1}, {2, 0, 0, 0, 3, 1, 3, 0}},
      {"run below the last row", false, {4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1}, {}},
      {"delta below the last row", false, {0, 2, 0, 3, 0, 1}, {}},
      {"no end of bitmap", false, {4, 1}, {}},
      {"literal cut short", false, {0, 5, 1, 2}, {}},
      {"index past the palette", false, {1, 9, 0, 1}, {}},
      {"RLE4 index past the palette", true, {2, 0x1F, 0, 1}, {}},
  };
  const auto device = MakeRecordingDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<BYTE> file = BmpRle(4, 2, c.FourBit, palette, c.Codes);
    std::shared_ptr<IDirect3DTexture9> texture;
    // The file's own size, one level and no filter bring the decoded pixels through untouched; a
    // colour key of 0 turns keying off.
    const HRESULT result =
        D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT_NONPOW2,
                                            D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                            D3DX_FILTER_NONE, D3DX_DEFAULT, 0, texture);
    if (c.Indices.empty()) {
      EXPECT_EQ(result, D3DXERR_INVALIDDATA);
      continue;
    }
    ASSERT_EQ(result, D3D_OK);
    // Indices count from the top left, so i = 5 is column 1 of the bottom row.
    for (UINT i = 0; i < 8; ++i) EXPECT_EQ(Texel(*texture, 0, i % 4, i / 4), palette[c.Indices[i]]) << "texel " << i;
  }
}

TEST(D3DXTextureLoading, DeviceFailureIsPassedOn) {
  const auto device = MakeRecordingDevice();
  const std::vector<BYTE> file = Png(RedOverBlue(), false);
  // The file itself is good, so the one refused texture creation is the only cause of failure.
  device->TextureCreation().FailNext(1);
  std::shared_ptr<IDirect3DTexture9> texture;
  EXPECT_FALSE(SUCCEEDED(D3DXCreateTextureFromFileInMemory(device, file.data(), UINT(file.size()), texture)));
  EXPECT_FALSE(texture);
}

TEST(D3DXCreateTextureAndFill, DefaultsAndEveryTexelOfEveryLevel) {
  const auto device = MakeRecordingDevice();
  std::shared_ptr<IDirect3DTexture9> texture;
  ASSERT_EQ(D3DXCreateTexture(device, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                              texture),
            D3D_OK);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  // 256, 128, 64, 32, 16, 8, 4, 2 and 1 make nine levels.
  EXPECT_EQ(texture->GetLevelCount(), 9u);

  // Zero levels asks for the full chain again: 4, 2 and 1, so level 2 is the 1 x 1 one.
  ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  // Red from u, green from v, blue from the texel width, alpha from the data.
  float alpha = 0.5f;
  // Called for each texel with its centre and size in texture coordinates; the last argument is
  // the pointer given to D3DXFillTexture.
  const auto gradient = [](D3DXVECTOR4* out, const D3DXVECTOR2* uv, const D3DXVECTOR2* size, void* data) {
    *out = {uv->x, uv->y, size->x, *static_cast<float*>(data)};
  };
  ASSERT_EQ(D3DXFillTexture(texture, gradient, &alpha), D3D_OK);
  // Texel (1, 2) of 4 x 4: centre (0.375, 0.625), size 0.25.
  EXPECT_EQ(Texel(*texture, 0, 1, 2), D3DXCOLOR(0.375f, 0.625f, 0.25f, 0.5f).ToARGB());
  // The 1 x 1 level: centre (0.5, 0.5), size 1.
  EXPECT_EQ(Texel(*texture, 2, 0, 0), D3DXCOLOR(0.5f, 0.5f, 1.0f, 0.5f).ToARGB());
  EXPECT_EQ(D3DXFillTexture(nullptr, gradient, &alpha), D3DERR_INVALIDCALL);
}
