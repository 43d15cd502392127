// BoardBuild.cpp: builds the circuit board from its part rows: the board
// plate, the big chip with its lid and pins, the small chip, the
// cylindrical part with its top, the oval can and the resistor.
#include <span>

#include "BoardModel.h"
#include "qorEngine.h"
#include "sShapes.h"
#include "sTextures.h"

// Turns constant part rows into the circuit board's objects and releases them again.
// CreateBoardSet needs a live Engine; it looks up the shared textures, makes the plate, then runs
// one builder per component. Each builder fills a set whose parts are placed by local position, so
// moving or turning the set carries them all. The results stay in the globals below, with raw
// pointers to single parts inside the sets, and FreeBoardModel clears both kinds together.
std::unique_ptr<TzepObject> Board;
std::unique_ptr<TzepObjectSet> BigChipSet;
// Points into BigChipSet, as ChipLid does; neither may be used once that set is freed.
TzepObject* ChipBody = nullptr;
TzepObject* ChipLid = nullptr;
std::unique_ptr<TzepObjectSet> SmallChipSet;
std::unique_ptr<TzepObjectSet> CanSet;
TzepObject* CanBody = nullptr;
std::unique_ptr<TzepObject> OvalCan;
std::unique_ptr<TzepObjectSet> ResistorSet;
// Holds addresses of shared textures, so nothing here releases them.
TBoardTextures BoardTextures;

