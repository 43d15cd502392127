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

// Compile-time tables of part rows are turned into objects that the global pointers own. Small row
// functions each take a row by value and return a changed copy, so a look such as gold or glass is
// laid over a shape by nesting calls. CreateMachineRoom resets the clock state, then runs the
// builders one after another; they pass rows to MakePart for single objects or AddPart for sets.
// TubeSet is the state shared between builders: the piston and the sparks read its position, so it
// must be built before both. FreeMachineRoom empties the pointers again.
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

namespace {
constexpr TRgba GoldDiffuse{1.0f, 0.85f, 0.6f}, GoldAmbient{0.05f, 0.04f, 0.0f};
}  // namespace

// Takes its colours from the constants Gold() uses, so a change there reaches both this material
// and the gold parts.
D3DMATERIAL9 GoldMaterial = [] {
  D3DMATERIAL9 gold{};
  gold.Diffuse = {GoldDiffuse.R, GoldDiffuse.G, GoldDiffuse.B, GoldDiffuse.A};
  gold.Ambient = {GoldAmbient.R, GoldAmbient.G, GoldAmbient.B, GoldAmbient.A};
  return gold;
}();

D3DXCOLOR EmitColor{0.5f, 0.5f, 0.5f, 1.0f};
D3DXCOLOR FadeColor{0.5f, 0.25f, 0.25f, 1.0f};

