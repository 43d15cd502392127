// CubeBuild.cpp: builds and frees scene 4's seven objects from the table
// below, and puts the digit quad, its material and the scene's slots and
// timers to their load values.
#include "CubeScene.h"
#include "qorEngine.h"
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

constexpr D3DCOLORVALUE DefaultDiffuse{1, 1, 1, 1}, DefaultAmbient{0.05f, 0.05f, 0.05f, 1};
constexpr float Flat = 90.0f;  // pitch that lays an upright plane on the ground

// One object: its shape (Param1..Param4, centred), its texture (none when
// null), blending, how it lies and where, and its material.
struct ObjectRow {
  std::unique_ptr<TzepObject>* Object;
  uint8_t Kind;
  float P1, P2, P3, P4;
  const char* Texture;
  bool AlphaBlend;
  float PitchDegrees;
  D3DXVECTOR3 Position;
  D3DCOLORVALUE Diffuse = DefaultDiffuse;
  D3DCOLORVALUE Ambient = DefaultAmbient;
};

// Planes are one cell unless given more; the floors are 7 x 7 cells of 6.
constexpr ObjectRow Objects[] = {
    {&Backdrop, ShapeKind::Plane, 12, 12, 1, 1, "GreenCloud", false, 0, {0, 0, 1}},
    {&UpperFloor, ShapeKind::Plane, 6, 6, 7, 7, "Circuit", true, Flat, {0, 0, 0}},
    {&LowerFloor, ShapeKind::Plane, 6, 6, 7, 7, "Circuit", true, Flat, {0, -1.5f, 0}},
    {&HopCube, ShapeKind::Box, 1, 1, 1, 0, "Cube", true, 0, {0, 0, 0}, {1, 0.9f, 0.3f, 1}, {0.05f, 0.05f, 0, 1}},
    {&Ripple, ShapeKind::Plane, 2, 2, 1, 1, "CubeShadow", true, Flat, {0, 0, 0}},
    {&Screen, ShapeKind::Plane, 3.25f, 2.21f, 1, 1, "TV", true, 0, {0, 0, 0}},
    {&ScreenShadow, ShapeKind::Plane, 3.25f, 2.21f, 1, 1, nullptr, false, 0, {0, 0, 0},
     {0.01f, 0.01f, 0.01f, 0.4f}, {0.01f, 0.01f, 0.01f, 1}},
};

// The quad's corners: bottom-left, bottom-right, top-left, top-right.
constexpr float DigitQuadUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

std::unique_ptr<TzepObject> BuildObject(TqorD3D* d3d, const ObjectRow& row) {
  auto object = std::make_unique<TzepObject>(d3d);
  object->Param1 = row.P1;
  object->Param2 = row.P2;
  object->Param3 = row.P3;
  object->Param4 = row.P4;
  if (row.Kind == ShapeKind::Box)
    object->BuildBox(false, false);
  else
    object->BuildPlane(false);
  if (row.Texture) {
    object->Textured = true;
    object->Texture = SharedTexture(row.Texture);
  }
  object->AlphaBlend = row.AlphaBlend;
  object->Rotation.x = D3DXToRadian(row.PitchDegrees);
  object->Position = row.Position;
  object->Material.Diffuse = row.Diffuse;
  object->Material.Ambient = row.Ambient;
  return object;
}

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
  for (const ObjectRow& row : Objects) *row.Object = BuildObject(d3d, row);
  // The cubes tumble, so every face must draw; gold is reflected over the picture.
  HopCube->CullMode = D3DCULL_NONE;
  HopCube->EnvMapped = true;
  HopCube->SecondTexture = SharedTexture("Gold01");
  HopCube->EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
}

void FreeCubeScene() {
  for (const ObjectRow& row : Objects) row.Object->reset();
}
