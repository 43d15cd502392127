// FlyingObjects.cpp: the sparks and small objects of the big chip. In
// scene 1 they are launched one by one out of the open chip and rise out of
// sight; in scene 8 they drop from high above back into it. Launch areas
// come from the chip's own build: the lid's width and depth from the chip
// set's corner.
#include <cmath>
#include <span>

#include "BoardModel.h"
#include "BoardParts.h"
#include "MachineRoom.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sArchiveItems.h"
#include "sGlobals.h"
#include "sTextures.h"

// Two constant flight rules drive one shared mechanism: AnimateRising and AnimateFalling each hand
// their rule to Animate, which launches at most one spark and one object per call and then moves
// those in flight. Heights are worked out afresh from Engine->Time and a record's StartTime, so a
// slow frame makes a larger step but no drift. The chip set must exist before CreateSparkCloud,
// because launch areas are measured from its position and lid. ResetFalling has to run between the
// rising and the falling use of the same pool. DrawFlyingObjects then draws the active records,
// reusing one model per kind.
std::unique_ptr<TqorPointParticles> SparkCloud;
// Entry i belongs to particle i of SparkCloud. CreateSparkCloud sizes the cloud from this array,
// and MoveSparks relies on that when it indexes both with one counter.
std::array<TSparkOrbit, 500> SparkOrbits;
std::array<TFlyingObject, FlyingObjectCount> FlyingObjects;
std::unique_ptr<TzepObject> GoldCube;
std::unique_ptr<TqorV3D> DuckMesh;
std::unique_ptr<TqorV3D> TorusMesh;
uint32_t SparkLaunchTime = 0;
uint32_t ObjectLaunchTime = 0;

