// gl_device_fixture.h: one headless GL device for the pixel tests of the
// OpenGL backend (SDL's offscreen driver on Mesa), plus small drawing and
// read-back helpers. Each test starts from a Reset device: Direct3D's
// default state, a cleared 64 x 64 back buffer, inside BeginScene.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "d3d9_device.h"
#include "device_tools.h"
#include "d3d9_state.h"
#include "d3dx_math.h"
#include "gl_direct3d.h"

struct ScreenVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD ScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct MeshVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR diffuse;
};
constexpr DWORD MeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

constexpr UINT TargetSize = 64;

// Four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right, so orientation mistakes show.
constexpr D3DCOLOR QuadrantRed = 0xFFFF0000, QuadrantGreen = 0xFF00FF00, QuadrantBlue = 0xFF0000FF,
                   QuadrantWhite = 0xFFFFFFFF;
inline D3DCOLOR QuadrantTexel(UINT x, UINT y, UINT size) {
  const bool right = x >= size / 2, bottom = y >= size / 2;
  if (!bottom) return right ? QuadrantGreen : QuadrantRed;
  return right ? QuadrantWhite : QuadrantBlue;
}

class GlDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Held to the end of the process, so the GL driver stays loaded while
    // the leak checker looks at what it allocated.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    direct3d_ = CreateOpenGLDirect3D9();
    if (!direct3d_) return;
    // The planes the show's window asks for, so the back buffer is the
    // window here as it is in the show.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("gl test", 0, 0, TargetSize, TargetSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return;
    D3DPRESENT_PARAMETERS params = Parameters();
    if (FAILED(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device_)))
      device_.reset();
  }

  static void TearDownTestSuite() {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    direct3d_.reset();
  }

  static D3DPRESENT_PARAMETERS Parameters() {
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window_;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
  }

  void SetUp() override {
    if (!device_) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    D3DPRESENT_PARAMETERS params = Parameters();
    ASSERT_EQ(device_->Reset(&params), D3D_OK);
    ClearTarget();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }

  void ClearTarget() {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Background, 1.0f, 0), D3D_OK);
  }

  void TearDown() override {
    if (device_) device_->EndScene();
  }

  static IDirect3D9& Direct3D() { return *direct3d_; }
  IDirect3DDevice9& Device() { return *device_; }
  IDeviceTools& Tools() { return ToolsOf(*device_); }
  // Every program `list` names built, and every setup it lists drawn; what
  // BuildPrograms said of the list.
  HRESULT WarmUpEverySetup(std::span<const BYTE> list) {
    std::unique_ptr<IProgramWarmUp> warmUp;
    const HRESULT result = Tools().BuildPrograms(list, warmUp);
    for (uint32_t i = 0; i < warmUp->SetupCount(); ++i) warmUp->DrawSetup(i);
    return result;
  }
  UINT BuiltPrograms() { return Tools().TakeStatistics().ProgramsBuilt; }

  void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { ASSERT_EQ(device_->SetRenderState(state, value), D3D_OK); }
  void SetRenderStateFloat(D3DRENDERSTATETYPE state, float value) { SetRenderState(state, FloatBits(value)); }

  // A pre-transformed quad covering pixels left..right-1, top..bottom-1:
  // Direct3D's pixel centres sit on integers, so the edges lie half a pixel
  // outside the outer pixels' centres.
  static std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom, D3DCOLOR diffuse) {
    return {{left - 0.5f, top - 0.5f, 0.5f, 1.0f, diffuse, 0.0f, 0.0f},
            {right - 0.5f, top - 0.5f, 0.5f, 1.0f, diffuse, 1.0f, 0.0f},
            {left - 0.5f, bottom - 0.5f, 0.5f, 1.0f, diffuse, 0.0f, 1.0f},
            {right - 0.5f, bottom - 0.5f, 0.5f, 1.0f, diffuse, 1.0f, 1.0f}};
  }

  static std::vector<ScreenVertex> AtDepth(std::vector<ScreenVertex> quad, float z) {
    for (ScreenVertex& v : quad) v.z = z;
    return quad;
  }
  // A quad over the whole target at depth z.
  static std::vector<ScreenVertex> QuadAtDepth(float z, D3DCOLOR colour) {
    return AtDepth(ScreenQuad(0, 0, TargetSize, TargetSize, colour), z);
  }
  void DrawScreenQuad(const std::vector<ScreenVertex>& quad) {
    ASSERT_EQ(device_->SetFVF(ScreenFvf), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)), D3D_OK);
  }

  void DrawFullScreen(D3DCOLOR diffuse) { DrawScreenQuad(ScreenQuad(0, 0, TargetSize, TargetSize, diffuse)); }

  // A camera at the origin looking down +z with a 90-degree field of view:
  // at depth z the view spans -z..z in x and y.
  void UseCamera() {
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 0.1f, 100.0f);
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &identity), D3D_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &identity), D3D_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  }

  // A 32-pixel point sprite in the middle of the view showing a 16x16
  // quadrant texture; lighting off and point sprites left on.
  void DrawQuadrantPointSprite() {
    UseCamera();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    SetRenderStateFloat(D3DRS_POINTSIZE, 32);
    auto texture = MakeTexture(16, 16, [](UINT x, UINT y) { return QuadrantTexel(x, y, 16); });
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    const MeshVertex point{0, 0, 2, 0, 0, -1, 0xFFFFFFFF};
    ASSERT_EQ(device_->SetFVF(MeshFvf), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
  }

  // A square of half-size `half` at depth z facing the camera, wound
  // clockwise on screen, every vertex with the same normal and colour.
  void DrawFacingQuad(float half, float z, D3DXVECTOR3 normal = {0, 0, -1}, D3DCOLOR diffuse = 0xFFFFFFFF,
                      DWORD fvf = MeshFvf) {
    const MeshVertex quad[] = {{-half, half, z, normal.x, normal.y, normal.z, diffuse},
                               {half, half, z, normal.x, normal.y, normal.z, diffuse},
                               {-half, -half, z, normal.x, normal.y, normal.z, diffuse},
                               {half, -half, z, normal.x, normal.y, normal.z, diffuse}};
    ASSERT_EQ(device_->SetFVF(fvf), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(MeshVertex)), D3D_OK);
  }

  std::vector<D3DCOLOR> ReadBack() {
    std::vector<D3DCOLOR> pixels;
    UINT width = 0, height = 0;
    EXPECT_EQ(ToolsOf(*device_).ReadBackBuffer(pixels, &width, &height), D3D_OK);
    EXPECT_EQ(width, TargetSize);
    EXPECT_EQ(height, TargetSize);
    pixels.resize(size_t{TargetSize} * TargetSize);
    return pixels;
  }

  D3DCOLOR Pixel(UINT x, UINT y) { return ReadBack()[y * TargetSize + x]; }

  // A square render target, the surface that draws into it and the back
  // buffer to come back to.
  struct SquareTarget {
    std::shared_ptr<IDirect3DTexture9> Texture;
    std::shared_ptr<IDirect3DSurface9> Surface, BackBuffer;
  };
  SquareTarget MakeSquareTarget(UINT size) {
    SquareTarget made;
    EXPECT_EQ(device_->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                     made.Texture),
              D3D_OK);
    if (made.Texture) {
      EXPECT_EQ(made.Texture->GetSurfaceLevel(0, made.Surface), D3D_OK);
    }
    EXPECT_EQ(device_->GetRenderTarget(0, made.BackBuffer), D3D_OK);
    return made;
  }

  // An A8R8G8B8 texture filled by `texel(x, y)`, row 0 at the top.
  template <typename Texel>
  std::shared_ptr<IDirect3DTexture9> MakeTexture(UINT width, UINT height, Texel texel) {
    std::shared_ptr<IDirect3DTexture9> texture;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < width; ++x) row[x] = texel(x, y);
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }

  static constexpr D3DCOLOR Background = 0xFF202020;

 private:
  static inline std::shared_ptr<IDirect3D9> direct3d_;
  static inline SDL_Window* window_ = nullptr;
  static inline std::shared_ptr<IDirect3DDevice9> device_;
};

