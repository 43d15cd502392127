// gl_uniforms.h: the uniforms of the generated programs, grouped by what
// changes them. The device stamps a group with a new version whenever state
// behind it changes; a program uploads a group only when its own stamp is
// older, so a draw that changes only the world matrix sends only the
// transforms.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gl_api.h"

#include "d3d9_state.h"
#include "gl_program_key.h"

enum class UniformGroup : uint8_t { Transforms, TextureMatrix, Lighting, Fog, Target, Points, Stage, Constants, Count };
constexpr size_t UniformGroupCount = static_cast<size_t>(UniformGroup::Count);

using UniformVersions = std::array<uint64_t, UniformGroupCount>;

// The group a render state's value feeds, or Count when it feeds none.
UniformGroup UniformGroupOfRenderState(D3DRENDERSTATETYPE state);

struct UniformLocations {
  GLint WorldView = -1, Projection = -1, NormalMatrix = -1, Target = -1, TextureMatrix = -1;
  GLint GlobalAmbient = -1, MaterialDiffuse = -1, MaterialAmbient = -1, MaterialEmissive = -1;
  GLint LightVector = -1, LightDiffuse = -1, LightAmbient = -1, LightAttenuation = -1;
  GLint FogParams = -1, FogColor = -1, PointSize = -1, PointScale = -1;
  GLint TextureFactor = -1, AlphaRef = -1;
  GLint Sampler = -1;  // s0, the texture of stage 0
  GLint Constants = -1;  // PsConstants, the pixel-shader registers c0, c1, ...
  UINT ConstantRegisters = 0;

  // Looks every name up in a linked program.
  void Locate(GLuint program, UINT constantRegisters);
};

// What the uniforms are computed from besides the state block.
struct DrawContext {
  const D3D9StateBlock& State;
  const ActiveLights& Lights;
  UINT TargetWidth, TargetHeight;
};

// Uploads every group whose version in `current` is newer than in
// `uploaded`, then brings `uploaded` up to date. The program must be in use.
void UploadUniforms(const UniformLocations& locations, const DrawContext& draw, const UniformVersions& current,
                    UniformVersions& uploaded);