namespace {

constexpr float SparkSize = 0.5f;
constexpr float OrbitRadius = 0.01f;
// A full circle takes 2 pi * 100, about 628 ms.
constexpr float OrbitMsPerRadian = 100.0f;

constexpr TPartRow GoldCubeRow{.Shape = Box(0.25f, 0.25f, 0.25f),
                               .EnvMap = "Gold01",
                               .Texture = "Cube",
                               .AlphaBlend = true,
                               .Diffuse = TRgba{1, 0.9f, 0.3f},
                               .Ambient = TRgba{0.05f, 0.04f, 0.01f}};

struct TMeshRow {
  const char* Item;
  float Scale;
  const char* EnvMap;
  D3DCOLORVALUE Diffuse;
};
constexpr TMeshRow DuckRow{DuckItem, 0.4f, "MetalEnvMap", {1, 1, 0, 1}};
constexpr TMeshRow TorusRow{TorusItem, 0.3f, "GlassEnv", {1, 0.3f, 0, 1}};
constexpr float BorrowedScale = 0.15f;

namespace FlyingKind {
constexpr int32_t GoldCube = 1, Duck = 2, Torus = 3, Piston = 4, GlassColumn = 5;
constexpr int32_t Count = 6;  // kind 6 flies, but nothing is drawn for it
}  // namespace FlyingKind

// The two ways the sparks and objects fly.
struct TFlightRule {
  uint32_t SparkInterval;  // ms that must pass (strictly) between spark launches
  int32_t FirstSpark;      // launches search FirstSpark..499
  uint32_t ObjectInterval;
  int32_t LastObject;  // launches search records 0..LastObject
  float Inset;         // launch area: this far in from the chip's corner
  float Shrink;        // and this much narrower than the lid
  float Scale;         // of a new record
  bool Falling;
};
constexpr TFlightRule Rising{10, 0, 200, FlyingObjectCount - 1, 0, 0.3f, 0.1f, false};
// Falling frees neither sparks nor objects, so after one ResetFalling at most 400 sparks
// (100..499) and 61 objects (records 0..60) drop. The inset of 0.2 with a shrink of 0.5 keeps
// launches 0.2 inside the near edges of the lid and about 0.3 inside the far ones.
constexpr TFlightRule Falling{20, 100, 200, 60, 0.2f, 0.5f, 1, true};

// An object passes the top after 11 * 200 = 2200 ms. A spark starts 0.25 up, so it needs 10.75 *
// 250, about 2690 ms.
constexpr float RiseSparkMsPerUnit = 250, RiseObjectMsPerUnit = 200, RiseTop = 11;
// The drop from 20 to -1 is 21 units: 6300 ms for a spark, 4200 ms for an object to reach the same
// depth.
constexpr float FallHeight = 20, FallSparkMsPerUnit = 300, FallObjectMsPerUnit = 200, FallFloor = -1;
constexpr float FallFadeMs = 500;
constexpr float FallenSparkX = 20000;
// Keep this equal to Falling.FirstSpark: with a smaller value, the sparks in between would wait at
// WaitingSparkY and not be launched.
constexpr int32_t RestingSparks = 100;  // particles 0..99 lie in the chip when scene 8 opens
constexpr float WaitingSparkY = 200, WaitingObjectY = 2000;

// An area over the chip counted in whole hundredths: x = RandomInt(XSteps)
// / 100 + X0, z likewise.
struct TLaunchArea {
  float X0, Z0;
  int32_t XSteps, ZSteps;
};

// Reads BigChipSet and ChipLid unchecked, so the board set must be built first. The set's position
// is taken as the middle of the lid, hence the half width and half depth.
TLaunchArea ChipArea(float inset, float shrink) {
  const float cornerX = BigChipSet->Position.x - ChipLid->Param1 / 2;
  const float cornerZ = BigChipSet->Position.z - ChipLid->Param3 / 2;
  // Rounding before the cast matters: a lid 3 wide shrunk by 0.3 should give 270 steps, but a
  // float product just under 270 would be cut to 269.
  return {cornerX + inset, cornerZ + inset, static_cast<int32_t>(RoundHalfEven((ChipLid->Param1 - shrink) * 100)),
          static_cast<int32_t>(RoundHalfEven((ChipLid->Param3 - shrink) * 100))};
}

// Draw order matters for the shared generator: x first, then z.
void DrawPoint(const TLaunchArea& area, float& x, float& z) {
  x = static_cast<float>(RandomInt(area.XSteps)) / 100.0f + area.X0;
  z = static_cast<float>(RandomInt(area.ZSteps)) / 100.0f + area.Z0;
}

std::unique_ptr<TqorV3D> LoadFlyingMesh(const TMeshRow& row) {
  auto mesh = std::make_unique<TqorV3D>(Engine->D3D.get());
  // Without the archive or the item the load is skipped, yet a mesh object is still returned, so
  // DrawOne can use the pointer without a null check.
  if (Resource && Resource->ReadByName(row.Item, ResourceItem))
    mesh->LoadFromData(std::as_bytes(ResourceItem.Bytes()), false, row.Scale, row.Scale, row.Scale);
  mesh->CullMode = D3DCULL_CCW;
  mesh->TexCoordMode = 2;
  mesh->SecondTexture = SharedTexture(row.EnvMap);
  mesh->EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  mesh->Material.Diffuse = row.Diffuse;
  mesh->BuildVertexBuffer(3);
  return mesh;
}

// Subtracting as unsigned keeps the age right when the clock wraps: start 4294967290 and now 10
// give 16. Converting to float only afterwards also keeps the milliseconds exact for short ages.
float Since(uint32_t now, uint32_t start) { return static_cast<float>(now - start); }

// A launch timer: starts on its first call, fires when more than
// `interval` ms passed; the caller restarts it only when something flew.
bool LaunchDue(uint32_t& timer, uint32_t now, uint32_t interval) {
  // With an interval of 200 and a first call at 5000, 5200 is still too early and 5201 fires. If
  // no record was free the timer stays old, so the next call tries again at once.
  if (timer == 0) timer = now;
  return now - timer > interval;
}

// Takes the lowest Ready index. Sparks that are Moving or Resting are passed over, which is why a
// fallen spark is not launched twice.
void LaunchSpark(const TFlightRule& rule, uint32_t now) {
  if (!LaunchDue(SparkLaunchTime, now, rule.SparkInterval)) return;
  for (int32_t i = rule.FirstSpark; i < SparkCloud->Count; ++i) {
    TqorPointParticle& spark = SparkCloud->Particles[i];
    if (spark.State != ChipSpark::Ready) continue;
    spark.State = ChipSpark::Moving;
    spark.StartTime = now;
    SparkLaunchTime = now;
    return;
  }
}

void MoveSparks(const TFlightRule& rule, uint32_t now) {
  const float turn = static_cast<float>(now) / OrbitMsPerRadian;
  for (int32_t i = 0; i < SparkCloud->Count; ++i) {
    TqorPointParticle& spark = SparkCloud->Particles[i];
    const TSparkOrbit& orbit = SparkOrbits[i];
    // Written for sparks in every state, so waiting and resting ones circle too. It starts from
    // the stored centre, not from the last position, so the circle cannot wander.
    spark.Position.x = std::cos(turn + orbit.Phase) * orbit.Radius + orbit.CentreX;
    spark.Position.z = std::sin(turn + orbit.Phase) * orbit.Radius + orbit.CentreZ;
    if (spark.State != ChipSpark::Moving) continue;
    const float age = Since(now, spark.StartTime);
    if (!rule.Falling) {
      spark.Position.y = age / RiseSparkMsPerUnit + orbit.BaseY;
      // Ready makes the spark available to LaunchSpark again; until then it stays at the height it
      // reached.
      if (spark.Position.y > RiseTop) spark.State = ChipSpark::Ready;
      continue;
    }
    if (spark.Blend < 1) spark.Blend = std::min(age / FallFadeMs, 1.0f);
    spark.Position.y = FallHeight - age / FallSparkMsPerUnit;
    if (spark.Position.y <= FallFloor) {
      // Parked out of sight for this frame; the orbit brings it back next call.
      spark.State = ChipSpark::Resting;
      spark.Position.x = FallenSparkX;
    }
  }
}

void LaunchObject(const TFlightRule& rule, uint32_t now) {
  if (!LaunchDue(ObjectLaunchTime, now, rule.ObjectInterval)) return;
  for (int32_t i = 0; i <= rule.LastObject; ++i) {
    TFlyingObject& object = FlyingObjects[i];
    if (object.Active != 0) continue;
    object.Active = 1;
    // Kind, x, z and angle are drawn from the shared generator in this order; reordering them
    // changes the objects that follow. Kind 6 still occupies a record and uses up a launch,
    // leaving a gap in the stream.
    object.Kind = RandomInt(FlyingKind::Count) + 1;
    DrawPoint(ChipArea(rule.Inset, rule.Shrink), object.X, object.Z);
    object.Scale = rule.Scale;
    object.StartTime = now;
    object.Angle = D3DXToRadian(static_cast<float>(RandomInt(300)));
    ObjectLaunchTime = now;
    return;
  }
}

void MoveObjects(const TFlightRule& rule, uint32_t now) {
  for (TFlyingObject& object : FlyingObjects) {
    if (object.Active == 0) continue;
    const float age = Since(now, object.StartTime);
    if (rule.Falling) {
      // A fallen object sinks on below the board and keeps its record.
      object.Y = FallHeight - age / FallObjectMsPerUnit;
    } else {
      object.Y = age / RiseObjectMsPerUnit;
      // Releases the record for LaunchObject, so the rising stream can go on without end.
      if (object.Y > RiseTop) object.Active = 0;
    }
  }
}

void Animate(const TFlightRule& rule) {
  if (!SparkCloud || !BigChipSet) return;
  const uint32_t now = Engine->Time;
  // Launching comes before moving so that a new spark or object gets its height in the same call;
  // otherwise it would be drawn once where its previous flight left it.
  LaunchSpark(rule, now);
  MoveSparks(rule, now);
  LaunchObject(rule, now);
  MoveObjects(rule, now);
}

// Each model is shared by all records of its kind, so its placement must be set and drawn before
// the next record. Spin follows from the age alone; Angle keeps ducks and tori from turning in
// step.
void DrawOne(const TFlyingObject& object, uint32_t now) {
  const float t = Since(now, object.StartTime);
  const D3DXVECTOR3 at{object.X, object.Y, object.Z};
  switch (object.Kind) {
    case FlyingKind::GoldCube:
      GoldCube->Resize(1, 1, 1);
      GoldCube->Position = at;
      GoldCube->Rotation.x = t / 300;
      GoldCube->Rotation.z = t / 200;
      GoldCube->ApplyWorldMatrix();
      GoldCube->RenderWithStates(false, false);
      break;
    case FlyingKind::Duck:
      DuckMesh->Position = at;
      DuckMesh->Rotation.y = t / 500 + object.Angle;
      DuckMesh->ApplyWorldMatrix();
      DuckMesh->RenderEnvMapped(false, false);
      break;
    case FlyingKind::Torus:
      TorusMesh->Position = at;
      TorusMesh->Rotation.y = t / 500;
      TorusMesh->Rotation.z = t / 700 + object.Angle;
      TorusMesh->ApplyWorldMatrix();
      TorusMesh->RenderEnvMapped(false, false);
      break;
    case FlyingKind::Piston:
      if (!PistonSet) break;
      // Set on every draw because the set is borrowed and other code may have given it another
      // size.
      PistonSet->ResizeAll(BorrowedScale, BorrowedScale, BorrowedScale);
      PistonSet->Position = at;
      PistonSet->Rotation.y = t / 500;
      PistonSet->Rotation.x = t / 1000;
      PistonSet->RenderAll(false, false);
      break;
    case FlyingKind::GlassColumn:
      if (!GlassColumn) break;
      GlassColumn->Resize(BorrowedScale, BorrowedScale, BorrowedScale);
      GlassColumn->Position = at;
      GlassColumn->Rotation.x = t / 500;
      GlassColumn->Rotation.z = t / 500;
      GlassColumn->ApplyWorldMatrix();
      GlassColumn->RenderWithStates(false, false);
      break;
    default: break;
  }
}

}  // namespace

