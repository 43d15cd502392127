// TowerBuild.cpp: builds and frees scene 7's objects, in the order the scene
// loads them: the burr, the tower, the flare ring, the star field (the one
// place this scene draws from the shared random sequence), the panels, the
// cards and the echo plane.
#include <cmath>

#include "Tower.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sArchiveItems.h"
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

D3DMATERIAL9 TowerMaterial = [] {
  D3DMATERIAL9 metal{};
  metal.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  metal.Ambient = {0.05f, 0.04f, 0.0f, 1.0f};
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
constexpr ShapeSpec Octagon(float height, float radius, uint8_t anchor) {
  return {ShapeKind::Cylinder, 8, height, radius, radius, 1, anchor, true};
}

// A centred ball of 15 stacks and 20 slices.
constexpr ShapeSpec Ball(float radius) { return {ShapeKind::Sphere, 15, 20, radius, radius, radius}; }

struct TowerMemberRow {
  ShapeSpec Shape;
  float LocalY;
  const char* Texture;  // null: untextured
  const char* Environment;
  DWORD EnvCoords;
  bool AlphaBlend;
  bool Metal;  // takes the tower material's colours
};

// The rims hug the body's top and bottom faces; the ball pokes out of the hub.
constexpr TowerMemberRow TowerMembers[] = {
    // shape                             y      texture  environment    coordinates   blend  metal
    {Octagon(0.1f, 2.7f, Standing),      0.3f,  "nyak",  "MetalEnvMap", ByReflection, true,  true},   // top rim
    {Octagon(0.6f, 3.0f, Centred),       0,     nullptr, "MetalEnvMap", ByReflection, false, true},   // body
    {Octagon(1.0f, 2.2f, Centred),       0,     nullptr, "MetalEnvMap", BySphereMap,  false, true},   // hub
    {Octagon(0.1f, 2.7f, Hanging),       -0.3f, "nyak",  "MetalEnvMap", ByNormal,     false, true},   // bottom rim
    {Ball(1.6f),                         0,     "nyak",  "GlassEnv",    ByReflection, false, false},  // ball
};

// Eight spokes through the centre, above and below the rims: half the body
// (0.3) + the rim (0.1) + half the bar (0.025).
constexpr ShapeSpec BarShape{ShapeKind::Box, 0.2f, 0.05f, 5.6f, 0, 0};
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
constexpr D3DCOLORVALUE BluePanel{0.5f, 0.5f, 1.0f, PanelAlpha};
constexpr D3DCOLORVALUE YellowPanel{1.0f, 1.0f, 0.5f, PanelAlpha};
constexpr float PanelRaisedY = 2.3f;  // where panels 2..4 wait for their first drop

// ---- the text cards ----
struct CardRow {
  float Width;
  const char* Texture;
};
constexpr CardRow CardRows[] = {{2.0f, "You"}, {2.0f, "Are"}, {6.5f, "NotSupported"}, {6.5f, "ByComputers"}};
constexpr float CardHeight = 0.5f;
constexpr float CardTopY = 1.8f, CardSpacing = 0.7f;  // card i at 1.8 - 0.7 i
constexpr float CardZ = 4.0f;

constexpr float EchoPlaneWidth = 4.0f;

// One flat cell, w x h, centred and facing the camera.
constexpr ShapeSpec Flat(float width, float height) { return {ShapeKind::Plane, width, height, 1, 1, 0}; }

// A shape with the scene's usual look: an environment picture laid on by
// the camera-space reflection vector.
std::unique_ptr<TzepObject> NewShape(TqorD3D* d3d, const ShapeSpec& layout, const char* environment) {
  std::unique_ptr<TzepObject> shape = BuildShape(d3d, layout);
  shape->EnvMapped = true;
  shape->SecondTexture = SharedTexture(environment);
  shape->EnvTexCoordIndex = ByReflection;
  return shape;
}

void BuildBogancs(TqorD3D* d3d) {
  BogancsMesh = std::make_unique<TqorV3D>(d3d);
  if (Resource && Resource->ReadByName(BogancsItem, ResourceItem))
    BogancsMesh->LoadFromData(std::as_bytes(ResourceItem.Bytes()), false, BogancsSize, BogancsSize, BogancsSize);
  BogancsMesh->TexCoordMode = BogancsTexCoordMode;
  BogancsMesh->Textured = false;
  BogancsMesh->UseMaterial = false;
  BogancsMesh->SecondTexture = SharedTexture("KosmEnv");
  BogancsMesh->EnvTexCoordIndex = ByReflection;
  BogancsMesh->CullMode = D3DCULL_CCW;
  BogancsMesh->BuildVertexBuffer(MeshFormat);
}

// The six colour values of the tower material; alphas stay the member's.
void TakeTowerColours(TzepObject& member) {
  D3DCOLORVALUE& diffuse = member.Material.Diffuse;
  D3DCOLORVALUE& ambient = member.Material.Ambient;
  diffuse = {TowerMaterial.Diffuse.r, TowerMaterial.Diffuse.g, TowerMaterial.Diffuse.b, diffuse.a};
  ambient = {TowerMaterial.Ambient.r, TowerMaterial.Ambient.g, TowerMaterial.Ambient.b, ambient.a};
}

void AddTowerMember(TqorD3D* d3d, const TowerMemberRow& row) {
  std::unique_ptr<TzepObject> member = NewShape(d3d, row.Shape, row.Environment);
  member->LocalPosition.y = row.LocalY;
  member->EnvTexCoordIndex = row.EnvCoords;
  member->AlphaBlend = row.AlphaBlend;
  if (row.Texture) {
    member->Textured = true;
    member->Texture = SharedTexture(row.Texture);
  }
  if (row.Metal) TakeTowerColours(*member);
  TowerSet->Add(member.release());
}

void AddBar(TqorD3D* d3d, float y, int i) {
  std::unique_ptr<TzepObject> bar = NewShape(d3d, BarShape, "MetalEnvMap");
  bar->LocalPosition.y = y;
  bar->EnvTexCoordIndex = BySphereMap;
  TakeTowerColours(*bar);
  bar->Rotation.y = D3DXToRadian(static_cast<float>(i - 1) * BarStepDegrees);
  TowerSet->Add(bar.release());
}

void BuildTower(TqorD3D* d3d) {
  TowerSet = std::make_unique<TzepObjectSet>();
  for (const TowerMemberRow& row : TowerMembers) AddTowerMember(d3d, row);
  for (int i = 1; i <= BarCount; ++i) {
    AddBar(d3d, BarY, i);
    AddBar(d3d, -BarY, i);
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
    std::unique_ptr<TzepObject> panel = NewShape(d3d, Flat(1, height), "GlassEnv");
    panel->Textured = true;
    panel->Texture = GreetTextures[i - 1];
    panel->Material.Diffuse = i % 2 == 1 ? BluePanel : YellowPanel;
    panel->LocalPosition = {static_cast<float>(i) - 2.5f, i == 1 ? 0.0f : PanelRaisedY, 0};
    Panels[i - 1] = panel.get();
    PanelSet->Add(panel.release());
  }
}

void BuildCards(TqorD3D* d3d) {
  for (int i = 1; i <= 4; ++i) {
    const CardRow& row = CardRows[i - 1];
    std::unique_ptr<TzepObject> card = NewShape(d3d, Flat(row.Width, CardHeight), "MetalEnvMap");
    card->Textured = true;
    card->Texture = SharedTexture(row.Texture);
    card->AlphaBlend = true;
    card->EnvMapped = false;
    card->Material.Diffuse.a = 0;
    card->Position = {0, CardTopY - CardSpacing * static_cast<float>(i), CardZ};
    Cards[i - 1] = std::move(card);
  }
  CardFadeTime = {};
  CardState = {};
  CardState[0] = CardPhase::FadingIn;
}

void BuildEchoPlane(TqorD3D* d3d) {
  EchoTarget = std::make_unique<TqorRenderTarget>(d3d, d3d->Width, d3d->Height);
  const float height = EchoPlaneWidth * static_cast<float>(d3d->Height) / static_cast<float>(d3d->Width);
  EchoPlane = NewShape(d3d, Flat(EchoPlaneWidth, height), "MetalEnvMap");
  EchoPlane->Textured = true;
  EchoPlane->Texture = EchoTarget->Texture;
  EchoPlane->EnvMapped = false;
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
