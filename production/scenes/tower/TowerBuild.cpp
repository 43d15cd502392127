// TowerBuild.cpp: builds and frees scene 7's objects, in the order the scene
// loads them: the burr, the tower, the flare ring, the star field (the one
// place this scene draws from the shared random sequence), the panels, the
// cards and the echo plane.
#include <cmath>

#include "Tower.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sPart3.h"
#include "sShapes.h"
#include "sTextures.h"

std::unique_ptr<TqorV3D> BogancsMesh;
std::unique_ptr<TzepObjectSet> TowerSet;
std::unique_ptr<TqorPointParticles> FlareRing;
std::unique_ptr<TqorPointParticles> StarField;
std::unique_ptr<TzepObjectSet> PanelSet;
std::array<TzepObject*, 4> Panels{};
std::array<std::unique_ptr<TzepObject>, 4> Cards;
std::unique_ptr<TzepObject> EchoPlane;
std::unique_ptr<TqorRenderTarget> EchoTarget;

namespace {
// The tower material's six colour values; alphas stay the default material's 1.
constexpr TRgba TowerDiffuse{1.0f, 1.0f, 1.0f}, TowerAmbient{0.05f, 0.04f, 0.0f};
}  // namespace

D3DMATERIAL9 TowerMaterial = [] {
  D3DMATERIAL9 metal{};
  metal.Diffuse = {TowerDiffuse.R, TowerDiffuse.G, TowerDiffuse.B, TowerDiffuse.A};
  metal.Ambient = {TowerAmbient.R, TowerAmbient.G, TowerAmbient.B, TowerAmbient.A};
  return metal;
}();

int32_t PanelIndex = 2;
uint32_t PanelTimer = 0;
int32_t CardCount = 1;
std::array<uint32_t, 4> CardFadeTime{};
std::array<int32_t, 4> CardState{};
std::array<uint32_t, 4> CardMoveStart{};

