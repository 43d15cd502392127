// The post-process shader sources of the archive, compiled by the show's
// own compiler front and run on the OpenGL backend over small pictures:
// the blur softens an edge more as its level grows, the sine distortion
// leaves the picture alone at level 0 and bends it at 100, and the smoke
// blur drifts the picture upward while fading it by its level.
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
  auto edge = MakeTexture(TargetSize, TargetSize, [](UINT x, UINT) { return x < TargetSize / 2 ? 0xFF000000u : 0xFFFFFFFFu; });
  Use("pshBlur", {{"fBlurLevel", 0.01f}});
  const std::vector<int> sharp = Pass(edge);
  Use("pshBlur", {{"fBlurLevel", 5.0f}});
  const std::vector<int> blurred = Pass(edge);
  // Three pixels left of the edge: black when sharp, lifted when blurred.
  EXPECT_LT(At(sharp, 29, 20), 20);
  EXPECT_GT(At(blurred, 29, 20), 40);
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

}  // namespace
