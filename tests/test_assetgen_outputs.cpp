// Checks the art the build generates beside the program: the archive holds
// every item the show looks up, every picture decodes to a power-of-two
// size (with real alpha where the scenes blend by it), every mesh is a
// closed, consistently wound shell facing the way its scenes cull, the
// music is long enough, CD-rate stereo and below full scale, and the logo
// compiled into the program is the dialog's 200 x 160 JPEG.
// The device types declare TRUE and FALSE as constants: they must come
// before jpeglib, which otherwise defines them as macros.
#include "FerrolithLogo.h"
#include "image_decode.h"
#include "qorResource.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the generated archive, music and logo back and checks them against what the show needs.
// Decode picks a BMP, PNG or JPEG reader by the first bytes and fills a Picture, which the archive
// test then compares with the result of the show's own DecodeImage. LoadPacked unpacks a mesh and
// scales it, so that the winding is judged on the loaded shape. The archive and the music are
// opened by bare file name, so the tests must run in the folder that holds them.
const std::vector<std::string>& TextureKeys() {
  // Built once, on the first call, and shared by reference afterwards: 24 names here, 16 greetings
  // and 9 more make 49 textures.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"nyak", "MetalEnvMap", "Chip1Top", "SmallLitEnv", "Dioda", "Dioda2", "Eye128", "Flare", "Smoke", "Title",
                                  "DropEnv", "DropShadow", "particle", "Flare2", "Cube", "0", "1", "GreenCloud", "Circuit", "Gold01",
                                  "TV", "CubeShadow", "GlassEnv", "KosmEnv"};
    for (int i = 1; i <= 16; ++i) k.push_back("Greet" + std::to_string(i));
    for (const char* key : {"You", "Are", "NotSupported", "ByComputers", "Code", "Tolvan", "Music", "Nimbrel", "QzChipTop"}) k.push_back(key);
    return k;
  }();
  return keys;
}

// Drawn with source-alpha blending or as glows over other pictures.
const std::set<std::string> AlphaKeys = {"Cube", "0", "1", "Circuit", "TV", "CubeShadow", "DropShadow", "Flare", "Flare2", "particle", "Smoke",
                                         "You", "Are", "NotSupported", "ByComputers", "Code", "Tolvan", "Music", "Nimbrel"};

// An empty Error means the picture decoded. Both alpha bounds start at 255, so a picture without
// alpha counts as fully opaque.
struct Picture {
  int Width = 0, Height = 0;
  bool HasAlpha = false;
  int MinAlpha = 255, MaxAlpha = 255;
  std::string Error;
};

// Reads a little-endian number of up to four bytes, starting from the highest: the bytes 28 00
// (hex) give 0x28 = 40. There is no bounds check, so the caller must know the bytes exist.
uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

Picture DecodeBmp(std::span<const uint8_t> b) {
  Picture pic;
  // 54 bytes are the 14-byte file header and the smallest info header accepted below, 40 bytes;
  // the fixed offsets read next lie within them. The comma sets Error and then returns pic.
  if (b.size() < 54) return pic.Error = "short BMP", pic;
  const uint32_t offset = Le(&b[10], 4), header = Le(&b[14], 4), bpp = Le(&b[28], 2), compression = Le(&b[30], 4);
  pic.Width = static_cast<int>(Le(&b[18], 4));
  pic.Height = static_cast<int>(Le(&b[22], 4));
  if (header != 40 && header != 108 && header != 124) return pic.Error = "unknown BMP header size", pic;
  // Compression 0 is plain pixels, 3 is pixels described by channel masks.
  if (!(bpp == 24 && compression == 0) && !(bpp == 32 && compression == 3)) return pic.Error = "unexpected BMP pixel format", pic;
  // BMP rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 15 bytes and
  // takes (15 + 3) & ~3 = 16; 32-bit rows need no padding.
  const size_t row = bpp == 24 ? (3u * pic.Width + 3u) & ~3u : 4u * pic.Width;
  // The pixels must end exactly where the file does, and the size in the file header must agree,
  // so both truncated and padded files are refused.
  if (offset + row * pic.Height != b.size() || Le(&b[2], 4) != b.size()) return pic.Error = "BMP sizes disagree with the file", pic;
  if (bpp == 32) {
    // The alpha mask follows the red, green and blue masks of four bytes each, hence 54 + 12. This
    // value puts alpha in the top byte, the fourth in the file, which is why the loop below starts
    // at offset + 3.
    if (Le(&b[54 + 12], 4) != 0xFF000000u) return pic.Error = "32-bit BMP without an alpha mask", pic;
    pic.HasAlpha = true;
    // The bounds start the wrong way round so that the first pixel sets both.
    pic.MinAlpha = 255, pic.MaxAlpha = 0;
    for (size_t i = offset + 3; i < b.size(); i += 4) pic.MinAlpha = std::min<int>(pic.MinAlpha, b[i]), pic.MaxAlpha = std::max<int>(pic.MaxAlpha, b[i]);
  }
  return pic;
}

