// gl_shader_source.h: GLSL 3.30 (GLSL ES 3.00) generators for the
// fixed-function emulation.
//
// Interface between the stages: the vertex program writes `Diffuse` (the lit
// or vertex colour), `TexCoord0` (stage 0's coordinate in Direct3D
// orientation) and `FfpFog` (the fog factor, or the fog depth for per-pixel
// fog). Backend uniforms are prefixed Ffp so they cannot meet a pixel
// shader's own constant names.
#pragma once

#include <string>

#include "d3d9_device.h"
#include "gl_api.h"
#include "gl_program_key.h"

// The first lines of every generated program: GLSL 3.30, or on ES GLSL ES
// 3.00 with high precision throughout, as the fixed-function formulas want.
inline const char* GlslPrologue() {
  return GlEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
              : "#version 330 core\n";
}

// Attribute locations shared by the generated programs and the vertex layout.
enum VertexAttribute : unsigned {
  AttributePosition = 0,
  AttributeNormal = 1,
  AttributePointSize = 2,
  AttributeDiffuse = 3,
  AttributeSpecular = 4,
  AttributeTexCoord = 5,
};

// `float FogFactor(float depth)` for the key's fog mode, reading FfpFogParams.
std::string FogFactorSource(const ProgramKey& key);

std::string VertexProgramSource(const ProgramKey& key);
std::string FragmentProgramSource(const ProgramKey& key);
// The pixel-shader contract's prelude, the shader's own text and a main
// that calls its entry point, followed by the alpha test and fog the key
// asks for.
std::string PixelShaderProgramSource(const PixelShaderCode& code, const ProgramKey& key);
