// RoomBuild.cpp: builds and frees the machine room. The layout lives in the
// tables below; the build order matters because later objects copy values
// from earlier ones (the gold material, the tube's x and segment count, the
// piston head's height, the gears' environment picture).
#include <span>

#include "MachineRoom.h"
#include "RoomParts.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sShapes.h"
#include "sTextures.h"

std::unique_ptr<TzepObject> GoldFloor;
std::unique_ptr<TzepObject> CircuitFloor;
std::unique_ptr<TzepObjectSet> PlatformSet;
std::unique_ptr<TzepObject> GlassColumn;
std::unique_ptr<TzepObjectSet> CornerBaseSet;
std::unique_ptr<TzepObject> Dome;
std::unique_ptr<TzepObjectSet> TubeSet;
std::unique_ptr<TzepObjectSet> PistonSet;
std::unique_ptr<TzepObjectSet> CubeFrameSet;
std::array<std::unique_ptr<TzepObjectSet>, 3> GearSets;
std::unique_ptr<TqorPointParticles> Sparks;
std::array<std::unique_ptr<TqorParticle>, 4> Fountains;
std::unique_ptr<TqorCameraAnim> FlightPath;

D3DMATERIAL9 GoldMaterial = [] {
  D3DMATERIAL9 gold{};
  gold.Diffuse = {1.0f, 0.85f, 0.6f, 1.0f};
  gold.Ambient = {0.05f, 0.04f, 0.0f, 1.0f};
  return gold;
}();

D3DXCOLOR EmitColor{0.5f, 0.5f, 0.5f, 1.0f};
D3DXCOLOR FadeColor{0.5f, 0.25f, 0.25f, 1.0f};