Picture DecodePng(std::span<const uint8_t> b) {
  Picture pic;
  png_image image{};
  // libpng's simplified reader wants a zeroed struct with the version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, b.data(), b.size())) return pic.Error = image.message, pic;
  pic.Width = static_cast<int>(image.width), pic.Height = static_cast<int>(image.height);
  // The stored format must be looked at before the next line replaces it with the one wanted for
  // output. Afterwards a PNG without alpha would look as if it had some.
  pic.HasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return pic.Error = image.message, pic;
  pic.MinAlpha = 255, pic.MaxAlpha = 0;
  for (size_t i = 3; i < pixels.size(); i += 4) pic.MinAlpha = std::min<int>(pic.MinAlpha, pixels[i]), pic.MaxAlpha = std::max<int>(pic.MaxAlpha, pixels[i]);
  return pic;
}

Picture DecodeJpeg(std::span<const uint8_t> b) {
  Picture pic;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, b.data(), static_cast<unsigned long>(b.size()));
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&info);
    pic.Width = static_cast<int>(info.output_width), pic.Height = static_cast<int>(info.output_height);
    // Holds one decoded row, reused for the whole picture: only the size is wanted, but reading
    // the rows runs the decoder over the image data.
    std::vector<uint8_t> row(static_cast<size_t>(info.output_width * info.output_components));
    JSAMPROW rows[] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    // jpeglib treats finishing before the last row has been read as an error, so the loop above
    // has to run to the end.
    jpeg_finish_decompress(&info);
  } else {
    pic.Error = "bad JPEG header";
  }
  jpeg_destroy_decompress(&info);
  return pic;
}

Picture Decode(const TqorResourceItem& item) {
  const std::span<const uint8_t> b = item.Bytes();
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return DecodeBmp(b);
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P') return DecodePng(b);
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) return DecodeJpeg(b);
  Picture unknown;
  unknown.Error = "not a BMP, PNG or JPEG file";
  return unknown;
}

// A power of two has a single bit set, which v - 1 clears: 512 & 511 is 0, while 384 & 383 is 256.
// The v > 0 test is needed because 0 would pass the bit test.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class GeneratedArchive : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Archive.Open("Ferrolith.qrs")) << Archive.ErrorText; }

  TqorResourceItem Read(const std::string& key) {
    TqorResourceItem item;
    // EXPECT records a failed look-up and lets the test go on, so one run can report several
    // missing items.
    EXPECT_TRUE(Archive.ReadByName(key, item)) << Archive.ErrorText;
    return item;
  }

  TqorResource Archive;
};

