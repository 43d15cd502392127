// graphics_draws.cpp: draw-call throughput of the GL backend. Each frame
// draws 1000 small lit, textured boxes (12 triangles each) from one vertex
// buffer, every box with its own world matrix, with a material, texture or
// cull change every few boxes, the way the show's object sets draw. Runs
// headless on SDL's offscreen driver and prints draws per second.
//
//   bench-draws [width height frames]   (default 640 480 30)
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "d3d9_device.h"
#include "device_tools.h"
#include "d3dx_math.h"
#include "gl_direct3d.h"

namespace {

constexpr int BoxesPerFrame = 1000;
// Drawn before the clock starts, so work done only on first use stays out of the measured time.
constexpr int WarmUpFrames = 3;

// The members stand in the order BoxFvf prescribes: position, normal, texture coordinates, 32
// bytes in all. Struct and format can only change together.
struct BoxVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD BoxFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A unit box as 12 clockwise-facing triangles, six faces of two each.
std::vector<BoxVertex> UnitBox() {
  // right and up are the directions as seen from outside the box, so one corner order gives
  // clockwise triangles on all six faces.
  struct Face {
    D3DXVECTOR3 normal, right, up;
  };
  const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  std::vector<BoxVertex> vertices;
  for (const Face& f : faces) {
    // s runs along right and t along up, both 0 to 1. On the first face s = 0, t = 1 gives the
    // corner (-0.5, 0.5, -0.5) with texture coordinate (0, 0), because v counts down from the top
    // edge.
    const auto corner = [&f](float s, float t) {
      const D3DXVECTOR3 p = f.normal * 0.5f + f.right * (s - 0.5f) + f.up * (t - 0.5f);
      return BoxVertex{p.x, p.y, p.z, f.normal.x, f.normal.y, f.normal.z, s, 1 - t};
    };
    // Top left, top right, bottom left, then bottom left, top right, bottom right: both triangles
    // turn clockwise, which keeps them visible under D3DCULL_CCW.
    for (const auto& [s, t] : {std::pair{0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f}, {1.f, 0.f}})
      vertices.push_back(corner(s, t));
  }
  return vertices;
}

// Computes the pattern anew for each mip level instead of scaling level 0 down. Returns null when
// creation or a lock fails, which BuildScene tests for.
std::shared_ptr<IDirect3DTexture9> CheckerTexture(IDirect3DDevice9& device, D3DCOLOR a, D3DCOLOR b) {
  std::shared_ptr<IDirect3DTexture9> texture;
  // A level count of 0 asks for the full chain down to 1 x 1, seven levels here.
  if (FAILED(device.CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture))) return nullptr;
  for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    texture->GetLevelDesc(level, &desc);
    if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) return nullptr;
    // Rows are stepped in bytes by Pitch, since a locked row may be longer than its texels. At x =
    // 8, y = 0 the sum is 1 and the texel gets a; at x = 8, y = 8 it is 2 and gets b.
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x)
        reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
            ((x / 8 + y / 8) & 1) ? a : b;
    texture->UnlockRect(level);
  }
  return texture;
}

struct Scene {
  std::shared_ptr<IDirect3DVertexBuffer9> boxes;
  std::shared_ptr<IDirect3DTexture9> textures[2];
  D3DMATERIAL9 materials[2]{};
};

// Makes the resources first and returns false before any device state is set if one fails. The
// states set afterwards hold for the whole run; DrawFrame relies on them and changes only
// material, texture, culling and world matrix.
bool BuildScene(IDirect3DDevice9& device, Scene& scene) {
  const std::vector<BoxVertex> box = UnitBox();
  const UINT bytes = static_cast<UINT>(box.size() * sizeof(BoxVertex));
  void* data = nullptr;
  // The || stops at the first failure, so Lock is not called on a buffer that was never created. A
  // size of 0 locks the whole buffer.
  if (FAILED(device.CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, BoxFvf, D3DPOOL_DEFAULT, scene.boxes)) ||
      FAILED(scene.boxes->Lock(0, 0, &data, 0)))
    return false;
  std::memcpy(data, box.data(), bytes);
  scene.boxes->Unlock();
  scene.textures[0] = CheckerTexture(device, 0xFFC08040, 0xFF402010);
  scene.textures[1] = CheckerTexture(device, 0xFF4080C0, 0xFF102040);
  scene.materials[0].Diffuse = scene.materials[0].Ambient = {1, 0.9f, 0.3f, 1};
  scene.materials[1].Diffuse = scene.materials[1].Ambient = {0.6f, 0.8f, 1, 1};
  if (!scene.textures[0] || !scene.textures[1]) return false;

  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 6, -30), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3.0f, 0.1f, 100.0f);
  device.SetTransform(D3DTS_VIEW, &view);
  device.SetTransform(D3DTS_PROJECTION, &projection);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = light.Ambient = {1, 1, 1, 0};
  light.Direction = {-0.3f, -0.8f, 0.5f};
  light.Range = 100;
  device.SetLight(0, &light);
  device.LightEnable(0, TRUE);
  device.SetRenderState(D3DRS_AMBIENT, 0x00303030);
  device.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  device.SetFVF(BoxFvf);
  device.SetStreamSource(0, scene.boxes, 0, sizeof(BoxVertex));
  return true;
}