namespace {

constexpr TRgba ChipPurple{0.22f, 0, 0.22f};
constexpr TRgba PinSilver{0.77f, 0.77f, 0.77f};

constexpr TPartRow BoardRow{.Shape = Plane(5, 5, 3, 3),
                            .Cull = D3DCULL_CCW,
                            .Texture = "nyak",
                            .Diffuse = TRgba{0.2f, 0.2f, 0.2f},
                            .Ambient = TRgba{0.2f, 0.2f, 0.2f},
                            .PitchDegrees = 90};

// ---- the big chip: an open box with a lid hinged on its edge ----
constexpr TPartRow ChipBodyRow{.Shape = OpenBox(1.05f, 0.16f, 1.5f),
                               .Anchor = 4,
                               .Cull = D3DCULL_NONE,
                               .EnvMap = "MetalEnvMap",
                               .Diffuse = ChipPurple,
                               .LocalPosition = {-0.025f, 0.06f, 0}};
constexpr TPartRow ChipLidRow{.Shape = Plane(1.05f, 1.5f, 1, 1),
                              .Anchor = 8,
                              .Cull = D3DCULL_NONE,
                              .EnvMap = "MetalEnvMap",
                              .Texture = "Chip1Top",
                              .Diffuse = TRgba{0.7f, 0.5f, 0.7f, 0.3f},
                              .PitchDegrees = 90,
                              .LocalPosition = {0.5f, 0.22f, -0.75f}};
constexpr TPartRow ChipPinRow{.Shape = Box(0.02f, 0.15f, 0.1f),
                              .Anchor = 4,
                              .Cull = D3DCULL_CCW,
                              .EnvMap = "MetalEnvMap",
                              .Ambient = PinSilver};
constexpr int ChipPinsPerSide = 7;
// The two rows stand 1.05 apart, the body's width, and their midpoint of -0.025 is the body's
// local x. Resizing or shifting the body means changing these too.
constexpr float ChipPinRightX = 0.5f, ChipPinLeftX = -0.55f, ChipPinFirstZ = 0.8f, ChipPinPitch = 0.2f;
constexpr D3DXVECTOR3 BigChipPosition{0.6f, 0, -0.63f};

// ---- the small chip ----
constexpr TPartRow SmallChipBodyRow{.Shape = Box(0.4f, 0.08f, 0.6f),
                                    .Anchor = 4,
                                    .Cull = D3DCULL_CCW,
                                    .EnvMap = "MetalEnvMap",
                                    .Diffuse = ChipPurple,
                                    .LocalPosition = {0, 0.04f, 0}};
constexpr TPartRow SmallChipTopRow{.Shape = Plane(0.4f, 0.6f, 1, 1),
                                   .Cull = D3DCULL_CCW,
                                   .EnvMap = "MetalEnvMap",
                                   .Texture = "Dioda",
                                   .Diffuse = TRgba{0.4f, 0.3f, 0.4f, 0.3f},
                                   .PitchDegrees = 90,
                                   .LocalPosition = {0, 0.13f, 0}};
constexpr TPartRow SmallChipLegRow{.Shape = Box(0.02f, 0.08f, 0.06f),
                                   .Anchor = 4,
                                   .Cull = D3DCULL_CCW,
                                   .EnvMap = "MetalEnvMap",
                                   .Ambient = PinSilver};
constexpr int SmallChipLegsPerSide = 6;
// Half the body's 0.4 width, so the legs line up with its two sides at plus and minus 0.2.
constexpr float SmallChipLegX = 0.2f, SmallChipLegFirstZ = 0.35f, SmallChipLegPitch = 0.1f;

// ---- the cylindrical part and the oval can ----
constexpr TPartRow CanBodyRow{.Shape = Cylinder(14, 0.5f, 0.13f, 0.13f, 1),
                              .Anchor = 4,
                              .Cull = D3DCULL_NONE,
                              .EnvMap = "SmallLitEnv",
                              .Texture = "Dioda"};
// Uses the can body's 0.13 radius and sits at 0.49, just short of the body's 0.5 length; change
// the two rows together.
constexpr TPartRow CanTopRow{.Shape = Disc(12, 0.13f, 0.13f),
                             .Cull = D3DCULL_CCW,
                             .EnvMap = "MetalEnvMap",
                             .EnvTexCoordIndex = D3DTSS_TCI_SPHEREMAP,
                             .PitchDegrees = 90,
                             .LocalPosition = {0, 0.49f, 0}};
constexpr D3DXVECTOR3 CanSetPosition{1.8f, 0, 0.25f};
// A part on its own, outside any set, so it is placed by Position where set members use
// LocalPosition.
constexpr TPartRow OvalCanRow{.Shape = ClosedCylinder(12, 0.3f, 0.24f, 0.12f, 1),
                              .Anchor = 4,
                              .Cull = D3DCULL_CCW,
                              .EnvMap = "SmallLitEnv",
                              .Position = {2.55f, 0, 1.0f}};

// ---- the resistor: two caps either side of a brown body ----
constexpr TPartRow ResistorCapRow{
    .Shape = Box(0.06f, 0.03f, 0.1f), .Anchor = 4, .EnvMap = "Eye128", .Ambient = TRgba{0.9f, 0.9f, 0.9f}};
// Half the body's width plus half a cap's, 0.09 + 0.03, which makes the caps meet the body without
// a gap or overlap.
constexpr float ResistorCapX = 0.12f;
constexpr TPartRow ResistorBodyRow{.Shape = Box(0.18f, 0.03f, 0.08f), .Anchor = 4, .Diffuse = TRgba{0.42f, 0.27f, 0}};

// The row is taken by value, so one constant row can serve every pin, leg or cap while only the
// copy gets the new place. Any local position in the row is overwritten, with y set to 0.
TzepObject* AddPartAt(TzepObjectSet& set, TqorD3D* d3d, TPartRow row, float x, float z) {
  row.LocalPosition = {x, 0, z};
  return AddPart(set, d3d, row);
}

void BuildBigChip(TqorD3D* d3d) {
  BigChipSet = std::make_unique<TzepObjectSet>();
  ChipBody = AddPart(*BigChipSet, d3d, ChipBodyRow);
  ChipLid = AddPart(*BigChipSet, d3d, ChipLidRow);
  // One loop makes both rows: k 1 to 7 is the right side, 8 to 14 the left.
  for (int k = 1; k <= 2 * ChipPinsPerSide; ++k) {
    const bool right = k <= ChipPinsPerSide;
    // Restarts at 1 for the left side, so pins face each other: k = 1 and k = 8 both land at z =
    // 0.8 - 0.2 = 0.6, and the last of each row at -0.6.
    const int along = right ? k : k - ChipPinsPerSide;
    AddPartAt(*BigChipSet, d3d, ChipPinRow, right ? ChipPinRightX : ChipPinLeftX,
              ChipPinFirstZ - ChipPinPitch * static_cast<float>(along));
  }
  BigChipSet->Position = BigChipPosition;
}

void BuildSmallChip(TqorD3D* d3d) {
  SmallChipSet = std::make_unique<TzepObjectSet>();
  AddPart(*SmallChipSet, d3d, SmallChipBodyRow);
  AddPart(*SmallChipSet, d3d, SmallChipTopRow);
  // Same scheme as the big chip's pins, with six a side: z runs from 0.25 down to -0.25, centred
  // on the body.
  for (int k = 1; k <= 2 * SmallChipLegsPerSide; ++k) {
    const bool right = k <= SmallChipLegsPerSide;
    const int along = right ? k : k - SmallChipLegsPerSide;
    AddPartAt(*SmallChipSet, d3d, SmallChipLegRow, right ? SmallChipLegX : -SmallChipLegX,
              SmallChipLegFirstZ - SmallChipLegPitch * static_cast<float>(along));
  }
  // Turns body, top and legs as one; the local positions above are therefore written for the
  // unturned chip.
  SmallChipSet->Rotation.y = D3DXToRadian(90.0f);
}

// Only the cylinder's body pointer is kept for use outside; its top is reachable through the set
// alone. The oval can is built here too but does not move with CanSet.
void BuildCans(TqorD3D* d3d) {
  CanSet = std::make_unique<TzepObjectSet>();
  CanBody = AddPart(*CanSet, d3d, CanBodyRow);
  AddPart(*CanSet, d3d, CanTopRow);
  CanSet->Position = CanSetPosition;
  OvalCan = MakePart(d3d, OvalCanRow);
}

// Both caps come from one row, mirrored about x = 0, where the body stays by having no local
// position in its row.
void BuildResistor(TqorD3D* d3d) {
  ResistorSet = std::make_unique<TzepObjectSet>();
  AddPartAt(*ResistorSet, d3d, ResistorCapRow, -ResistorCapX, 0);
  AddPartAt(*ResistorSet, d3d, ResistorCapRow, ResistorCapX, 0);
  AddPart(*ResistorSet, d3d, ResistorBodyRow);
}

}  // namespace

// Run this before anything reads the globals above, since the part pointers are null until their
// builders have run.
void CreateBoardSet() {
  TqorD3D* d3d = Engine->D3D.get();
  BoardTextures = {&SharedTexture("Dioda"), &SharedTexture("Dioda2"), &SharedTexture("QzChipTop")};
  Board = MakePart(d3d, BoardRow);
  BuildBigChip(d3d);
  BuildSmallChip(d3d);
  BuildCans(d3d);
  BuildResistor(d3d);
}

// Parts go with their sets, so the raw pointers are nulled right after the set they point into.
// The flying objects are released here as well, although CreateBoardSet does not make them.
void FreeBoardModel() {
  Board.reset();
  FreeSet(BigChipSet);
  ChipBody = ChipLid = nullptr;
  FreeSet(SmallChipSet);
  FreeSet(CanSet);
  CanBody = nullptr;
  OvalCan.reset();
  FreeSet(ResistorSet);
  FreeFlyingObjects();
}