namespace {

// Most of the room's shapes stand on their local origin.
constexpr uint8_t Standing = 4;

constexpr ShapeSpec Cylinder(float segments, float stackHeight, float radiusX, float radiusZ, float stacks) {
  return {ShapeKind::Cylinder, segments, stackHeight, radiusX, radiusZ, stacks, Standing, true, false};
}
constexpr ShapeSpec Box(float width, float height, float depth) {
  return {ShapeKind::Box, width, height, depth, 0, 0, Standing};
}
constexpr ShapeSpec Centred(ShapeSpec layout) {
  layout.Anchor = 0;
  return layout;
}

struct MemberRow {
  ShapeSpec Shape;
  D3DXVECTOR3 LocalPosition;
};

// ---- floors ----
constexpr ShapeSpec GoldFloorShape{ShapeKind::Plane, 8, 8, 4, 8, 0, 0};     // 32 x 64 units
constexpr ShapeSpec CircuitFloorShape{ShapeKind::Plane, 8, 8, 4, 4, 0, 0};  // 32 x 32 units
constexpr float FloorPitch = D3DXToRadian(90.0f);  // the planes are built upright
constexpr float GoldFloorDepth = -0.9f;

// ---- platform: three stepped plates (y = the stack heights below) ----
constexpr MemberRow PlatformPlates[] = {
    {Cylinder(20, 0.1f, 4.1f, 4.1f, 1), {0, 0, 0}},
    {Cylinder(20, 0.4f, 2.1f, 2.1f, 1), {0, 0.1f, 0}},
    {Cylinder(20, 0.3f, 1.7f, 1.7f, 1), {0, 0.5f, 0}},
};
constexpr int SpokeCount = 20;
constexpr MemberRow Spoke{Box(0.25f, 0.25f, 2.0f), {0, 0, -3}};
constexpr float SpokeTilt = D3DXToRadian(352.0f);
constexpr float SpokeStepDegrees = 18.0f;

constexpr ShapeSpec GlassColumnShape = Cylinder(20, 4.2f, 1.5f, 1.5f, 1);
constexpr float GlassAlpha = 0.5f;

// ---- corner units ----
constexpr MemberRow CornerBases[] = {
    {Cylinder(40, 0.1f, 1.5f, 1.5f, 1), {0, 0, 0}},
    {Cylinder(40, 0.2f, 1.3f, 1.3f, 1), {0, 0, 0}},
};
constexpr ShapeSpec DomeShape{ShapeKind::Sphere, 15, 20, 1.2f, 1.2f, 1.2f, Standing, false, true};
constexpr float DomeY = -1.0f;  // with the raised centre the dome spans y 0.2 .. 1.4

// ---- fountains ----
constexpr float FountainGround = 0.15f;
constexpr std::array<std::array<float, 2>, 4> FountainSpots{{{-2.5f, 2.5f}, {2.5f, 2.5f}, {-2.5f, -2.5f}, {2.5f, -2.5f}}};

// ---- piston tube ----
constexpr D3DXVECTOR3 TubeSetPosition{6, 0, 0};
constexpr MemberRow TubeBases[] = {
    {Cylinder(40, 0.1f, 0.8f, 0.8f, 1), {0, 0, 0}},
    {Cylinder(40, 0.1f, 0.6f, 0.6f, 1), {0, 0.1f, 0}},
};
constexpr ShapeSpec TubeShape{ShapeKind::Cylinder, 20, 1.2f, 0.5f, 0.5f, 1, Standing, false, false};  // open ends
constexpr D3DXVECTOR3 TubeLocalPosition{0, 0.2f, 0};
constexpr float PistonSetY = 0.3f;
constexpr ShapeSpec PistonRodShape = Cylinder(8, 3.0f, 0.1f, 0.1f, 3);  // 9 units tall
constexpr float PistonHeadHeight = 1.3f, PistonHeadRadius = 0.45f;

// ---- cube frame: the twelve edges of a cube of side 1.3 ----
constexpr float CubeFrameY = 2.5f;
constexpr ShapeSpec BarAlongX = Centred(Box(1.4f, 0.1f, 0.1f));
constexpr ShapeSpec BarAlongZ = Centred(Box(0.1f, 0.1f, 1.4f));
constexpr ShapeSpec BarAlongY = Centred(Box(0.1f, 1.4f, 0.1f));
constexpr float H = 0.65f;  // half the cube's side: bars sit on its edges
constexpr MemberRow CubeBars[] = {
    {BarAlongX, {0, H, -H}},  {BarAlongX, {0, H, H}},  {BarAlongX, {0, -H, -H}}, {BarAlongX, {0, -H, H}},
    {BarAlongZ, {-H, H, 0}},  {BarAlongZ, {H, H, 0}},  {BarAlongZ, {-H, -H, 0}}, {BarAlongZ, {H, -H, 0}},
    {BarAlongY, {-H, 0, H}},  {BarAlongY, {H, 0, H}},  {BarAlongY, {-H, 0, -H}}, {BarAlongY, {H, 0, -H}},
};
constexpr D3DCOLORVALUE CubeOrange{1.0f, 0.3f, 0.0f, 1.0f};

// ---- gear train ----
struct ToothRing {
  ShapeSpec Shape;
  D3DXVECTOR3 LocalPosition;
  int Count;
};
constexpr ToothRing SmallTeeth{Box(0.11f, 0.11f, 0.11f), {0.55f, 0.32f, 0}, 14};
constexpr ToothRing BigTeeth{Box(0.15f, 0.12f, 0.2f), {1.55f, 2.84f, 0}, 20};
constexpr MemberRow SmallWheel{Cylinder(15, 0.15f, 0.5f, 0.5f, 1), {0, 0.3f, 0}};
constexpr MemberRow BigWheel{Cylinder(20, 0.2f, 1.5f, 1.5f, 1), {0, 2.8f, 0}};

struct GearRow {
  D3DXVECTOR3 Position;
  MemberRow Axle;
  bool HasSmallWheel;
  bool HasBigWheel;
};
constexpr GearRow Gears[] = {
    {{-6, 0, 0}, {Centred(Cylinder(8, 1.6f, 0.1f, 0.1f, 1)), {0, 0, 0}}, true, false},
    {{-6, 0, -1.1f}, {Cylinder(8, 4.0f, 0.1f, 0.1f, 1), {0, -0.8f, 0}}, true, true},
    {{-6, 0, 2.0f}, {Cylinder(8, 0.5f, 0.1f, 0.1f, 10), {0, 2.5f, 0}}, false, true},
};

// ---- sparks ----
constexpr int32_t SparkCount = 500;
constexpr float SparkSize = 0.5f;
constexpr D3DXVECTOR3 ParkedSpark{0, -10000, 0};

// A shape with the room's defaults (untextured, metal environment map by
// reflection vector), built with the builder's own cull mode.
TzepObject* NewShape(TqorD3D* d3d, const ShapeSpec& layout, const std::shared_ptr<IDirect3DTexture9>& envMap) {
  TzepObject* shape = BuildShape(d3d, layout).release();
  shape->EnvMapped = true;
  shape->SecondTexture = envMap;
  shape->EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  return shape;
}

TzepObject* AddMember(TzepObjectSet& set, TqorD3D* d3d, const MemberRow& row,
                      const std::shared_ptr<IDirect3DTexture9>& envMap) {
  TzepObject* member = NewShape(d3d, row.Shape, envMap);
  member->LocalPosition = row.LocalPosition;
  set.Add(member);
  return member;
}

void AddGoldMembers(TzepObjectSet& set, TqorD3D* d3d, std::span<const MemberRow> rows,
                    const std::shared_ptr<IDirect3DTexture9>& envMap) {
  for (const MemberRow& row : rows) AddMember(set, d3d, row, envMap)->Material = GoldMaterial;
}

void AddTeeth(TzepObjectSet& set, TqorD3D* d3d, const ToothRing& ring,
              const std::shared_ptr<IDirect3DTexture9>& envMap) {
  for (int i = 1; i <= ring.Count; ++i) {
    TzepObject* tooth = AddMember(set, d3d, {ring.Shape, ring.LocalPosition}, envMap);
    tooth->Material = GoldMaterial;
    tooth->ExtraRotation.y = D3DXToRadian(static_cast<float>(i) * 360.0f / static_cast<float>(ring.Count));
  }
}

void BuildFloors(TqorD3D* d3d, const std::shared_ptr<IDirect3DTexture9>& metal) {
  GoldFloor.reset(NewShape(d3d, GoldFloorShape, metal));
  GoldFloor->CullMode = D3DCULL_NONE;
  GoldFloor->Textured = true;
  GoldFloor->Texture = SharedTexture("Gold01");
  GoldFloor->AlphaBlend = true;
  GoldFloor->Material.Diffuse = {1.0f, 1.0f, 0.0f, 1.0f};
  GoldFloor->Rotation.x = FloorPitch;
  GoldFloor->Position.y = GoldFloorDepth;

  CircuitFloor.reset(NewShape(d3d, CircuitFloorShape, metal));
  CircuitFloor->CullMode = D3DCULL_NONE;
  CircuitFloor->Textured = true;
  CircuitFloor->Texture = SharedTexture("Circuit");
  CircuitFloor->AlphaBlend = true;
  CircuitFloor->EnvMapped = false;
  CircuitFloor->Material.Diffuse = {0.5f, 1.0f, 0.0f, 1.0f};
  CircuitFloor->Rotation.x = FloorPitch;
}

// Glass: no culling so the far wall shows through, half the diffuse alpha.
void MakeGlass(TzepObject& glass) {
  glass.CullMode = D3DCULL_NONE;
  glass.Material.Diffuse.a = GlassAlpha;
}

void BuildPlatformAndColumn(TqorD3D* d3d, const std::shared_ptr<IDirect3DTexture9>& metal) {
  PlatformSet = std::make_unique<TzepObjectSet>();
  AddGoldMembers(*PlatformSet, d3d, PlatformPlates, metal);
  for (int i = 1; i <= SpokeCount; ++i) {
    TzepObject* spoke = AddMember(*PlatformSet, d3d, Spoke, metal);
    spoke->Material = GoldMaterial;
    spoke->Rotation.x = SpokeTilt;
    spoke->ExtraRotation.y = D3DXToRadian(static_cast<float>(i - 1) * SpokeStepDegrees);
  }
  GlassColumn.reset(NewShape(d3d, GlassColumnShape, metal));
  MakeGlass(*GlassColumn);
}

void BuildCornerUnits(TqorD3D* d3d, const std::shared_ptr<IDirect3DTexture9>& metal) {
  CornerBaseSet = std::make_unique<TzepObjectSet>();
  AddGoldMembers(*CornerBaseSet, d3d, CornerBases, metal);
  Dome.reset(NewShape(d3d, DomeShape, metal));
  MakeGlass(*Dome);
  Dome->Position.y = DomeY;
}

void BuildFountains(TqorD3D* d3d) {
  EmitColor = {0.5f, 0.5f, 0.5f, 1.0f};
  FadeColor = {0.5f, 0.25f, 0.25f, 1.0f};
  const std::shared_ptr<IDirect3DTexture9> particle = SharedTexture("particle");
  for (size_t i = 0; i < Fountains.size(); ++i) {
    auto fountain = std::make_unique<TqorParticle>(d3d, 50, 100, 40);
    fountain->Texture = particle;
    fountain->FadeRate = 0.25f;
    fountain->EmitterOffset = {FountainSpots[i][0], FountainGround, FountainSpots[i][1]};
    fountain->PointSize = 0.4f;
    fountain->SpreadSpeed = 2.5f;
    fountain->Bounce = false;
    fountain->RandomBounce = false;
    Fountains[i] = std::move(fountain);
  }
}

void BuildPistonTube(TqorD3D* d3d, const std::shared_ptr<IDirect3DTexture9>& metal) {
  TubeSet = std::make_unique<TzepObjectSet>();
  TubeSet->Position = TubeSetPosition;
  AddGoldMembers(*TubeSet, d3d, TubeBases, metal);
  TzepObject* tube = AddMember(*TubeSet, d3d, {TubeShape, TubeLocalPosition}, metal);
  MakeGlass(*tube);

  // The head fills the tube (same segment count); the rod sits on the head.
  const ShapeSpec headShape = Cylinder(tube->Param1, PistonHeadHeight, PistonHeadRadius, PistonHeadRadius, 1);
  PistonSet = std::make_unique<TzepObjectSet>();
  PistonSet->Position = {TubeSet->Position.x, PistonSetY, 0};
  const MemberRow piston[] = {
      {PistonRodShape, {0, headShape.P2, 0}},
      {headShape, {0, 0, 0}},
  };
  AddGoldMembers(*PistonSet, d3d, piston, metal);
}

void BuildCubeFrame(TqorD3D* d3d, const std::shared_ptr<IDirect3DTexture9>& metal) {
  CubeFrameSet = std::make_unique<TzepObjectSet>();
  CubeFrameSet->Position = {0, CubeFrameY, 0};
  for (const MemberRow& row : CubeBars) {
    TzepObject* bar = AddMember(*CubeFrameSet, d3d, row, metal);
    bar->CullMode = D3DCULL_CCW;
    bar->Material.Diffuse = CubeOrange;
    bar->Material.Ambient = CubeOrange;
  }
}

void BuildGearTrain(TqorD3D* d3d) {
  // Every gear part reflects the eye picture instead of the metal.
  const std::shared_ptr<IDirect3DTexture9> eye = SharedTexture("Eye128");
  for (size_t i = 0; i < GearSets.size(); ++i) {
    const GearRow& row = Gears[i];
    auto set = std::make_unique<TzepObjectSet>();
    set->Position = row.Position;
    TzepObject* axle = AddMember(*set, d3d, row.Axle, eye);
    axle->Material = GoldMaterial;
    if (row.HasSmallWheel) {
      AddMember(*set, d3d, SmallWheel, eye)->Material = GoldMaterial;
      AddTeeth(*set, d3d, SmallTeeth, eye);
    }
    if (row.HasBigWheel) {
      TzepObject* wheel = AddMember(*set, d3d, BigWheel, eye);
      wheel->Material = GoldMaterial;
      wheel->EnvTexCoordIndex = D3DTSS_TCI_SPHEREMAP;
      AddTeeth(*set, d3d, BigTeeth, eye);
    }
    GearSets[i] = std::move(set);
  }
}

void BuildSparks(TqorD3D* d3d) {
  Sparks = std::make_unique<TqorPointParticles>(d3d, SparkCount);
  Sparks->Texture = SharedTexture("Flare2");
  Sparks->PointSize = SparkSize;
  Sparks->ColorFrom = {0, 0, 0, 1};
  Sparks->ColorTo = {0.5f, 1, 0.5f, 1};
  const float columnX = TubeSet->Position.x;
  for (int32_t i = 0; i < static_cast<int32_t>(Sparks->Particles.size()); ++i) {
    TqorPointParticle& spark = Sparks->Particles[i];
    if (i < ColumnSparkCount) {
      spark.State = SparkState::Column;
      spark.Blend = 1;
      // Two draws in this order: x first, then z.
      const float x = static_cast<float>(RandomInt(50)) / 100.0f - 0.1f + columnX;
      const float z = static_cast<float>(RandomInt(50)) / 100.0f - 0.25f;
      spark.Position = {x, 0, z};
    } else {
      spark.State = SparkState::Idle;
      spark.Blend = 0;
      spark.Position = ParkedSpark;
    }
  }
}

}  // namespace

void CreateMachineRoom() {
  TqorD3D* d3d = Engine->D3D.get();
  BeatTime = SparkEmitTime = SplitTime = 0;
  CameraBase = {};
  const std::shared_ptr<IDirect3DTexture9> metal = SharedTexture("MetalEnvMap");
  BuildFloors(d3d, metal);
  BuildPlatformAndColumn(d3d, metal);
  BuildCornerUnits(d3d, metal);
  BuildFountains(d3d);
  BuildPistonTube(d3d, metal);
  BuildCubeFrame(d3d, metal);
  BuildGearTrain(d3d);
  BuildSparks(d3d);
  FlightPath = BuildFlightPath(d3d);
}

void FreeMachineRoom() {
  GoldFloor.reset();
  CircuitFloor.reset();
  FreeSet(PlatformSet);
  GlassColumn.reset();
  FreeSet(CornerBaseSet);
  Dome.reset();
  for (auto& fountain : Fountains) fountain.reset();
  FreeSet(TubeSet);
  FreeSet(PistonSet);
  FreeSet(CubeFrameSet);
  for (auto& gears : GearSets) FreeSet(gears);
  Sparks.reset();
  if (FlightPath) FlightPath->Clear();
  FlightPath.reset();
}
