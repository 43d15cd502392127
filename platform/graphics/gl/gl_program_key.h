// gl_program_key.h: everything in the device state that changes the code of
// a generated program, packed into a small zero-initialised struct that is
// compared and hashed as bytes. Everything else reaches the programs as
// uniforms. Fields that cannot matter for a draw are left zero so they do
// not split the cache (no lighting fields while lighting is off, no stage
// fields while a pixel shader is bound).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "d3d9_state.h"
#include "gl_context.h"

// Where a lighting colour comes from once COLORVERTEX and the FVF are known.
enum class ColourSource : uint8_t { Material, VertexDiffuse, VertexSpecular };

// Texture-coordinate generation, the high word of D3DTSS_TEXCOORDINDEX.
enum class TexGen : uint8_t { PassThrough, CameraSpaceNormal, CameraSpacePosition, ReflectionVector, SphereMap };

struct ProgramKey {
  // Vertex format.
  uint8_t PreTransformed = 0;
  uint8_t HasNormal = 0;
  uint8_t HasDiffuse = 0;
  uint8_t HasSpecular = 0;
  uint8_t HasPointSize = 0;
  uint8_t HasTexCoord = 0;  // the coordinate set stage 0 reads is present
  // Lighting.
  uint8_t Lighting = 0;
  uint8_t DirectionalLights = 0;
  uint8_t PointLights = 0;  // spot lights are lit as point lights
  ColourSource DiffuseSource = ColourSource::Material;
  ColourSource AmbientSource = ColourSource::Material;
  ColourSource EmissiveSource = ColourSource::Material;
  uint8_t NormalizeNormals = 0;
  uint8_t LocalViewer = 0;
  // Fog.
  uint8_t FogMode = 0;  // D3DFOGMODE, NONE when fog is off
  uint8_t FogPerPixel = 0;  // table fog: factor per pixel from depth
  uint8_t RangeFog = 0;
  // Stage-0 coordinates.
  TexGen TexCoordGen = TexGen::PassThrough;
  uint8_t TextureTransformCount = 0;  // D3DTTFF_COUNTn, 0 = no transform
  uint8_t TextureProjected = 0;
  // Stage-0 colour and alpha.
  uint8_t ColourOp = 0, ColourArg1 = 0, ColourArg2 = 0;
  uint8_t AlphaOp = 0, AlphaArg1 = 0, AlphaArg2 = 0;
  // Pixel pipeline.
  uint8_t AlphaFunc = 0;  // D3DCMPFUNC, ALWAYS when the test is off
  uint8_t FlatShade = 0;
  // Points.
  uint8_t Points = 0;
  uint8_t PointSprite = 0;
  uint8_t PointScale = 0;
  // Each point drawn as an instanced quad, for drivers whose GL points stop
  // short of the device's largest sprite.
  uint8_t PointQuads = 0;
  uint32_t PixelShaderId = 0;  // 0 = fixed-function stages

  friend bool operator==(const ProgramKey& a, const ProgramKey& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(std::has_unique_object_representations_v<ProgramKey>, "the key is hashed as bytes: no hidden padding");

struct ProgramKeyHash {
  size_t operator()(const ProgramKey& key) const;
};

// Lights the vertex program takes, in program order: directional lights
// first, then point lights, each in ascending index. At most MaxGlLights.
struct ActiveLights {
  const D3DLIGHT9* Lights[MaxGlLights] = {};
  uint8_t Directional = 0;
  uint8_t Point = 0;
};
ActiveLights CollectActiveLights(const D3D9StateBlock& state);

// `texelsOpaque`: every texel of the texture bound to stage 0 has full
// alpha (true with no texture: stage 0 then reads white). An alpha test
// that every fragment passes is left out of the key, so the program has no
// discard and the rasteriser may reject hidden fragments before shading.
ProgramKey MakeProgramKey(const D3D9StateBlock& state, const ActiveLights& lights, D3DPRIMITIVETYPE primitive,
                          uint32_t pixelShaderId, bool texelsOpaque);

// Whether stage 0 hands every fragment an alpha of exactly 1, known from the
// state alone: each alpha it combines is an opaque texture (its border
// included where the addressing reaches it), a material or texture factor
// of alpha 1, or the white of no colour at all.
bool SourceAlphaIsOne(const ProgramKey& key, const D3D9StateBlock& state, bool texelsOpaque);
