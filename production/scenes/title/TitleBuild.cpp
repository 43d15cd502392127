// TitleBuild.cpp: builds and frees the title scene's objects, in the order
// the loading sequence expects: backdrop, title plate, drop, splash, the
// cleared drop records and timers, streak, sparkles, camera path.
#include <span>

#include "TitleParts.h"
#include "TitleScene.h"
#include "qorEngine.h"
#include "sTextures.h"

std::unique_ptr<TzepObject> BackPlane;
std::unique_ptr<TzepObject> BackRing;
std::unique_ptr<TzepObjectSet> TitleSet;
std::unique_ptr<TzepObject> Drop;
std::unique_ptr<TzepObjectSet> SplashSet;
std::unique_ptr<TzepObject> RunStreak;
std::unique_ptr<TqorPointParticles> Sparkles;
std::unique_ptr<TqorCameraAnim> TitleCameraPath;

namespace {

constexpr D3DCOLORVALUE FaintAmbient{0.05f, 0.05f, 0.05f, 1.0f};

// ---- backdrop: a square filling the backdrop camera's view, and the
// triangle whose tip touches the centre ----
constexpr ShapeSpec BackPlaneShape{ShapeKind::Plane, 7, 7, 1, 1, 0};
constexpr ShapeSpec BackRingShape{ShapeKind::Disc, 3, 3, 1, 0, 0, 3};  // three segments: 4.5 long, 1.7 wide
constexpr D3DCOLORVALUE BackPlaneGreen{0, 0.5f, 0, 1};
constexpr D3DCOLORVALUE BackRingYellow{0.8f, 0.8f, 0, 1};

// ---- title: three upright elliptical slabs, each a little smaller and
// thicker than the one before, so the rim and a dark band show round the
// plate ----
struct TitleMemberRow {
  ShapeSpec Shape;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  bool CarriesTitle;
};
constexpr ShapeSpec Upright(float segments, float depth, float halfWidth, float halfHeight) {
  return {ShapeKind::Cylinder, segments, depth, halfWidth, halfHeight, 1, 0, true};
}
constexpr TitleMemberRow TitleMembers[] = {
    {Upright(60, 0.2f, 4.8f, 2.0f), {1, 0.8f, 0, 1}, {0.05f, 0.04f, 0, 1}, false},           // TitleRim
    {Upright(60, 0.25f, 4.65f, 1.9f), {0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1}, false},  // TitleBack
    {TitlePlateShape, {0.8f, 0.8f, 0.8f, 1}, FaintAmbient, true},                             // TitlePlate
};
// The cylinders stand along y; a quarter turn about x makes them face -z.
constexpr float StandUp = D3DXToRadian(90.0f);

// ---- rain ----
constexpr ShapeSpec DropShape{ShapeKind::Sphere, 8, 15, 0.02f, 0.02f, 0.4f, 9};  // 0.8 long, from its tip
constexpr ShapeSpec RunStreakShape{ShapeKind::Cylinder, 14, 0.2f, 0.054f, 0.036f, 1, 0, false, true};
constexpr float WaterAlpha = 0.2f;
// Three quarters of a turn about x: the drop hangs up from its tip, the
// splash bulges towards the viewer.
constexpr float PointDown = D3DXToRadian(270.0f);
// Half a turn about y: the half tube bulges towards the viewer.
constexpr float FaceViewer = D3DXToRadian(180.0f);

// ---- sparkles ----
constexpr int32_t SparkleCount = 100;
constexpr float SparkleSize = 1.0f;

// Reflects the environment picture `key` by the camera-space reflection vector.
void ReflectEnvironment(TzepObject& shape, std::string_view key) {
  shape.EnvMapped = true;
  shape.SecondTexture = SharedTexture(key);
  shape.EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
}

void SetColours(TzepObject& shape, const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient) {
  shape.Material.Diffuse = diffuse;
  shape.Material.Ambient = ambient;
}

void BuildBackdrop(TqorD3D* d3d) {
  const TTextureSlot& metal = SharedTexture("MetalEnvMap");
  BackPlane = BuildShape(d3d, BackPlaneShape);
  BackPlane->Textured = true;
  BackPlane->Texture = metal;
  SetColours(*BackPlane, BackPlaneGreen, FaintAmbient);

  BackRing = BuildShape(d3d, BackRingShape);
  BackRing->Textured = true;
  BackRing->Texture = metal;
  SetColours(*BackRing, BackRingYellow, FaintAmbient);
}

void BuildTitle(TqorD3D* d3d) {
  TitleSet = std::make_unique<TzepObjectSet>();
  for (const TitleMemberRow& row : TitleMembers) {
    std::unique_ptr<TzepObject> member = BuildShape(d3d, row.Shape);
    member->CullMode = D3DCULL_CCW;
    ReflectEnvironment(*member, "MetalEnvMap");
    SetColours(*member, row.Diffuse, row.Ambient);
    if (row.CarriesTitle) {
      member->Textured = true;
      member->Texture = SharedTexture("Title");
    }
    member->Rotation.x = StandUp;
    TitleSet->Add(member.release());
  }
}

std::unique_ptr<TzepObject> BuildWater(TqorD3D* d3d, const ShapeSpec& layout, float alpha) {
  std::unique_ptr<TzepObject> water = BuildShape(d3d, layout);
  water->CullMode = D3DCULL_CCW;
  ReflectEnvironment(*water, "DropEnv");
  water->Material.Diffuse.a = alpha;
  return water;
}

void BuildSparkles(TqorD3D* d3d) {
  Sparkles = std::make_unique<TqorPointParticles>(d3d, SparkleCount);
  Sparkles->Texture = SharedTexture("Flare");
  Sparkles->PointSize = SparkleSize;
  Sparkles->ColorFrom = {0, 0, 0, 1};
  Sparkles->ColorTo = {1, 1, 1, 1};
  for (TqorPointParticle& sparkle : Sparkles->Particles) {
    sparkle.State = 0;
    sparkle.Blend = 0;
  }
}

}  // namespace

void CreateTitleScene() {
  TqorD3D* d3d = Engine->D3D.get();
  BuildBackdrop(d3d);
  BuildTitle(d3d);

  Drop = BuildWater(d3d, DropShape, WaterAlpha);
  Drop->Rotation.x = PointDown;
  std::unique_ptr<TzepObject> splash = BuildWater(d3d, SplashShape, WaterAlpha);
  splash->Rotation.x = PointDown;
  SplashSet = std::make_unique<TzepObjectSet>();
  SplashSet->Add(splash.release());

  Drops.fill({});
  TitlePulseTime = SparkleSpawnTime = 0;

  RunStreak = BuildWater(d3d, RunStreakShape, 0);  // its alpha is set for every piece drawn
  RunStreak->Rotation.y = FaceViewer;

  BuildSparkles(d3d);
  TitleCameraPath = BuildTitleCameraPath(d3d);
}

void FreeTitleScene() {
  BackPlane.reset();
  BackRing.reset();
  FreeSet(TitleSet);
  Drop.reset();
  FreeSet(SplashSet);
  RunStreak.reset();
  Sparkles.reset();
  if (TitleCameraPath) TitleCameraPath->Clear();
  TitleCameraPath.reset();
}