void CreateSparkCloud() {
  SparkCloud = std::make_unique<TqorPointParticles>(Engine->D3D.get(), static_cast<int32_t>(SparkOrbits.size()));
  SparkCloud->Texture = SharedTexture("Flare");
  SparkCloud->PointSize = SparkSize;
  SparkCloud->ColorFrom = {0, 0, 0, 1};
  SparkCloud->ColorTo = {1, 1, 0.9f, 1};
  // No inset or shrink here: waiting sparks spread over the whole lid area.
  const TLaunchArea overChip = ChipArea(0, 0);
  for (size_t i = 0; i < SparkOrbits.size(); ++i) {
    TqorPointParticle& spark = SparkCloud->Particles[i];
    spark.State = ChipSpark::Ready;
    DrawPoint(overChip, spark.Position.x, spark.Position.z);
    spark.Position.y = SparkCloud->PointSize / 2;
    spark.Blend = 1;
    spark.StartTime = 0;
    const float phase = static_cast<float>(RandomInt(3600)) / 10.0f;
    SparkOrbits[i] = {spark.Position.x, spark.Position.y, spark.Position.z, OrbitRadius, phase};
  }
}

void CreateFlyingObjects() {
  FlyingObjects.fill(TFlyingObject{});
  SparkLaunchTime = ObjectLaunchTime = 0;
  // MakePart returns a new raw object, which GoldCube owns from here on.
  GoldCube.reset(MakePart(GoldCubeRow));
  DuckMesh = LoadFlyingMesh(DuckRow);
  TorusMesh = LoadFlyingMesh(TorusRow);
}