namespace {

// Most of the room's shapes stand on their local origin and reflect the
// metal picture by the camera-space reflection vector.
constexpr uint8_t Standing = 4;
constexpr TPartRow Part(TPartShape shape, D3DXVECTOR3 localPosition = {}) {
  return {.Shape = shape, .Anchor = Standing, .EnvMap = "MetalEnvMap", .LocalPosition = localPosition};
}
// Needed where a local position is meant as the part's middle: the cube bars, and the first gear's
// axle, whose 1.6 units then run from y -0.8 to 0.8.
constexpr TPartRow Centred(TPartRow row) {
  row.Anchor = 0;
  return row;
}
// GoldMaterial, copied whole: its specular, emissive and power are the
// default material's zeros.
constexpr TPartRow Gold(TPartRow row) {
  row.Diffuse = GoldDiffuse;
  row.Ambient = GoldAmbient;
  return row;
}
// Glass: no culling so the far wall shows through, half the diffuse alpha.
constexpr TPartRow Glass(TPartRow row) {
  // Replaces the whole diffuse colour, so wrapping a gold row in this would lose its gold diffuse
  // but keep its gold ambient.
  row.Cull = D3DCULL_NONE;
  row.Diffuse = TRgba{1, 1, 1, 0.5f};
  return row;
}
// Every gear part reflects the eye picture instead of the metal.
constexpr TPartRow GearPart(TPartRow row) {
  row.EnvMap = "Eye128";
  return Gold(row);
}

// ---- floors: the planes are built upright and laid flat ----
constexpr float FloorPitch = 90.0f;
constexpr TPartRow GoldFloorRow{.Shape = Plane(8, 8, 4, 8),  // 32 x 64 units
                                .Cull = D3DCULL_NONE,
                                .EnvMap = "MetalEnvMap",
                                .Texture = "Gold01",
                                .AlphaBlend = true,
                                .Diffuse = TRgba{1.0f, 1.0f, 0.0f},
                                .PitchDegrees = FloorPitch,
                                .Position = {0, -0.9f, 0}};
constexpr TPartRow CircuitFloorRow{.Shape = Plane(8, 8, 4, 4),  // 32 x 32 units
                                   .Cull = D3DCULL_NONE,
                                   .Texture = "Circuit",
                                   .AlphaBlend = true,
                                   .Diffuse = TRgba{0.5f, 1.0f, 0.0f},
                                   .PitchDegrees = FloorPitch};

// ---- platform: three stepped plates (y = the stack heights below) ----
constexpr TPartRow PlatformPlates[] = {
    Gold(Part(ClosedCylinder(20, 0.1f, 4.1f, 4.1f, 1))),
    Gold(Part(ClosedCylinder(20, 0.4f, 2.1f, 2.1f, 1), {0, 0.1f, 0})),
    Gold(Part(ClosedCylinder(20, 0.3f, 1.7f, 1.7f, 1), {0, 0.5f, 0})),
};
constexpr int SpokeCount = 20;
// Before the tilt, a spoke 2 units long centred at z -3 reaches from 2 to 4 units out: its inner
// end sits just inside the second plate (radius 2.1), its outer end within the first (radius 4.1).
// A pitch of 352 degrees is a tilt of -8.
constexpr TPartRow SpokeRow = [] {
  TPartRow spoke = Gold(Part(Box(0.25f, 0.25f, 2.0f), {0, 0, -3}));
  spoke.PitchDegrees = 352.0f;
  return spoke;
}();
// Must stay 360 divided by SpokeCount (20 x 18 = 360), or the ring gets a gap or an overlap.
constexpr float SpokeStepDegrees = 18.0f;

constexpr TPartRow GlassColumnRow = Glass(Part(ClosedCylinder(20, 4.2f, 1.5f, 1.5f, 1)));

// ---- corner units ----
constexpr TPartRow CornerBases[] = {
    Gold(Part(ClosedCylinder(40, 0.1f, 1.5f, 1.5f, 1))),
    Gold(Part(ClosedCylinder(40, 0.2f, 1.3f, 1.3f, 1))),
};
// With the raised centre the dome spans y 0.2 .. 1.4.
constexpr TPartRow DomeRow = [] {
  TPartRow dome = Glass(Part(HalfOf(Sphere(15, 20, 1.2f, 1.2f, 1.2f))));
  // The anchor raises the sphere's centre by its radius of 1.2; taking off 1.0 leaves it at 0.2,
  // level with the top of the thicker corner base.
  dome.Position = {0, -1.0f, 0};
  return dome;
}();

// ---- fountains ----
constexpr float FountainGround = 0.15f;
// Pairs of x and z; FountainGround supplies the y between them.
constexpr std::array<std::array<float, 2>, 4> FountainSpots{{{-2.5f, 2.5f}, {2.5f, 2.5f}, {-2.5f, -2.5f}, {2.5f, -2.5f}}};

// ---- piston tube: the tube is open at both ends ----
constexpr D3DXVECTOR3 TubeSetPosition{6, 0, 0};
// The glass tube must stay the last row, because BuildPistonTube takes the set's last object as
// the tube. The parts stack from 0 to 0.1, 0.1 to 0.2 and 0.2 to 1.4, so a changed thickness means
// moving the rows above it.
constexpr TPartRow TubeParts[] = {
    Gold(Part(ClosedCylinder(40, 0.1f, 0.8f, 0.8f, 1))),
    Gold(Part(ClosedCylinder(40, 0.1f, 0.6f, 0.6f, 1), {0, 0.1f, 0})),
    Glass(Part(Cylinder(20, 1.2f, 0.5f, 0.5f, 1), {0, 0.2f, 0})),
};
// Together with the tube's x of 6 this has to match PistonSetHome in MachineRoom.h, where scene 1
// must leave the set.
constexpr float PistonSetY = 0.3f;
constexpr TPartShape PistonRodShape = ClosedCylinder(8, 3.0f, 0.1f, 0.1f, 3);  // 9 units tall
// The radius stays 0.05 under the glass tube's 0.5, so the head can slide without cutting through
// the wall.
constexpr float PistonHeadHeight = 1.3f, PistonHeadRadius = 0.45f;

// ---- cube frame: the twelve edges of a cube of side 1.3 ----
constexpr float CubeFrameY = 2.5f;
constexpr TRgba CubeOrange{1.0f, 0.3f, 0.0f};
constexpr TPartRow Bar(TPartShape shape, D3DXVECTOR3 localPosition) {
  TPartRow bar = Centred(Part(shape, localPosition));
  bar.Cull = D3DCULL_CCW;
  bar.Diffuse = bar.Ambient = CubeOrange;
  return bar;
}
// 1.4 is the cube's side of 1.3 plus one bar thickness of 0.1, so bars meeting at a corner fill
// it: 0.65 + 0.05 = 0.7, half a bar's length.
constexpr TPartShape AlongX = Box(1.4f, 0.1f, 0.1f), AlongZ = Box(0.1f, 0.1f, 1.4f), AlongY = Box(0.1f, 1.4f, 0.1f);
constexpr float H = 0.65f;  // half the cube's side: bars sit on its edges
constexpr TPartRow CubeBars[] = {
    Bar(AlongX, {0, H, -H}),  Bar(AlongX, {0, H, H}),  Bar(AlongX, {0, -H, -H}), Bar(AlongX, {0, -H, H}),
    Bar(AlongZ, {-H, H, 0}),  Bar(AlongZ, {H, H, 0}),  Bar(AlongZ, {-H, -H, 0}), Bar(AlongZ, {H, -H, 0}),
    Bar(AlongY, {-H, 0, H}),  Bar(AlongY, {H, 0, H}),  Bar(AlongY, {-H, 0, -H}), Bar(AlongY, {H, 0, -H}),
};

// ---- gear train ----
struct ToothRing {
  TPartRow Tooth;
  int Count;
};
// A tooth is centred at 0.55 and 0.11 wide, so it spans 0.495 to 0.605 and its root sinks slightly
// into the wheel of radius 0.5. The big teeth do the same, from 1.475 to 1.625 on a radius of 1.5.
constexpr ToothRing SmallTeeth{GearPart(Part(Box(0.11f, 0.11f, 0.11f), {0.55f, 0.32f, 0})), 14};
constexpr ToothRing BigTeeth{GearPart(Part(Box(0.15f, 0.12f, 0.2f), {1.55f, 2.84f, 0})), 20};
constexpr TPartRow SmallWheel = GearPart(Part(ClosedCylinder(15, 0.15f, 0.5f, 0.5f, 1), {0, 0.3f, 0}));
constexpr TPartRow BigWheel = [] {
  TPartRow wheel = GearPart(Part(ClosedCylinder(20, 0.2f, 1.5f, 1.5f, 1), {0, 2.8f, 0}));
  wheel.EnvTexCoordIndex = D3DTSS_TCI_SPHEREMAP;
  return wheel;
}();

// One gear set: an axle and up to two toothed wheels, which keep the same heights in whichever set
// they appear, so neighbouring wheels lie level.
struct GearRow {
  D3DXVECTOR3 Position;
  TPartRow Axle;
  bool HasSmallWheel;
  bool HasBigWheel;
};
// The z spacing makes the teeth interlock: it lies between two wheel radii and two tooth reaches.
// The small wheels are 1.1 apart (between 1.0 and 1.21), the big ones 3.1 apart (between 3.0 and
// 3.25). Moving a set or resizing a wheel means checking these sums again.
constexpr GearRow Gears[] = {
    {{-6, 0, 0}, GearPart(Centred(Part(ClosedCylinder(8, 1.6f, 0.1f, 0.1f, 1)))), true, false},
    {{-6, 0, -1.1f}, GearPart(Part(ClosedCylinder(8, 4.0f, 0.1f, 0.1f, 1), {0, -0.8f, 0})), true, true},
    {{-6, 0, 2.0f}, GearPart(Part(ClosedCylinder(8, 0.5f, 0.1f, 0.1f, 10), {0, 2.5f, 0})), false, true},
};

// ---- sparks ----
constexpr int32_t SparkCount = 500;
constexpr float SparkSize = 0.5f;
// The particle array keeps its size, so an idle spark is put far below the room instead of being
// removed.
constexpr D3DXVECTOR3 ParkedSpark{0, -10000, 0};

void AddParts(TzepObjectSet& set, TqorD3D* d3d, std::span<const TPartRow> rows) {
  for (const TPartRow& row : rows) AddPart(set, d3d, row);
}

void AddTeeth(TzepObjectSet& set, TqorD3D* d3d, const ToothRing& ring) {
  for (int i = 1; i <= ring.Count; ++i)
    AddPart(set, d3d, ring.Tooth)->ExtraRotation.y =
        D3DXToRadian(static_cast<float>(i) * 360.0f / static_cast<float>(ring.Count));
}

void BuildFloors(TqorD3D* d3d) {
  GoldFloor = MakePart(d3d, GoldFloorRow);
  CircuitFloor = MakePart(d3d, CircuitFloorRow);
}

void BuildPlatformAndColumn(TqorD3D* d3d) {
  PlatformSet = std::make_unique<TzepObjectSet>();
  AddParts(*PlatformSet, d3d, PlatformPlates);
  for (int i = 1; i <= SpokeCount; ++i)
    AddPart(*PlatformSet, d3d, SpokeRow)->ExtraRotation.y =
        D3DXToRadian(static_cast<float>(i - 1) * SpokeStepDegrees);
  GlassColumn = MakePart(d3d, GlassColumnRow);
}

void BuildCornerUnits(TqorD3D* d3d) {
  CornerBaseSet = std::make_unique<TzepObjectSet>();
  AddParts(*CornerBaseSet, d3d, CornerBases);
  Dome = MakePart(d3d, DomeRow);
}

void BuildFountains(TqorD3D* d3d) {
  // Set again although the definitions hold the same values, so that a rebuild starts from them
  // even if the colours have changed since.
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

void BuildPistonTube(TqorD3D* d3d) {
  TubeSet = std::make_unique<TzepObjectSet>();
  TubeSet->Position = TubeSetPosition;
  AddParts(*TubeSet, d3d, TubeParts);
  const TzepObject& tube = *TubeSet->Objects.back();

  // The head fills the tube (same segment count); the rod sits on the head.
  const TPartShape headShape = ClosedCylinder(tube.Param1, PistonHeadHeight, PistonHeadRadius, PistonHeadRadius, 1);
  PistonSet = std::make_unique<TzepObjectSet>();
  PistonSet->Position = {TubeSet->Position.x, PistonSetY, 0};
  // P2 is the head's height, so the rod starts at its top. With the set at y 0.3 the head spans
  // 0.3 to 1.6 and the rod 1.6 to 10.6.
  AddPart(*PistonSet, d3d, Gold(Part(PistonRodShape, {0, headShape.P2, 0})));
  AddPart(*PistonSet, d3d, Gold(Part(headShape)));
}

void BuildCubeFrame(TqorD3D* d3d) {
  CubeFrameSet = std::make_unique<TzepObjectSet>();
  CubeFrameSet->Position = {0, CubeFrameY, 0};
  AddParts(*CubeFrameSet, d3d, CubeBars);
}

void BuildGearTrain(TqorD3D* d3d) {
  for (size_t i = 0; i < GearSets.size(); ++i) {
    // The same index serves both arrays, so Gears needs at least as many rows as GearSets has
    // places.
    const GearRow& row = Gears[i];
    auto set = std::make_unique<TzepObjectSet>();
    set->Position = row.Position;
    AddPart(*set, d3d, row.Axle);
    if (row.HasSmallWheel) {
      AddPart(*set, d3d, SmallWheel);
      AddTeeth(*set, d3d, SmallTeeth);
    }
    if (row.HasBigWheel) {
      AddPart(*set, d3d, BigWheel);
      AddTeeth(*set, d3d, BigTeeth);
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
  // Reads the tube's set instead of repeating its x, so the glowing column follows the tube if
  // that is moved.
  const float columnX = TubeSet->Position.x;
  // Only the column sparks draw random numbers, two each. Changing ColumnSparkCount therefore also
  // shifts what later users of the shared generator get.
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
  // Zero means "never" or "not yet" for the spark and split times; without this a second build
  // would start with the cube frame already split.
  BeatTime = SparkEmitTime = SplitTime = 0;
  CameraBase = {};
  BuildFloors(d3d);
  BuildPlatformAndColumn(d3d);
  BuildCornerUnits(d3d);
  BuildFountains(d3d);
  BuildPistonTube(d3d);
  BuildCubeFrame(d3d);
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
  // The guard is for the case where nothing was built: reset() accepts an empty pointer, but
  // calling Clear() through one would not work.
  if (FlightPath) FlightPath->Clear();
  FlightPath.reset();
}