namespace {

// ---- the burr: the archive's mesh, 20 units across its largest side ----
constexpr const char* BogancsItem = "Bogancs";
constexpr float BogancsSize = 20.0f;
constexpr uint8_t BogancsTexCoordMode = 3;
constexpr uint8_t MeshFormat = 3;  // position, normal, one texture coordinate

// ---- the tower ----
constexpr DWORD ByReflection = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
constexpr DWORD BySphereMap = D3DTSS_TCI_SPHEREMAP;
constexpr DWORD ByNormal = D3DTSS_TCI_CAMERASPACENORMAL;

// Where a tower part sits on its origin.
constexpr uint8_t Centred = 0, Hanging = 2, Standing = 4;

// The tower's discs: eight-sided, closed, one stack.
constexpr TPartShape Octagon(float height, float radius) { return ClosedCylinder(8, height, radius, radius, 1); }

// The members the tower material marks take its six colour values.
constexpr TPartRow Metal(TPartRow row) {
  row.Diffuse = TowerDiffuse;
  row.Ambient = TowerAmbient;
  return row;
}

// The rims hug the body's top and bottom faces; the ball pokes out of the hub.
constexpr TPartRow TowerMembers[] = {
    Metal({.Shape = Octagon(0.1f, 2.7f), .Anchor = Standing, .EnvMap = "MetalEnvMap", .Texture = "nyak",
           .AlphaBlend = true, .LocalPosition = {0, 0.3f, 0}}),                                              // top rim
    Metal({.Shape = Octagon(0.6f, 3.0f), .Anchor = Centred, .EnvMap = "MetalEnvMap"}),                                        // body
    Metal({.Shape = Octagon(1.0f, 2.2f), .Anchor = Centred, .EnvMap = "MetalEnvMap",
           .EnvTexCoordIndex = BySphereMap}),       // hub
    Metal({.Shape = Octagon(0.1f, 2.7f), .Anchor = Hanging, .EnvMap = "MetalEnvMap", .EnvTexCoordIndex = ByNormal,
           .Texture = "nyak", .LocalPosition = {0, -0.3f, 0}}),                                              // bottom rim
    {.Shape = Sphere(15, 20, 1.6f, 1.6f, 1.6f), .Anchor = Centred, .EnvMap = "GlassEnv", .EnvTexCoordIndex = ByReflection,
     .Texture = "nyak"},                                                                                     // ball
};

// Eight spokes through the centre, above and below the rims: half the body
// (0.3) + the rim (0.1) + half the bar (0.025).
constexpr TPartRow BarRow =
    Metal({.Shape = Box(0.2f, 0.05f, 5.6f), .EnvMap = "MetalEnvMap", .EnvTexCoordIndex = BySphereMap});
constexpr float BarY = 0.425f;
constexpr int BarCount = 8;
constexpr float BarStepDegrees = 45.0f;

// ---- flares and stars, turning with the tower ----
constexpr int32_t FlareCount = 8;
constexpr float FlareRadius = 3.01f;  // just outside the body
constexpr float FlareSize = 3.0f;
constexpr int32_t StarCount = 800;
constexpr float StarSize = 0.2f;
constexpr float StarBlend = 0.1f;  // faint

// ---- the greeting panels: a row of four, as wide and high as the band ----
constexpr float PanelAlpha = 0.4f;
constexpr TRgba BluePanel{0.5f, 0.5f, 1.0f, PanelAlpha};
constexpr TRgba YellowPanel{1.0f, 1.0f, 0.5f, PanelAlpha};
constexpr float PanelRaisedY = 2.3f;  // where panels 2..4 wait for their first drop

// ---- the text cards: card i (from 1) at y = 1.8 - 0.7 i, faded out ----
constexpr float CardHeight = 0.5f;
constexpr float CardTopY = 1.8f, CardSpacing = 0.7f;
constexpr float CardZ = 4.0f;
constexpr TPartRow Card(int i, float width, const char* texture) {
  return {.Shape = Plane(width, CardHeight, 1, 1),
          .Texture = texture,
          .AlphaBlend = true,
          .Diffuse = TRgba{1, 1, 1, 0},
          .Position = {0, CardTopY - CardSpacing * static_cast<float>(i), CardZ}};
}
constexpr TPartRow CardRows[] = {Card(1, 2.0f, "You"), Card(2, 2.0f, "Are"), Card(3, 6.5f, "NotSupported"),
                                 Card(4, 6.5f, "ByComputers")};

constexpr float EchoPlaneWidth = 4.0f;

// One flat cell, w x h, centred and facing the camera.
constexpr TPartShape Flat(float width, float height) { return Plane(width, height, 1, 1); }

void BuildBogancs(TqorD3D* d3d) {
  BogancsMesh = std::make_unique<TqorV3D>(d3d);
  LoadArchiveMesh(*BogancsMesh, BogancsItem, BogancsSize);
  BogancsMesh->TexCoordMode = BogancsTexCoordMode;
  BogancsMesh->Textured = false;
  BogancsMesh->UseMaterial = false;
  BogancsMesh->SecondTexture = SharedTexture("KosmEnv");
  BogancsMesh->EnvTexCoordIndex = ByReflection;
  BogancsMesh->CullMode = D3DCULL_CCW;
  BogancsMesh->BuildVertexBuffer(MeshFormat);
}

void BuildTower(TqorD3D* d3d) {
  TowerSet = std::make_unique<TzepObjectSet>();
  for (const TPartRow& row : TowerMembers) AddPart(*TowerSet, d3d, row);
  for (int i = 1; i <= BarCount; ++i)
    for (const float y : {BarY, -BarY}) {
      TPartRow bar = BarRow;
      bar.YawDegrees = static_cast<float>(i - 1) * BarStepDegrees;
      bar.LocalPosition.y = y;
      AddPart(*TowerSet, d3d, bar);
    }
}

std::unique_ptr<TqorPointParticles> MakeCloud(TqorD3D* d3d, int32_t count, const char* texture, float size) {
  auto cloud = std::make_unique<TqorPointParticles>(d3d, count);
  cloud->Texture = SharedTexture(texture);
  cloud->PointSize = size;
  cloud->ColorFrom = {0, 0, 0, 1};
  cloud->ColorTo = {1, 1, 1, 1};
  return cloud;
}

// Angle and Radius place a particle on its circle; SpinParticles turns it.
void PlaceOnCircle(TqorPointParticle& particle, float angle, float radius, float y) {
  particle.Angle = angle;
  particle.Radius = radius;
  particle.Position = {radius * std::cos(angle), y, radius * std::sin(angle)};
}

void BuildFlareRing(TqorD3D* d3d) {
  FlareRing = MakeCloud(d3d, FlareCount, "Flare", FlareSize);
  for (int32_t i = 0; i < static_cast<int32_t>(FlareRing->Particles.size()); ++i) {
    TqorPointParticle& flare = FlareRing->Particles[i];
    flare.State = 0;
    flare.Blend = 1.0f;
    PlaceOnCircle(flare, D3DXToRadian(45.0f * static_cast<float>(i) + 22.5f), FlareRadius, 0);
  }
}

void BuildStarField(TqorD3D* d3d) {
  StarField = MakeCloud(d3d, StarCount, "Flare2", StarSize);
  for (TqorPointParticle& star : StarField->Particles) {
    star.State = 0;
    star.Blend = StarBlend;
    // Three draws per star, in this order: angle, radius, height.
    const float angle = D3DXToRadian(static_cast<float>(RandomInt(36000)) / 100.0f);
    const float radius = static_cast<float>(RandomInt(350)) / 100.0f + 3.0f;
    const float y = static_cast<float>(RandomInt(1000)) / 100.0f - 5.0f;
    PlaceOnCircle(star, angle, radius, y);
  }
}

void BuildPanels(TqorD3D* d3d) {
  // Four panels one unit wide fill a band of the letterboxed aspect.
  const float height = 3.0f * static_cast<float>(d3d->Height) / static_cast<float>(d3d->Width);
  PanelSet = std::make_unique<TzepObjectSet>();
  for (int i = 1; i <= 4; ++i) {
    TzepObject* panel = AddPart(*PanelSet, d3d,
                                {.Shape = Flat(1, height),
                                 .EnvMap = "GlassEnv",
                                 .Diffuse = i % 2 == 1 ? BluePanel : YellowPanel,
                                 .LocalPosition = {static_cast<float>(i) - 2.5f, i == 1 ? 0.0f : PanelRaisedY, 0}});
    // The greetings change from step to step, so the slot is the table's own.
    panel->Textured = true;
    panel->Texture = GreetTextures[i - 1];
    Panels[i - 1] = panel;
  }
}

void BuildCards(TqorD3D* d3d) {
  for (size_t i = 0; i < Cards.size(); ++i) Cards[i] = MakePart(d3d, CardRows[i]);
  CardFadeTime = {};
  CardState = {};
  CardState[0] = FadeState::FadingIn;
}

void BuildEchoPlane(TqorD3D* d3d) {
  EchoTarget = std::make_unique<TqorRenderTarget>(d3d, d3d->Width, d3d->Height);
  const float height = EchoPlaneWidth * static_cast<float>(d3d->Height) / static_cast<float>(d3d->Width);
  EchoPlane = MakePart(d3d, {.Shape = Flat(EchoPlaneWidth, height)});
  EchoPlane->Textured = true;
  EchoPlane->Texture = EchoTarget->Texture;
}

}  // namespace

void CreateTowerScene() {
  TqorD3D* d3d = Engine->D3D.get();
  PanelIndex = 2;
  PanelTimer = 0;
  CardCount = 1;
  CardMoveStart = {};
  BuildBogancs(d3d);
  BuildTower(d3d);
  BuildFlareRing(d3d);
  BuildStarField(d3d);
  BuildPanels(d3d);
  BuildCards(d3d);
  BuildEchoPlane(d3d);
}

void FreeTowerScene() {
  BogancsMesh.reset();
  FreeSet(TowerSet);
  FlareRing.reset();
  StarField.reset();
  FreeSet(PanelSet);
  Panels = {};
  for (auto& card : Cards) card.reset();
  EchoPlane.reset();
  EchoTarget.reset();
}
