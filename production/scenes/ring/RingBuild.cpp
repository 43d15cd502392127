// RingBuild.cpp: builds and frees scene 5's objects: the tinted model, the
// two feedback pictures, the glass shards cut from ShardTable and the
// circuit plane; and sets the ring state to where the scene starts.
#include <cstddef>
#include <span>

#include "RingScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sArchiveItems.h"
#include "sGlobals.h"
#include "sTextures.h"

std::unique_ptr<TqorV3D> BogancsModel;
std::array<std::unique_ptr<TqorRenderTarget>, 3> FeedbackTargets;
std::array<std::unique_ptr<TzepObject>, ShardCount> Shards;
std::unique_ptr<TzepObject> CircuitPlane;

namespace {

constexpr float ModelScale = 0.5f;
constexpr uint8_t ModelVertexFormat = 3;  // position, normal, texture coordinates
constexpr D3DCOLORVALUE ModelOrange{1.0f, 0.8f, 0.0f, 1.0f};

// One glass shard: a triangle in its own plane (corner positions with the
// piece of the feedback picture each corner shows) and where it hangs in
// the plane z = 0.
struct ShardCorner {
  float X, Y, U, V;
};
struct ShardRow {
  ShardCorner Corners[3];
  float PositionX, PositionY;
};

// Together the texture triangles tile the unit square, so each shard shows
// its own piece of the picture.
constexpr ShardRow ShardTable[ShardCount] = {
    {{{-1, 0.5f, 0, 0}, {1, 0.5f, 0.25f, 0}, {-1, -0.5f, 0, 0.166f}}, -3, 2.5f},
    {{{-1.5f, 0, 0, 0.166f}, {0.5f, 1, 0.25f, 0}, {1.5f, -1, 0.375f, 0.333f}}, -2.5f, 2},
    {{{-2, 1, 0.25f, 0}, {2, 1, 0.75f, 0}, {-1, -1, 0.375f, 0.333f}}, 0, 2},
    {{{-1.5f, -1, 0.375f, 0.333f}, {1.5f, 1, 0.75f, 0}, {0.5f, -1, 0.625f, 0.333f}}, 0.5f, 2},
    {{{-1.5f, -0.5f, 0.625f, 0.333f}, {-0.5f, 1.5f, 0.75f, 0}, {1.5f, -1.5f, 1, 0.5f}}, 2.5f, 1.5f},
    {{{-1, 1.5f, 0.75f, 0}, {1, 1.5f, 1, 0}, {1, -1.5f, 1, 0.5f}}, 3, 1.5f},
    {{{-1.5f, -1, 0, 0.5f}, {-1.5f, 1, 0, 0.166f}, {1.5f, 0, 0.375f, 0.333f}}, -2.5f, 1},
    {{{-1.5f, 0, 0, 0.5f}, {1.5f, 1, 0.375f, 0.333f}, {0.5f, -1, 0.25f, 0.666f}}, -2.5f, 0},
    {{{-1, -1, 0.25f, 0.666f}, {0, 1, 0.375f, 0.333f}, {1, 0, 0.5f, 0.5f}}, -1, 0},
    {{{-1, 0.5f, 0.375f, 0.333f}, {1, 0.5f, 0.625f, 0.333f}, {0, -0.5f, 0.5f, 0.5f}}, 0, 0.5f},
    {{{-1, 0, 0.5f, 0.5f}, {0, 1, 0.625f, 0.333f}, {1, -1, 0.75f, 0.666f}}, 1, 0},
    {{{-1.5f, 1, 0.625f, 0.333f}, {1.5f, 0, 1, 0.5f}, {-0.5f, -1, 0.75f, 0.666f}}, 2.5f, 0},
    {{{-1, 0.5f, 0, 0.5f}, {1, -0.5f, 0.25f, 0.666f}, {-1, -0.5f, 0, 0.666f}}, -3, -0.5f},
    {{{-1, -0.25f, 0.75f, 0.666f}, {1, 0.75f, 1, 0.5f}, {1, -0.75f, 1, 0.75f}}, 3, -0.75f},
    {{{-1, 1, 0, 0.666f}, {1, -1, 0.25f, 1}, {-1, -1, 0, 1}}, -3, -2},
    {{{-1, 1, 0, 0.666f}, {1, 1, 0.25f, 0.666f}, {1, -1, 0.25f, 1}}, -3, -2},
    {{{-1, 0.5f, 0.25f, 0.666f}, {1, 1.5f, 0.5f, 0.5f}, {-1, -1.5f, 0.25f, 1}}, -1, -1.5f},
    {{{-1, -1.5f, 0.25f, 1}, {1, 1.5f, 0.5f, 0.5f}, {1, -1.5f, 0.5f, 1}}, -1, -1.5f},
    {{{-1, 1.5f, 0.5f, 0.5f}, {1, 0.5f, 0.75f, 0.666f}, {-1, -1.5f, 0.5f, 1}}, 1, -1.5f},
    {{{-2, -1, 0.5f, 1}, {0, 1, 0.75f, 0.666f}, {2, 0.5f, 1, 0.75f}}, 2, -2},
    {{{-2, -0.75f, 0.5f, 1}, {2, 0.75f, 1, 0.75f}, {2, -0.75f, 1, 1}}, 2, -2.25f},
};

constexpr float CircuitPlaneSize = 14;
constexpr D3DCOLORVALUE CircuitPlaneColor{1.0f, 0.9f, 0.0f, 0.05f};  // barely there

// A shape whose one triangle is written by hand rather than generated.
class TGlassShard : public TzepObject {
 public:
  explicit TGlassShard(TqorD3D* d3d) : TzepObject(d3d) {
    FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    Stride = sizeof(ShapeVertex);
    CullMode = D3DCULL_NONE;
    PrimitiveType = D3DPT_TRIANGLELIST;
    FaceCount = 1;
  }

