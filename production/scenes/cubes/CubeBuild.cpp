// CubeBuild.cpp: builds and frees scene 4's seven objects from the table
// below, and puts the digit quad, its material and the scene's slots and
// timers to their load values.
#include "CubeScene.h"
#include "qorEngine.h"
#include "sShapes.h"
#include "sTextures.h"

std::unique_ptr<TzepObject> Backdrop;
std::unique_ptr<TzepObject> UpperFloor;
std::unique_ptr<TzepObject> LowerFloor;
std::unique_ptr<TzepObject> HopCube;
std::unique_ptr<TzepObject> Ripple;
std::unique_ptr<TzepObject> Screen;
std::unique_ptr<TzepObject> ScreenShadow;

std::array<TDigitVertex, 4> DigitQuad{};
D3DMATERIAL9 DigitMaterial{};
const TTextureSlot* ZeroTexture = nullptr;
const TTextureSlot* OneTexture = nullptr;
D3DXMATRIX IdentityMatrix;

namespace {

constexpr float Flat = 90.0f;  // pitch that lays an upright plane on the ground

struct TCubeSceneObject {
  std::unique_ptr<TzepObject>* Object;
  TPartRow Part;
};

// Planes are one cell unless given more; the floors are 7 x 7 cells of 6.
// The cubes tumble, so every face must draw; gold is reflected over their picture.
constexpr TCubeSceneObject Objects[] = {
    {&Backdrop, {.Shape = Plane(12, 12, 1, 1), .Texture = "GreenCloud", .Position = {0, 0, 1}}},
    {&UpperFloor, {.Shape = Plane(6, 6, 7, 7), .Texture = "Circuit", .AlphaBlend = true, .PitchDegrees = Flat}},
    {&LowerFloor,
     {.Shape = Plane(6, 6, 7, 7), .Texture = "Circuit", .AlphaBlend = true, .PitchDegrees = Flat,
      .Position = {0, -1.5f, 0}}},
    {&HopCube,
     {.Shape = Box(1, 1, 1),
      .Cull = D3DCULL_NONE,
      .EnvMap = "Gold01",
      .Texture = "Cube",
      .AlphaBlend = true,
      .Diffuse = TRgba{1, 0.9f, 0.3f},
      .Ambient = TRgba{0.05f, 0.05f, 0}}},
    {&Ripple, {.Shape = Plane(2, 2, 1, 1), .Texture = "CubeShadow", .AlphaBlend = true, .PitchDegrees = Flat}},
    {&Screen, {.Shape = Plane(3.25f, 2.21f, 1, 1), .Texture = "TV", .AlphaBlend = true}},
    {&ScreenShadow,
     {.Shape = Plane(3.25f, 2.21f, 1, 1),
      .Diffuse = TRgba{0.01f, 0.01f, 0.01f, 0.4f},
      .Ambient = TRgba{0.01f, 0.01f, 0.01f}}},
};

// The quad's corners: bottom-left, bottom-right, top-left, top-right.
constexpr float DigitQuadUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

void ResetSlotsAndTimers() {
  Digits.fill({});
  Cubes.fill({});
  ScreenPaths.fill({});
  PulseTime = DigitSpawnTime = CubeSpawnTime = FlashTime = FadeTime = 0;
  DarkPhase = SecondFlash = false;
}

}  // namespace

void CreateCubeScene() {
  ResetSlotsAndTimers();
  for (size_t i = 0; i < DigitQuad.size(); ++i) {
    DigitQuad[i] = {};
    DigitQuad[i].U = DigitQuadUV[i][0];
    DigitQuad[i].V = DigitQuadUV[i][1];
  }
  DigitMaterial = {};
  DigitMaterial.Diffuse = {1, 1, 1, 1};
  DigitMaterial.Ambient = {0.1f, 0.1f, 0.1f, 1};
  ZeroTexture = &SharedTexture("0");
  OneTexture = &SharedTexture("1");
  D3DXMatrixIdentity(&IdentityMatrix);

  TqorD3D* d3d = Engine->D3D.get();
  for (const TCubeSceneObject& row : Objects) *row.Object = MakePart(d3d, row.Part);
}

void FreeCubeScene() {
  for (const TCubeSceneObject& row : Objects) row.Object->reset();
}
