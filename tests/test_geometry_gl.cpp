// Geometry on the GL backend, headless: an environment-mapped sphere and a
// set of two textured boxes under a half-bright directional light. The
// picture must show the environment's two halves on the sphere's two sides,
// the boxes in their lit texture colour with the gap between them empty,
// and the clear colour everywhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "qorEngine.h"
#include "qorModells.h"

namespace {

constexpr int ScreenSize = 128;
constexpr D3DCOLOR Background = 0xFF202020;

int Red(D3DCOLOR c) { return (c >> 16) & 0xFF; }
int Green(D3DCOLOR c) { return (c >> 8) & 0xFF; }
int Blue(D3DCOLOR c) { return c & 0xFF; }

class GeometryGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SelectGraphicsBackend(GraphicsBackend::OpenGL);
    Engine = std::make_unique<TqorEngine>(nullptr, ScreenSize, ScreenSize, 0, true, "Ferrolith", nullptr, nullptr,
                                          false, true, true, false, false, true, 0, 0);
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    D3D = Engine->D3D.get();
    Device = D3D->Device.get();
  }
  void TearDown() override { Engine.reset(); }

  // A texture whose texel (x, y) of a 64 x 64 picture is texel(x, y).
  template <typename Texel>
  std::shared_ptr<IDirect3DTexture9> MakeTexture(Texel texel) {
    std::shared_ptr<IDirect3DTexture9> texture;
    EXPECT_EQ(Device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 64; ++y) {
      auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < 64; ++x) row[x] = texel(x, y);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // Camera at the origin looking down +z with a 90-degree view; one white
  // light at half strength shining the same way, no ambient light.
  void SetUpScene() {
    D3D->SetProjection(1.0f, 0.1f, 50.0f, D3DX_PI / 2);
    D3D->SetCameraPosition(0, 0, 0);
    D3D->SetCameraTarget(0, 0, 1);
    D3D->ApplyCamera();
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.Direction = {0, 0, 1};
    light.Range = 100;
    Device->SetLight(0, &light);
    Device->LightEnable(0, TRUE);
    Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    Device->SetRenderState(D3DRS_AMBIENT, 0);
  }

  std::vector<D3DCOLOR> BackBuffer() {
    std::vector<D3DCOLOR> pixels;
    UINT width = 0, height = 0;
    EXPECT_EQ(ToolsOf(*Device).ReadBackBuffer(pixels, &width, &height), D3D_OK);
    EXPECT_EQ(width, static_cast<UINT>(ScreenSize));
    EXPECT_EQ(height, static_cast<UINT>(ScreenSize));
    pixels.resize(size_t{ScreenSize} * ScreenSize);
    return pixels;
  }

  std::unique_ptr<TqorEngine> Engine;
  TqorD3D* D3D = nullptr;
  IDirect3DDevice9* Device = nullptr;
};

TEST_F(GeometryGlTest, EnvironmentMappedSphereAndObjectSetAreLitAndTextured) {
  // Environment: red on the left half, green on the right. Camera-space
  // normals pointing left sample the left half.
  auto environment = MakeTexture([](int x, int) { return x < 32 ? 0xFFFF0000u : 0xFF00FF00u; });
  auto blue = MakeTexture([](int, int) { return 0xFF0000FFu; });

  TzepObject sphere(D3D);
  sphere.Param1 = 16, sphere.Param2 = 16, sphere.Param3 = sphere.Param4 = sphere.Param5 = 1;
  sphere.BuildSphere(false);
  sphere.EnvMapped = true;
  sphere.SecondTexture = environment;
  sphere.Position = {-1.5f, 0, 4};

  TzepObjectSet set;
  auto* upper = new TzepObject(D3D);
  auto* lower = new TzepObject(D3D);
  for (TzepObject* box : {upper, lower}) {
    box->Param1 = box->Param2 = box->Param3 = 0.8f;
    box->BuildBox(false, false);
    box->Texture = blue;
    box->Textured = true;
    set.Add(box);
  }
  upper->LocalPosition = {0, 0.6f, 0};
  lower->LocalPosition = {0, -0.6f, 0};
  set.Position = {1.5f, 0, 4};

  ASSERT_EQ(Device->BeginScene(), D3D_OK);
  D3D->Clear(Background);
  Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  SetUpScene();
  sphere.ApplyWorldMatrix();
  sphere.RenderWithStates(false, false);
  set.RenderAll(false, false);
  ASSERT_EQ(Device->EndScene(), D3D_OK);
  const std::vector<D3DCOLOR> pixels = BackBuffer();
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * ScreenSize + x]; };

  // Where the sphere's normal leans half left, (-2, 0, 3.13) on the
  // surface, and half right, (-1, 0, 3.13): x = 64 + 64 X / Z.
  const D3DCOLOR left = at(23, 64), right = at(44, 64);
  EXPECT_GT(Red(left), 60) << std::hex << left;
  EXPECT_LT(Green(left), 20) << std::hex << left;
  EXPECT_GT(Green(right), 60) << std::hex << right;
  EXPECT_LT(Red(right), 20) << std::hex << right;
  // Half-strength light: nothing on the sphere is brighter than half.
  EXPECT_LT(Red(left), 140) << std::hex << left;
  EXPECT_LT(Green(right), 140) << std::hex << right;

  // Box fronts face the light: blue x 0.5. Their centres sit about 10 px
  // above and below the middle row, at x = 64 + 1.5 x 17.8.
  for (int y : {54, 74}) {
    const D3DCOLOR box = at(91, y);
    EXPECT_NEAR(Blue(box), 128, 12) << "box at row " << y << ": " << std::hex << box;
    EXPECT_LT(Red(box) + Green(box), 20) << std::hex << box;
  }
  for (const auto& [x, y] : {std::pair{91, 64}, std::pair{2, 2}, std::pair{125, 125}, std::pair{64, 64}})
    EXPECT_EQ(at(x, y) | 0xFF000000, Background) << x << "," << y;

  set.FreeAll();
}

}  // namespace