  // A buffer that cannot be made or locked is dropped, so the shard then
  // draws nothing rather than whatever the buffer held.
  void SetTriangle(const ShardRow& row) {
    ShapeVertex corners[3];
    for (size_t i = 0; i < 3; ++i) {
      const ShardCorner& corner = row.Corners[i];
      corners[i].Position = {corner.X, corner.Y, 0};
      corners[i].Normal = {0, 0, -1};
      corners[i].U = corner.U;
      corners[i].V = corner.V;
    }
    UploadVertices(std::as_bytes(std::span(corners)), false);
  }
};

void CreateBogancsModel(TqorD3D* d3d) {
  BogancsModel = std::make_unique<TqorV3D>(d3d);
  TqorV3D& model = *BogancsModel;
  // Without the archive the model stays empty and draws nothing.
  if (Resource && Resource->ReadByName(BogancsItem, ResourceItem))
    model.LoadFromData(std::as_bytes(ResourceItem.Bytes()), false, ModelScale, ModelScale, ModelScale);
  model.TexCoordMode = 2;
  model.Textured = true;
  model.Texture = SharedTexture("MetalEnvMap");
  model.UseMaterial = true;
  model.BuildVertexBuffer(ModelVertexFormat);
  model.Material.Diffuse = ModelOrange;
}

void CreateFeedbackTargets(TqorD3D* d3d) {
  // Each picture starts black: the target clears its texture when it is made.
  for (size_t i = 1; i <= 2; ++i) FeedbackTargets[i] = std::make_unique<TqorRenderTarget>(d3d, d3d->Width, d3d->Height);
}

void ResetRingState() {
  RingAngles = {};
  RingAngles[0] = 15;
  AngleCountdown = 40;
  AngleFalling = false;
  RingRadius = 30;
  RadiusFalling = false;
  RadiusCountdown = 43;
  RadiusTimer = 0;
  StepTimer = 0;
  RingFadeTime = 0;
  FeedbackIndex = 1;
}

void CreateShards(TqorD3D* d3d) {
  const std::shared_ptr<IDirect3DTexture9> glass = SharedTexture("GlassEnv");
  for (size_t k = 0; k < Shards.size(); ++k) {
    const ShardRow& row = ShardTable[k];
    auto shard = std::make_unique<TGlassShard>(d3d);
    shard->SetTriangle(row);
    shard->Textured = true;
    shard->AlphaBlend = true;
    shard->EnvMapped = true;
    shard->SecondTexture = glass;
    shard->EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    shard->Position = {row.PositionX, row.PositionY, 0};
    // Each shard draws a starting angle that nothing uses; the draw stays so
    // every later scene finds the shared sequence where it expects it.
    RandomInt(3600);
    Shards[k] = std::move(shard);
  }
}

void CreateCircuitPlane(TqorD3D* d3d) {
  CircuitPlane = std::make_unique<TzepObject>(d3d);
  TzepObject& plane = *CircuitPlane;
  plane.Param1 = CircuitPlaneSize;
  plane.Param2 = CircuitPlaneSize;
  plane.Param3 = 1;
  plane.Param4 = 1;
  plane.BuildPlane(false);
  plane.Textured = true;
  plane.Texture = SharedTexture("Circuit");
  plane.Material.Diffuse = CircuitPlaneColor;
}

}  // namespace

void CreateRingScene() {
  TqorD3D* d3d = Engine->D3D.get();
  CreateBogancsModel(d3d);
  CreateFeedbackTargets(d3d);
  ResetRingState();
  CreateShards(d3d);
  CreateCircuitPlane(d3d);
}

void FreeRingScene() {
  BogancsModel.reset();
  // The shards hold the pictures' textures, so they go with them.
  for (auto& shard : Shards) shard.reset();
  for (auto& target : FeedbackTargets) target.reset();
  CircuitPlane.reset();
}
