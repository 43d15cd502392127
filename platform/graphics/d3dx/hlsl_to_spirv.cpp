// hlsl_to_spirv.cpp: glslang's HLSL front end in its Direct3D 9 mode
// (sampler2D with tex2D, COLOR and TEXCOORDn semantics), writing SPIR-V
// that keeps each varying's semantic beside it.
#include "hlsl_to_spirv.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

namespace {

// glslang keeps process-wide tables; they are built once and live until exit.
void InitialiseGlslangOnce() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

constexpr unsigned ConstantBlockBinding = 100;

constexpr auto Messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules |
                                                   EShMsgHlslLegalization);

}  // namespace

bool CompileHlslToSpirv(const std::string& source, const std::string& defines, const std::string& entryPoint,
                        std::vector<uint32_t>& spirv, std::string& errors) {
  InitialiseGlslangOnce();
  glslang::TShader shader(EShLangFragment);
  const char* text = source.c_str();
  const int length = static_cast<int>(source.size());
  shader.setStringsWithLengths(&text, &length, 1);
  shader.setPreamble(defines.c_str());
  shader.setEntryPoint(entryPoint.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, EShLangFragment, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Semantics (TEXCOORD0, COLOR) travel as decorations, so the varyings
  // can be matched to what the vertex stage delivers.
  shader.setEnvTargetHlslFunctionality1();
  shader.setAutoMapLocations(true);
  // Samplers without a register take s0, s1, ... in order; the block of
  // loose constants is bound out of their way (it becomes registers anyway).
  shader.setAutoMapBindings(true);
  shader.setShiftBinding(glslang::EResUbo, ConstantBlockBinding);
  if (!shader.parse(GetDefaultResources(), 100, false, Messages)) {
    errors = shader.getInfoLog();
    return false;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(Messages) || !program.mapIO()) {
    errors = program.getInfoLog();
    return false;
  }
  spirv.clear();
  glslang::SpvOptions options;
  options.validate = false;
  glslang::GlslangToSpv(*program.getIntermediate(EShLangFragment), spirv, &options);
  if (spirv.empty()) {
    errors = "the shader produced no SPIR-V";
    return false;
  }
  return true;
}
