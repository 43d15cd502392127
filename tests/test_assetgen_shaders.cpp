// The post-process shader sources of the archive, compiled by the show's
// own compiler front and run on the OpenGL backend over small pictures:
// the blur softens an edge more as its level grows, the sine distortion
// leaves the picture alone at level 0 and bends it at 100, and the smoke
// blur drifts the picture upward while fading it by its level; and each
// draws what the show's earlier GLSL versions of them drew.
#include <gtest/gtest.h>

#include <map>

#include "Shaders.h"
#include "d3dx_shader.h"
#include "gl_device_fixture.h"

namespace {

class AssetgenShaders : public GlDeviceTest {
 protected:
  void Use(std::string_view key, const std::map<std::string, float>& constants) {
    const assetgen::ShaderAsset* asset = nullptr;
    for (const auto& shader : assetgen::ShaderAssets)
      if (shader.Key == key) asset = &shader;
    ASSERT_NE(asset, nullptr);
    std::unique_ptr<PixelShaderCode> code;
    std::string errors;
    std::shared_ptr<ID3DXConstantTable> table;
    const std::string entry(asset->EntryPoint);
    ASSERT_EQ(D3DXCompileShader(asset->Source.data(), static_cast<UINT>(asset->Source.size()), nullptr, nullptr, entry.c_str(), "ps_2_0", 0, code,
                                &errors, table),
              D3D_OK)
        << key << ": " << errors;
    ASSERT_EQ(Device().CreatePixelShader(*code, Shader), D3D_OK) << key;
    ASSERT_EQ(Device().SetPixelShader(Shader), D3D_OK);
    const std::shared_ptr<IDirect3DDevice9> device(&Device(), [](IDirect3DDevice9*) {});
    for (const auto& [name, value] : constants) ASSERT_EQ(table->SetFloat(device, name.c_str(), value), D3D_OK) << key << " " << name;
    ASSERT_EQ(Device().SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(Device().SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
  }

  // Draws `picture` through the bound shader over the whole target; returns the red channel of every pixel.
  std::vector<int> Pass(const std::shared_ptr<IDirect3DTexture9>& picture) {
    EXPECT_EQ(Device().SetTexture(0, picture), D3D_OK);
    DrawFullScreen(0xFFFFFFFF);
    std::vector<int> red;
    for (D3DCOLOR c : ReadBack()) red.push_back(Channel(c, 16));
    return red;
  }

  static int At(const std::vector<int>& red, UINT x, UINT y) { return red[y * TargetSize + x]; }

  std::shared_ptr<IDirect3DPixelShader9> Shader;
};

TEST_F(AssetgenShaders, BlurSoftensAnEdgeMoreAsItsLevelGrows) {
  // The blur measures its taps in texels of an 800x600 picture: pixel 31
  // of the target lies about two texels left of the edge at texel 396.
  auto edge = MakeTexture(800, 600, [](UINT x, UINT) { return x < 396 ? 0xFF000000u : 0xFFFFFFFFu; });
  Use("pshBlur", {{"fBlurLevel", 0.01f}});
  const std::vector<int> sharp = Pass(edge);
  Use("pshBlur", {{"fBlurLevel", 5.0f}});
  const std::vector<int> blurred = Pass(edge);
  // Just left of the edge: black when sharp, lifted when blurred.
  EXPECT_LT(At(sharp, 31, 20), 20);
  EXPECT_GT(At(blurred, 31, 20), 40);
  // Far from the edge (and from the wrap-around at the picture's border) it keeps the picture.
  EXPECT_LT(At(blurred, 16, 20), 10);
  EXPECT_GT(At(blurred, 48, 20), 245);
}

TEST_F(AssetgenShaders, SineDistortionBendsOnlyWithALevel) {
  auto stripes = MakeTexture(TargetSize, TargetSize, [](UINT x, UINT) { return (x / 4) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  Use("pshSinus", {{"fSinusLevel", 0.0f}});
  const std::vector<int> still = Pass(stripes);
  Use("pshSinus", {{"fSinusLevel", 100.0f}});
  const std::vector<int> bent = Pass(stripes);
  int changed = 0;
  for (UINT y = 0; y < TargetSize; ++y)
    for (UINT x = 0; x < TargetSize; ++x) {
      EXPECT_EQ(At(still, x, y), (x / 4) % 2 ? 255 : 0) << x << "," << y;
      changed += std::abs(At(bent, x, y) - At(still, x, y)) > 100;
    }
  EXPECT_GT(changed, static_cast<int>(TargetSize * TargetSize / 8));
}

TEST_F(AssetgenShaders, SmokeDriftsUpwardAndFadesByItsLevel) {
  // A white band over rows 32..39.
  auto band = MakeTexture(TargetSize, TargetSize, [](UINT, UINT y) { return y >= 32 && y < 40 ? 0xFFFFFFFFu : 0xFF000000u; });
  Use("pshBlurSmoke", {{"fSmokeLevel", 0.9f}, {"fOnePixel", 1.0f / TargetSize}});
  const std::vector<int> once = Pass(band);
  EXPECT_NEAR(At(once, 20, 35), 0.9 * 255, 6) << "inside the band: the level's share of the picture";
  EXPECT_GT(At(once, 20, 30), 20) << "the band creeps upward";
  EXPECT_LT(At(once, 20, 41), 10) << "and not downward";
}


// The GLSL the show's archive carried before its shaders were HLSL, as the
// device's pixel-shader contract takes it, with each constant read from
// the register the HLSL version's constant table gives it.
struct GlslShader {
  const char* Key;
  const char* Registers;  // #define lines: constant name to register
  const char* Source;
  const char* Entry;
};

const GlslShader GlslShaders[] = {
    {"pshBlur", "#define fBlurLevel PsConstants[0].x\n", R"(
vec4 BlurShader(vec2 uv)
{
    vec2 texel = 1.0 / vec2(textureSize(s0, 0));
    float r = fBlurLevel + 0.5;
    vec2 a = vec2(0.5, 1.0) * r * texel;
    vec2 b = vec2(1.0, -0.5) * r * texel;
    vec4 sum = texture(s0, uv + a) + texture(s0, uv - a)
             + texture(s0, uv + b) + texture(s0, uv - b);
    float centre = clamp(1.0 / (1.0 + fBlurLevel), 0.2, 1.0);
    return mix(sum * 0.25, texture(s0, uv), centre);
}
)", "BlurShader"},
    {"pshBlurSmoke", "#define fSmokeLevel PsConstants[0].x\n#define fOnePixel PsConstants[1].x\n", R"(
vec4 BlurSmokeShader(vec2 uv)
{
    vec2 up = vec2(0.0, 1.5 * fOnePixel);
    vec2 side = vec2(1.5 * fOnePixel, 0.0);
    vec4 sum = texture(s0, uv + up + side) + texture(s0, uv + up - side)
             + texture(s0, uv + 2.0 * up) + texture(s0, uv);
    return sum * (0.25 * fSmokeLevel);
}
)", "BlurSmokeShader"},
    {"pshSinus", "#define fSinusLevel PsConstants[0].x\n", R"(
vec4 SinusShader(vec2 uv)
{
    float swing = fSinusLevel * 0.0005;
    float wave = sin(uv.y * 31.0 + fSinusLevel * 0.21) + 0.35 * sin(uv.y * 83.0 - fSinusLevel * 0.13);
    return texture(s0, vec2(uv.x + swing * wave, uv.y));
}
)", "SinusShader"},
};

PixelShaderCode FromGlsl(const GlslShader& shader) {
  PixelShaderCode code;
  code.Source = code.SourceEs = std::string("uniform vec4 PsConstants[2];\nuniform sampler2D s0;\n") + shader.Registers +
                shader.Source + "vec4 PixelShaderColour() { return " + shader.Entry + "(TexCoord0); }\n";
  code.EntryPoint = shader.Entry;
  code.Profile = "ps_2_0";
  code.ConstantRegisters = 2;
  return code;
}

// At the levels the scenes use, and past them: within one level per channel
// of the GLSL, over an 800x600 picture of edges and gradients.
TEST_F(AssetgenShaders, DrawWhatTheirGlslVersionsDrew) {
  const auto picture = MakeTexture(800, 600, [](UINT x, UINT y) {
    const UINT checker = ((x / 9) + (y / 7)) % 2 ? 0xFF : 0x30;
    return 0xFF000000u | ((x * 7 + y * 3) % 256) << 16 | checker << 8 | ((x ^ y) & 0xFF);
  });
  const struct {
    const char* Key;
    std::map<std::string, float> Constants;
  } levels[] = {
      {"pshBlur", {{"fBlurLevel", 0.01f}}},
      {"pshBlur", {{"fBlurLevel", 1.3f}}},
      {"pshBlur", {{"fBlurLevel", 5.0f}}},
      {"pshBlurSmoke", {{"fSmokeLevel", 0.9f}, {"fOnePixel", 1.0f / 800}}},
      {"pshBlurSmoke", {{"fSmokeLevel", 0.95f}, {"fOnePixel", 1.0f / 800}}},
      {"pshSinus", {{"fSinusLevel", 0.0f}}},
      {"pshSinus", {{"fSinusLevel", 37.5f}}},
      {"pshSinus", {{"fSinusLevel", 100.0f}}},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.Key + (" at " + std::to_string(level.Constants.begin()->second)));
    Use(level.Key, level.Constants);
    ASSERT_EQ(Device().SetTexture(0, picture), D3D_OK);
    DrawFullScreen(0xFFFFFFFF);
    const std::vector<D3DCOLOR> hlsl = ReadBack();
    const GlslShader* glsl = nullptr;
    for (const GlslShader& shader : GlslShaders)
      if (std::string_view(shader.Key) == level.Key) glsl = &shader;
    ASSERT_NE(glsl, nullptr);
    std::shared_ptr<IDirect3DPixelShader9> before;
    ASSERT_EQ(Device().CreatePixelShader(FromGlsl(*glsl), before), D3D_OK);
    ASSERT_EQ(Device().SetPixelShader(before), D3D_OK);
    DrawFullScreen(0xFFFFFFFF);
    const std::vector<D3DCOLOR> earlier = ReadBack();
    int worst = 0;
    for (size_t i = 0; i < hlsl.size(); ++i)
      for (const int shift : {0, 8, 16}) worst = std::max(worst, std::abs(Channel(hlsl[i], shift) - Channel(earlier[i], shift)));
    EXPECT_LE(worst, 1);
  }
}

}  // namespace
