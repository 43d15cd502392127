// spirv_to_glsl.h: a pixel shader's SPIR-V as the GLSL texts of the
// device's pixel-shader contract (d3d9_device.h), with the constant table
// read off the same SPIR-V.
//
// Registers follow Direct3D 9: every float constant starts a float4
// register of its own (c0, c1, ... in declaration order, or the register
// its `register(cN)` names), matrices and arrays take one register per
// column or element; the sampler takes register s0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_types.h"

struct ShaderConstantInfo {
  std::string Name;
  bool Sampler = false;  // a sampler register (sN) rather than float4 ones (cN)
  UINT RegisterIndex = 0;
  UINT RegisterCount = 1;
};

struct TranslatedPixelShader {
  std::string Glsl;    // GLSL 3.30 without its #version line
  std::string GlslEs;  // GLSL ES 3.00 without its #version line
  UINT ConstantRegisters = 0;
  std::vector<ShaderConstantInfo> Constants;  // in declaration order, samplers last
};

// False with `errors` saying why when the shader reads something the
// device cannot give it (a second texture stage, integer constants, ...).
bool TranslateSpirvToGlsl(const std::vector<uint32_t>& spirv, TranslatedPixelShader& shader, std::string& errors);