// One frame: a 40 x 25 grid of spinning boxes; every tenth box switches
// material and texture, every hundredth the cull mode.
bool DrawFrame(IDirect3DDevice9& device, const Scene& scene, int frame) {
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device.BeginScene();
  bool ok = true;
  for (int i = 0; i < BoxesPerFrame; ++i) {
    // Box 0 sets everything again, so a frame does not depend on what the last one left bound.
    // Boxes 10 to 19 use index 1, boxes 20 to 29 index 0 again.
    if (i % 10 == 0) {
      device.SetMaterial(&scene.materials[(i / 10) & 1]);
      device.SetTexture(0, scene.textures[(i / 10) & 1]);
    }
    if (i % 100 == 0) device.SetRenderState(D3DRS_CULLMODE, (i / 100) & 1 ? D3DCULL_NONE : D3DCULL_CCW);
    D3DXMATRIX spin, place, world;
    // Only the yaw depends on frame: each box turns by 0.05 radians a frame, while its pitch stays
    // fixed.
    D3DXMatrixRotationYawPitchRoll(&spin, 0.05f * static_cast<float>(frame + i), 0.3f * static_cast<float>(i), 0);
    // Centres the grid on the origin: box 0 lands at (-19.5, -12, 0), box 999 at (19.5, 12, 5).
    D3DXMatrixTranslation(&place, static_cast<float>(i % 40) - 19.5f, static_cast<float>(i / 40) - 12.0f,
                          static_cast<float>(i % 7));
    // With row vectors the left matrix acts first, so a box spins about its own centre; swapped,
    // it would circle the origin.
    D3DXMatrixMultiply(&world, &spin, &place);
    device.SetTransform(D3DTS_WORLD, &world);
    ok &= SUCCEEDED(device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12));
  }
  device.EndScene();
  // A frame with a failed draw is not presented, and main then reports the failure instead of a
  // rate.
  return ok && SUCCEEDED(device.Present());
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments count only when all three are given. atoi yields 0 for text that is no number,
  // which ends in the usage message below.
  const int width = argc > 3 ? std::atoi(argv[1]) : 640;
  const int height = argc > 3 ? std::atoi(argv[2]) : 480;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 30;
  if (width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: bench-draws [width height frames]\n");
    return 2;
  }
  // The final 0 keeps a driver already chosen in the environment. The variable must be set before
  // SDL starts its video.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto direct3d = CreateOpenGLDirect3D9();
  SDL_Window* window =
      direct3d ? SDL_CreateWindow("bench-draws", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN) : nullptr;
  if (!window) {
    std::fprintf(stderr, "bench-draws: no SDL video: %s\n", SDL_GetError());
    return 1;
  }
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  // Waiting for the vertical blank would cap the measured rate at that of the display.
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  std::shared_ptr<IDirect3DDevice9> device;
  Scene scene;
  int status = 1;
  if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &params, device))) {
    std::fprintf(stderr, "bench-draws: no OpenGL 3.3 device\n");
  } else if (!BuildScene(*device, scene)) {
    std::fprintf(stderr, "bench-draws: could not build the scene\n");
  } else {
    bool ok = true;
    for (int f = 0; f < WarmUpFrames; ++f) ok &= DrawFrame(*device, scene, f);
    const auto start = std::chrono::steady_clock::now();
    // Frame numbers go on from the warm-up, so the boxes keep turning without a jump.
    for (int f = 0; f < frames; ++f) ok &= DrawFrame(*device, scene, WarmUpFrames + f);
    // Reading back waits for the last frame to be finished.
    std::vector<D3DCOLOR> pixels;
    ToolsOf(*device).ReadBackBuffer(pixels, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      std::fprintf(stderr, "bench-draws: a draw failed\n");
    } else {
      // 30 frames in 0.6 seconds print as 20.00 ms per frame and 50000 draws per second.
      std::printf("%d x %d, %d frames of %d boxes: %.2f ms per frame, %.0f draws per second\n", width, height, frames,
                  BoxesPerFrame, 1000.0 * seconds / frames, frames * BoxesPerFrame / seconds);
      status = 0;
    }
  }
  // Buffers and textures go before the device, and the device before the window it was created
  // for.
  scene = {};
  device.reset();
  SDL_DestroyWindow(window);
  return status;
}
