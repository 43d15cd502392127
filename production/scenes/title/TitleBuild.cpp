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

constexpr TRgba FaintAmbient{0.05f, 0.05f, 0.05f};

// ---- backdrop: a square filling the backdrop camera's view, and the
// triangle whose tip touches the centre ----
constexpr TPartRow BackPlaneRow{
    .Shape = Plane(7, 7, 1, 1), .Texture = "MetalEnvMap", .Diffuse = TRgba{0, 0.5f, 0}, .Ambient = FaintAmbient};
constexpr TPartRow BackRingRow{.Shape = Disc(3, 3, 1),  // three segments: 4.5 long, 1.7 wide
                               .Anchor = 3,
                               .Texture = "MetalEnvMap",
                               .Diffuse = TRgba{0.8f, 0.8f, 0},
                               .Ambient = FaintAmbient};

// ---- title: three upright elliptical slabs, each a little smaller and
// thicker than the one before, so the rim and a dark band show round the
// plate. The cylinders stand along y; a quarter turn about x makes them
// face -z. ----
constexpr TPartRow TitleMember(TPartShape shape, TRgba diffuse, TRgba ambient, const char* texture = nullptr) {
  return {.Shape = shape,
          .Cull = D3DCULL_CCW,
          .EnvMap = "MetalEnvMap",
          .Texture = texture,
          .Diffuse = diffuse,
          .Ambient = ambient,
          .PitchDegrees = 90};
}
constexpr TPartRow TitleMembers[] = {
    TitleMember(ClosedCylinder(60, 0.2f, 4.8f, 2.0f, 1), {1, 0.8f, 0}, {0.05f, 0.04f, 0}),                // TitleRim
    TitleMember(ClosedCylinder(60, 0.25f, 4.65f, 1.9f, 1), {0.01f, 0.01f, 0.01f}, {0.01f, 0.01f, 0.01f}),  // TitleBack
    TitleMember(TitlePlateShape, {0.8f, 0.8f, 0.8f}, FaintAmbient, "Title"),                                // TitlePlate
};

// ---- rain: water reflects the drop picture ----
constexpr TPartRow Water(TPartRow row) {
  row.Cull = D3DCULL_CCW;
  row.EnvMap = "DropEnv";
  return row;
}
constexpr TRgba WaterColour{1, 1, 1, 0.2f};
// Three quarters of a turn about x: the drop hangs up from its tip, the
// splash bulges towards the viewer.
constexpr float PointDown = 270.0f;
constexpr TPartRow DropRow = Water({.Shape = Sphere(8, 15, 0.02f, 0.02f, 0.4f),  // 0.8 long, from its tip
                                    .Anchor = 9,
                                    .Diffuse = WaterColour,
                                    .PitchDegrees = PointDown});
constexpr TPartRow SplashRow = Water({.Shape = SplashShape, .Diffuse = WaterColour, .PitchDegrees = PointDown});
// Half a turn about y: the half tube bulges towards the viewer. Its alpha
// is set for every piece drawn.
constexpr TPartRow RunStreakRow = Water(
    {.Shape = HalfOf(Cylinder(14, 0.2f, 0.054f, 0.036f, 1)), .Diffuse = TRgba{1, 1, 1, 0}, .YawDegrees = 180.0f});

// ---- sparkles ----
constexpr int32_t SparkleCount = 100;
constexpr float SparkleSize = 1.0f;

void BuildTitle(TqorD3D* d3d) {
  TitleSet = std::make_unique<TzepObjectSet>();
  for (const TPartRow& row : TitleMembers) AddPart(*TitleSet, d3d, row);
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
  BackPlane = MakePart(d3d, BackPlaneRow);
  BackRing = MakePart(d3d, BackRingRow);
  BuildTitle(d3d);

  Drop = MakePart(d3d, DropRow);
  SplashSet = std::make_unique<TzepObjectSet>();
  AddPart(*SplashSet, d3d, SplashRow);

  Drops.fill({});
  TitlePulseTime = SparkleSpawnTime = 0;

  RunStreak = MakePart(d3d, RunStreakRow);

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