inline std::string Hex(D3DCOLOR c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", c);
  return text;
}

inline int Channel(D3DCOLOR c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Red, green and blue within `tolerance` of the expected 0..1 values.
inline ::testing::AssertionResult ColourNear(D3DCOLOR actual, float r, float g, float b, int tolerance = 2) {
  const float expected[3] = {r, g, b};
  const int shifts[3] = {16, 8, 0};
  for (int i = 0; i < 3; ++i) {
    const int want = static_cast<int>(std::lround(std::clamp(expected[i], 0.0f, 1.0f) * 255.0f));
    if (std::abs(Channel(actual, shifts[i]) - want) > tolerance)
      return ::testing::AssertionFailure() << "pixel " << Hex(actual) << ": channel " << "rgb"[i]
                                           << " is " << Channel(actual, shifts[i]) << ", expected " << want;
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ColourNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 2) {
  return ColourNear(actual, Channel(expected, 16) / 255.0f, Channel(expected, 8) / 255.0f,
                    Channel(expected, 0) / 255.0f, tolerance);
}

// The quadrant sprite of DrawQuadrantPointSprite, upright, in the middle of
// a TargetSize picture.
inline void ExpectUprightQuadrants(const std::vector<D3DCOLOR>& pixels) {
  EXPECT_TRUE(ColourNear(pixels[24 * TargetSize + 24], QuadrantRed));
  EXPECT_TRUE(ColourNear(pixels[24 * TargetSize + 40], QuadrantGreen));
  EXPECT_TRUE(ColourNear(pixels[40 * TargetSize + 24], QuadrantBlue));
  EXPECT_TRUE(ColourNear(pixels[40 * TargetSize + 40], QuadrantWhite));
}