// Can be called repeatedly or before anything was built, since resetting an empty pointer does
// nothing.
void FreeFlyingObjects() {
  SparkCloud.reset();
  SparkOrbits = {};
  FlyingObjects.fill(TFlyingObject{});
  GoldCube.reset();
  DuckMesh.reset();
  TorusMesh.reset();
  SparkLaunchTime = ObjectLaunchTime = 0;
}

void DrawFlyingObjects() {
  // The cube stands for all three models, as CreateFlyingObjects makes them together.
  if (!GoldCube) return;
  const uint32_t now = Engine->Time;
  for (const TFlyingObject& object : FlyingObjects)
    if (object.Active == 1) DrawOne(object, now);
}

void AnimateRising() { Animate(Rising); }
void AnimateFalling() { Animate(Falling); }

void ResetFalling() {
  // ObjectLaunchTime is deliberately not cleared here, so the first object can drop on the first
  // falling call, while the first spark waits more than 20 ms.
  SparkLaunchTime = 0;
  if (!SparkCloud) return;
  SparkCloud->PointSize = SparkSize;
  for (int32_t i = 0; i < SparkCloud->Count; ++i) {
    TqorPointParticle& spark = SparkCloud->Particles[i];
    // These sparks already lie in the chip at the start; the rest wait high above until
    // LaunchSpark picks them.
    if (i < RestingSparks) {
      spark.State = ChipSpark::Resting;
      spark.Position.y = SparkCloud->PointSize / 2;
      spark.Blend = 1;
    } else {
      spark.State = ChipSpark::Ready;
      spark.Position.y = WaitingSparkY;
    }
    spark.StartTime = 0;
  }
  // Clearing Active drops objects still rising from scene 1, which would otherwise be moved by the
  // falling rule with their old start times.
  for (TFlyingObject& object : FlyingObjects) {
    object.Kind = 1;
    object.Active = 0;
    object.Y = WaitingObjectY;
  }
}