TEST_F(GeneratedArchive, HoldsEveryItemTheShowLooksUpAndNothingElse) {
  std::vector<std::string> keys = TextureKeys();
  for (const char* key : {"pshBlur", "pshBlurSmoke", "pshSinus", "Bogancs", "Duck", "Torus"}) keys.push_back(key);
  for (const std::string& key : keys) EXPECT_NE(Read(key).Size, 0u) << key;
  // The 49 textures, three shaders and three meshes make 55. With each name found above, an equal
  // count leaves no room for an extra item.
  EXPECT_EQ(Archive.ItemCount, static_cast<int32_t>(keys.size()));
  // Every stored form the loaders must handle occurs.
  std::set<std::pair<int, bool>> kindsAndPacking;
  // The walk must start at the first item, wherever the look-ups above left the reader.
  Archive.Rewind();
  TqorResourceItem item;
  while (Archive.ReadNextHeader(item)) kindsAndPacking.insert({item.Kind, item.Compressed != 0});
  // Six pairs are required: kinds 1, 2 and 3, each both compressed and not.
  for (int kind : {1, 2, 3}) EXPECT_TRUE(kindsAndPacking.count({kind, true}) && kindsAndPacking.count({kind, false})) << "kind " << kind;
}

TEST_F(GeneratedArchive, PicturesDecodeToPowerOfTwoSizesWithAlphaWhereBlended) {
  std::set<std::string> formats;
  for (const std::string& key : TextureKeys()) {
    const TqorResourceItem item = Read(key);
    const Picture pic = Decode(item);
    ASSERT_TRUE(pic.Error.empty()) << key << ": " << pic.Error;
    EXPECT_TRUE(PowerOfTwo(pic.Width) && PowerOfTwo(pic.Height)) << key << " is " << pic.Width << "x" << pic.Height;
    if (AlphaKeys.count(key)) {
      EXPECT_TRUE(pic.HasAlpha) << key << " is stored without alpha";
      // The bounds must lie more than 100 apart: alpha from 0 to 255 passes, from 200 to 255
      // fails. An alpha channel that is present but nearly flat is caught this way.
      EXPECT_LT(pic.MinAlpha + 100, pic.MaxAlpha) << key << "'s alpha hardly varies";
    }
    // The first two bytes tell the three formats apart, so the set ends with one entry per format
    // in use. Decode has succeeded by now, so the two bytes exist.
    formats.insert(std::string(reinterpret_cast<const char*>(item.Bytes().data()), 2));
    // And the show's own texture loader reads it alike.
    DecodedImage decoded;
    ASSERT_EQ(DecodeImage(item.Bytes().data(), item.Size, decoded), D3D_OK) << key;
    EXPECT_EQ(static_cast<int>(decoded.Width), pic.Width) << key;
    EXPECT_EQ(static_cast<int>(decoded.Height), pic.Height) << key;
    // Compared as two truths, so the loader fails both by losing alpha and by reporting alpha that
    // the file does not have.
    EXPECT_EQ(decoded.FileFormat == D3DFMT_A8R8G8B8, pic.HasAlpha) << key;
  }
  EXPECT_EQ(formats.size(), 3u) << "BMP, PNG and JPEG items expected";
}

TEST_F(GeneratedArchive, ShaderSourcesDefineTheirEntryAndConstants) {
  const struct {
    const char* Key;
    std::vector<std::string> Needed;
  } shaders[] = {
      {"pshBlur", {"float4 BlurShader(", "float fBlurLevel;", "tex2D("}},
      {"pshBlurSmoke", {"float4 BlurSmokeShader(", "float fSmokeLevel", "float fOnePixel", "tex2D("}},
      {"pshSinus", {"float4 SinusShader(", "float fSinusLevel;", "tex2D("}},
  };
  for (const auto& shader : shaders) {
    const TqorResourceItem item = Read(shader.Key);
    // The length is given because the stored text need not end in a zero byte.
    const std::string source(reinterpret_cast<const char*>(item.Bytes().data()), item.Size);
    for (const std::string& text : shader.Needed) EXPECT_NE(source.find(text), std::string::npos) << shader.Key << " lacks " << text;
    // HLSL for Direct3D 9, not GLSL.
    for (const char* glsl : {"#version", "vec4 ", "texture("}) EXPECT_EQ(source.find(glsl), std::string::npos) << shader.Key << " has " << glsl;
  }
}

