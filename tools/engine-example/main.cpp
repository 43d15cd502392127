// engine-example: the smallest program built on the engine. It opens the
// engine window with one pair of scene procedures that draw a lit, turning
// box and a sprite sliding along the bottom, shows the frame rate when
// started with SHOWFPS, and ends on Escape, on the close box or on Ctrl+C.
// With --frames N it closes itself after N frames (for smoke tests).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "qorEngine.h"
#include "qorGlobals.h"
#include "qorSprite.h"

namespace {
constexpr int32_t ScreenWidth = 640, ScreenHeight = 480;

struct BoxVertex {
  D3DXVECTOR3 Position, Normal;
};
constexpr DWORD BoxFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

// Each face by its outward normal and the direction that is "up" on it.
struct BoxFace {
  D3DXVECTOR3 Normal, Up;
};
constexpr BoxFace BoxFaces[] = {
    {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}},
};

// Two triangles per face, clockwise as seen from outside, as the default
// cull mode wants them.
std::vector<BoxVertex> MakeBox() {
  std::vector<BoxVertex> vertices;
  for (const BoxFace& face : BoxFaces) {
    D3DXVECTOR3 right;
    D3DXVec3Cross(&right, &face.Normal, &face.Up);
    const D3DXVECTOR3 corners[4] = {face.Normal - right - face.Up, face.Normal - right + face.Up,
                                    face.Normal + right + face.Up, face.Normal + right - face.Up};
    for (int index : {0, 1, 2, 0, 2, 3}) vertices.push_back({corners[index], face.Normal});
  }
  return vertices;
}

struct ExampleScene {
  std::vector<BoxVertex> Box = MakeBox();
  std::unique_ptr<TqorSprite> Bar;
  int32_t FramesLeft = -1;  // -1: until closed
};
ExampleScene Scene;

// Set every frame, as a scene does: the sprite and the frame-rate text draw
// with states of their own in between.
void SetLightAndMaterial(IDirect3DDevice9& device) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Ambient = {1, 1, 1, 0};
  D3DXVECTOR3 direction{0.4f, -1.0f, 0.7f};
  D3DXVec3Normalize(&direction, &direction);
  light.Direction = direction;
  light.Range = 100;
  device.SetLight(0, &light);
  device.LightEnable(0, TRUE);
  D3DMATERIAL9 material{};
  material.Diffuse = {1.0f, 0.55f, 0.15f, 1.0f};
  material.Ambient = {0.25f, 0.15f, 0.05f, 1.0f};
  device.SetMaterial(&material);
  device.SetRenderState(D3DRS_LIGHTING, TRUE);
  device.SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
  device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void ExampleUpdate(int32_t /*FrameTime*/) {
  const float seconds = static_cast<float>(Engine->Time) / 1000.0f;
  // The bar slides to and fro along the bottom, one pass every two seconds.
  const int64_t travel = ScreenWidth - Scene.Bar->Width;
  Scene.Bar->SetX(static_cast<float>(TriangleWave(seconds * static_cast<double>(travel) / 2.0, travel)));
  if (Scene.FramesLeft > 0 && --Scene.FramesLeft == 0) Engine->Close();
}

void ExampleRender(int32_t /*FrameTime*/) {
  TqorD3D& d3d = *Engine->D3D;
  IDirect3DDevice9& device = *d3d.Device;
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101828, 1.0f, 0);
  d3d.SetCameraPosition(0, 2.5f, -6);
  d3d.ApplyCamera();
  SetLightAndMaterial(device);

  const float seconds = static_cast<float>(Engine->Time) / 1000.0f;
  D3DXMATRIX world;
  D3DXMatrixRotationYawPitchRoll(&world, seconds * 0.9f, seconds * 0.4f, 0);
  device.SetTransform(D3DTS_WORLD, &world);
  device.SetTexture(0, nullptr);
  device.SetFVF(BoxFVF);
  device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(Scene.Box.size() / 3), Scene.Box.data(),
                         sizeof(BoxVertex));
  Scene.Bar->Draw();
}

// --frames N: a positive count; anything else is refused with a message.
std::optional<int32_t> FrameLimit(int argc, char** argv, bool& valid) {
  valid = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") != 0) continue;
    int32_t frames = 0;
    const std::string_view text = i + 1 < argc ? argv[i + 1] : "";
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (error != std::errc() || end != text.data() + text.size() || frames <= 0) {
      std::fprintf(stderr, "engine-example: --frames needs a positive whole number, got \"%.*s\"\n",
                   static_cast<int>(text.size()), text.data());
      valid = false;
      return std::nullopt;
    }
    return frames;
  }
  return std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
  bool valid = true;
  const std::optional<int32_t> frames = FrameLimit(argc, argv, valid);
  if (!valid) return 2;

  Engine = std::make_unique<TqorEngine>(nullptr, ScreenWidth, ScreenHeight, 0, true, "Ferrolith engine example",
                                        ExampleUpdate, ExampleRender, false, true, true, false, true, true, 0, 0);
  if (!Engine->Ok) {
    MessageBox(nullptr, Engine->ErrorText, "Error");
    Engine.reset();
    return 1;
  }
  Engine->ShowFps = ParamExists("SHOWFPS");
  if (frames) Scene.FramesLeft = *frames;

  TqorD3D& d3d = *Engine->D3D;
  d3d.SetProjection(d3d.Aspect, 0.1f, 50.0f, D3DX_PI / 4);
  Scene.Bar = std::make_unique<TqorSprite>(&d3d);
  std::shared_ptr<IDirect3DTexture9> barTexture;
  Scene.Bar->CreateTexture(160, 24, D3DFMT_A8R8G8B8, barTexture);
  Scene.Bar->FillColor(255, 255, 255);
  Scene.Bar->SetColor(0x40C0FF);
  Scene.Bar->SetAlpha(200);
  Scene.Bar->SetY(ScreenHeight - 40);

  Engine->ResyncClock();
  Engine->Run();

  Scene.Bar.reset();
  Engine.reset();
  return 0;
}