// The mesh as the engine loads it: coordinates divided by the extreme of
// larger magnitude (the negative one on a tie, which mirrors the mesh).
struct LoadedMesh {
  std::vector<std::array<double, 3>> Vertices;
  std::vector<std::array<int, 3>> Faces;  // from 1
};

// The item is a run of signed 16-bit little-endian words: the vertex count, the face count, three
// coordinates per vertex, then three vertex numbers per face. On bad counts or a wrong size the
// mesh comes back empty, which the caller must check.
LoadedMesh LoadPacked(const TqorResourceItem& item) {
  LoadedMesh mesh;
  const std::span<const uint8_t> b = item.Bytes();
  auto word = [&](size_t i) { return static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
  EXPECT_GE(b.size(), 4u);
  if (b.size() < 4) return mesh;
  const int v = word(0), f = word(1);
  EXPECT_GT(v, 0);
  EXPECT_GT(f, 0);
  EXPECT_EQ(b.size(), 2u * (2 + 3u * v + 3u * f)) << "counts disagree with the data";
  // The EXPECT lines above only record a failure, so this repeats their conditions to keep the
  // loops below inside the data. With 4 vertices and 4 faces the size must be 2 * (2 + 12 + 12) =
  // 52 bytes.
  if (v <= 0 || f <= 0 || b.size() != 2u * (2 + 3u * v + 3u * f)) return mesh;
  int lo = 1 << 30, hi = -(1 << 30);
  // One pair of extremes serves all three axes, so the scaling keeps the mesh's proportions.
  for (size_t i = 2; i < 2 + 3u * v; ++i) lo = std::min<int>(lo, word(i)), hi = std::max<int>(hi, word(i));
  // With extremes -200 and 150 the factor is -1/200: -200 becomes 1 and 150 becomes -0.75. The
  // sign flip turns the winding inside out, so it has to be applied before the volume is measured.
  const double factor = std::abs(hi) > std::abs(lo) ? 1.0 / hi : 1.0 / lo;
  for (int i = 0; i < v; ++i) mesh.Vertices.push_back({word(2 + 3 * i) * factor, word(3 + 3 * i) * factor, word(4 + 3 * i) * factor});
  for (int i = 0; i < f; ++i) mesh.Faces.push_back({word(2 + 3 * v + 3 * i), word(3 + 3 * v + 3 * i), word(4 + 3 * v + 3 * i)});
  return mesh;
}

TEST_F(GeneratedArchive, MeshesAreClosedShellsFacingTheirScenesCulling) {
  // +1: (p2 - p1) x (p3 - p1) points outward, the outside shows under
  // counter-clockwise culling. -1: inward, so the engine's negated normals
  // point outward (the burr is seen under clockwise culling and from inside).
  // Backed meshes follow their outward shell with two reversed copies of
  // it, which turn the engine's normals outward and are never drawn.
  struct Facing {
    int Sign;
    bool Backed;
  };
  const std::map<std::string, Facing> facing = {{"Bogancs", {-1, false}}, {"Duck", {+1, true}}, {"Torus", {+1, true}}};
  for (const auto& [key, expectedFacing] : facing) {
    const int expected = expectedFacing.Sign;
    LoadedMesh mesh = LoadPacked(Read(key));
    ASSERT_FALSE(mesh.Faces.empty()) << key;
    if (expectedFacing.Backed) {
      const size_t shell = mesh.Faces.size() / 3;
      // The division above rounds down, so this catches a face count that is not a multiple of
      // three: 10 faces give a shell of 3, and 9 is not 10.
      ASSERT_EQ(mesh.Faces.size(), 3 * shell) << key;
      for (size_t i = shell; i < mesh.Faces.size(); ++i) {
        const auto& front = mesh.Faces[i % shell];
        const auto& back = mesh.Faces[i];
        // Swapping the last two corners reverses a face: 1, 2, 3 becomes 1, 3, 2.
        ASSERT_TRUE(back[0] == front[0] && back[1] == front[2] && back[2] == front[1]) << key << " face " << i;
      }
      // The copies must go before the checks below. Left in, they would use edges three times the
      // same way, and their two negative volumes would outweigh the shell's.
      mesh.Faces.resize(shell);
    }
    EXPECT_LE(mesh.Faces.size(), 4000u) << key;
    std::map<std::pair<int, int>, int> edges;
    double volume = 0;
    for (const auto& face : mesh.Faces) {
      // Vertex numbers count from 1. This must hold before the lookups below subtract 1 and index
      // with them.
      for (int corner : face) ASSERT_TRUE(corner >= 1 && corner <= static_cast<int>(mesh.Vertices.size())) << key << " names vertex " << corner;
      // Edges are counted with their direction: face 1, 2, 3 adds 1-2, 2-3 and 3-1.
      for (int k = 0; k < 3; ++k) ++edges[{face[k], face[(k + 1) % 3]}];
      const auto& a = mesh.Vertices[face[0] - 1];
      const auto& b = mesh.Vertices[face[1] - 1];
      const auto& c = mesh.Vertices[face[2] - 1];
      // Adds a . (b x c), six times the signed volume between the face and the origin. Over a
      // closed shell the sum is positive when the faces wind outward, wherever the origin lies.
      // Only the sign is used, so the six is not divided out.
      volume += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    for (const auto& [edge, count] : edges) {
      ASSERT_EQ(count, 1) << key << ": edge " << edge.first << "-" << edge.second << " used twice the same way";
      // In a closed, consistently wound shell two neighbouring faces run along their shared edge
      // in opposite directions. An edge without its reverse is a hole or a flipped face.
      ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << key << ": edge " << edge.first << "-" << edge.second << " has no partner";
    }
    EXPECT_GT(volume * expected, 0) << key << " is wound the wrong way round after loading";
  }
}

TEST(GeneratedMusic, IsLongStereoCdRateAndBelowFullScale) {
  OggVorbis_File file;
  ASSERT_EQ(ov_fopen("Ferrolith.ogg", &file), 0);
  const vorbis_info* info = ov_info(&file, -1);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 44100);
  EXPECT_GE(ov_time_total(&file, -1), 162.0);
  float peak = 0;
  double energy = 0;
  long frames = 0;
  float** pcm = nullptr;
  int section = 0;
  // The read returns the frames decoded, 0 at the end and a negative number on an error. An error
  // also ends the loop, and the frame count below then shows how much was really decoded. The
  // buffers in pcm belong to the decoder and last only until the next read.
  for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0; frames += n)
    for (long i = 0; i < n; ++i)
      for (int ch = 0; ch < 2; ++ch) peak = std::max(peak, std::abs(pcm[ch][i])), energy += pcm[ch][i] * pcm[ch][i];
  ov_clear(&file);
  EXPECT_GE(frames, 162L * 44100);
  // Float samples are not cut off at full scale, so a peak of 1 or more is still visible here.
  EXPECT_LT(peak, 1.0f) << "the decoded music clips";
  // The root of the mean square over both channels, hence twice the frames. It catches a file of
  // the right length with hardly any sound in it.
  EXPECT_GT(std::sqrt(energy / (2.0 * frames)), 0.05) << "the music is nearly silent";
}

TEST(GeneratedLogo, IsTheDialogsPictureSize) {
  const Picture logo = DecodeJpeg({FerrolithLogoJpeg, FerrolithLogoJpegSize});
  ASSERT_TRUE(logo.Error.empty()) << logo.Error;
  EXPECT_EQ(logo.Width, 200);
  EXPECT_EQ(logo.Height, 160);
}

}  // namespace
