// spirv_to_glsl.cpp: SPIRV-Cross writes the GLSL; we then bind what it
// declares to what the backend provides. The constants become one array of
// float4 registers, the sampler is stage 0's `s0`, the varyings turn into
// plain globals that a small function fills from the backend's TexCoord0
// and Diffuse before it runs the shader's own main.
#include "spirv_to_glsl.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Everything SPIRV-Cross hands out below (parsed IR, compilers, resource lists, strings) belongs
// to the context, so destroying it is the only release needed.
struct ContextDeleter {
  void operator()(spvc_context_s* context) const { spvc_context_destroy(context); }
};
using Context = std::unique_ptr<spvc_context_s, ContextDeleter>;

// What the vertex stage delivers for an input semantic, as a vec4.
bool InputSource(const std::string& semantic, std::string& source) {
  // Semantics are compared in upper case, so the caller passes them through Upper first.
  if (semantic == "TEXCOORD" || semantic == "TEXCOORD0") {
    source = "vec4(TexCoord0, 0.0, 1.0)";
    return true;
  }
  if (semantic == "COLOR" || semantic == "COLOR0") {
    source = "Diffuse";
    return true;
  }
  // One texture coordinate set and no specular colour reach the pixel:
  // the others read as Direct3D's defaults.
  if (semantic.starts_with("TEXCOORD") || semantic == "COLOR1") {
    // The exact names were handled above, so this covers TEXCOORD1 and up. COLOR1 reads as zero in
    // all four channels, the spare coordinates as zero with w = 1. COLOR2 falls through and is
    // refused.
    source = semantic == "COLOR1" ? "vec4(0.0)" : "vec4(0.0, 0.0, 0.0, 1.0)";
    return true;
  }
  return false;
}

// Picks the output that PixelShaderColour() returns. Other accepted colours such as COLOR1 are
// still written by the shader, but their values go nowhere.
bool IsPictureColour(const std::string& semantic) {
  return semantic == "COLOR" || semantic == "COLOR0" || semantic == "SV_TARGET" || semantic == "SV_TARGET0";
}

// Also true for COLOR and SV_TARGET themselves, so BindOutputs uses it as the test for every
// acceptable output; SV_DEPTH, for one, fails it.
bool IsOtherColour(const std::string& semantic) {
  return semantic.starts_with("COLOR") || semantic.starts_with("SV_TARGET");
}

// Both tables are indexed by component count, 1 to 4; entry 0 is only filler, because callers
// refuse that count first. A float2 TEXCOORD0 input reads `vec4(TexCoord0, 0.0, 1.0).xy`.
const char* const Swizzles[] = {"", ".x", ".xy", ".xyz", ""};
// The % stands for the output's name: a float3 PsOutput0 becomes `vec4(PsOutput0, 1.0)`, opaque
// because the shader gave no alpha.
const char* const WidenToVec4[] = {"", "vec4(%, 0.0, 0.0, 1.0)", "vec4(%, 0.0, 1.0)", "vec4(%, 1.0)", "%"};

// Null becomes an empty string. The cast to unsigned char matters because toupper is undefined for
// negative values other than EOF.
std::string Upper(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// List and count are cleared first, so a failed query reads as no resources of that type. The list
// stays owned by the context.
const spvc_reflected_resource* Resources(spvc_resources resources, spvc_resource_type type, size_t& count) {
  const spvc_reflected_resource* list = nullptr;
  count = 0;
  spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
  return list;
}

// One translation, for desktop GLSL or for GLSL ES: the same renames and
// register layout, so both texts read the same constants and inputs.
class Translation {
 public:
  // The capture mode copies the IR, so the renames and moved offsets of one translation don't
  // reach the next one made from the same `ir`. A constructor can't return failure, so the outcome
  // waits in Ok_ for Run.
  Translation(spvc_context context, spvc_parsed_ir ir, bool es, std::string& errors)
      : Context_(context), Es_(es), Errors_(errors) {
    Ok_ = spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_COPY, &Compiler_) ==
              SPVC_SUCCESS &&
          SetOptions() && spvc_compiler_create_shader_resources(Compiler_, &Resources_) == SPVC_SUCCESS;
    if (!Ok_) Errors_ = spvc_context_get_last_error_string(context);
  }

  // The binding steps must all precede the compile, since names, offsets and flattening shape the
  // text it writes, and Rewrite then searches that text for the names they set. The first failing
  // step leaves its message in Errors_ and stops the rest.
  bool Run(TranslatedPixelShader& shader, std::string& text) {
    if (!Ok_ || !LayOutConstants(shader) || !BindSamplers(shader) || !BindInputs() || !BindOutputs()) return false;
    const char* compiled = nullptr;
    if (spvc_compiler_compile(Compiler_, &compiled) != SPVC_SUCCESS) return Fail(spvc_context_get_last_error_string(Context_));
    text = compiled;
    return Rewrite(text, shader.ConstantRegisters);
  }

 private:
  bool SetOptions() {
    spvc_compiler_options options = nullptr;
    if (spvc_compiler_create_compiler_options(Compiler_, &options) != SPVC_SUCCESS) return false;
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, Es_ ? 300 : 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, Es_);
    // Keeps GL_ARB_shading_language_420pack out of the desktop text, which is only version 330.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    // GLSL ES fragment shaders have no default float precision and default ints to mediump; highp
    // for both keeps the arithmetic close to the desktop text.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_FLOAT_PRECISION_HIGHP, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_INT_PRECISION_HIGHP, SPVC_TRUE);
    return spvc_compiler_install_compiler_options(Compiler_, options) == SPVC_SUCCESS;
  }

  bool Fail(const std::string& message) {
    Errors_ = message;
    return false;
  }

  // The loose globals arrive as one block. Each member gets the float4
  // registers Direct3D would give it, its offset is moved there, and the
  // block is flattened into `uniform vec4 PsConstants[n]`.
  bool LayOutConstants(TranslatedPixelShader& shader) {
    size_t count = 0;
    for (const auto kind : {SPVC_RESOURCE_TYPE_PUSH_CONSTANT, SPVC_RESOURCE_TYPE_STORAGE_BUFFER}) {
      Resources(Resources_, kind, count);
      if (count) return Fail("buffers are not part of ps_2_0");
    }
    const spvc_reflected_resource* blocks = Resources(Resources_, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, count);
    if (count > 1) return Fail("constant buffers are not part of ps_2_0: declare constants at global scope");
    // ConstantRegisters stays 0 here, which tells Rewrite not to look for an array.
    if (count == 0) return true;
    const spvc_reflected_resource& block = blocks[0];
    const spvc_type type = spvc_compiler_get_type_handle(Compiler_, block.base_type_id);
    // One flag per float4 register. It grows only as members are placed, so its final size is the
    // highest used register plus one.
    std::vector<bool> taken;
    for (unsigned member = 0; member < spvc_type_get_num_member_types(type); ++member) {
      const std::string name = spvc_compiler_get_member_name(Compiler_, block.base_type_id, member);
      const spvc_type memberType = spvc_compiler_get_type_handle(Compiler_, spvc_type_get_member_type(type, member));
      // Flattening needs every member to share one basic type, so an int or bool constant is
      // refused here by name. Float matrices and arrays pass.
      if (spvc_type_get_basetype(memberType) != SPVC_BASETYPE_FP32)
        return Fail("constant '" + name + "' is not made of floats; ps_2_0 constants here are float registers");
      unsigned offset = 0;
      size_t size = 0;
      spvc_compiler_type_struct_member_offset(Compiler_, type, member, &offset);
      spvc_compiler_get_declared_struct_member_size(Compiler_, type, member, &size);
      // Bytes rounded up to whole 16-byte registers: a float (4) takes 1, a float4x4 (64) takes 4.
      // The minimum of 1 covers a size reported as 0.
      const UINT registers = static_cast<UINT>(std::max<size_t>(1, (size + 15) / 16));
      // An offset on a register boundary is where register(cN) put it, or
      // where the packing would have put it anyway; otherwise the first free run.
      auto isFree = [&](UINT first) {
        // Registers beyond the end of `taken` count as free, so the search below always ends.
        for (UINT r = first; r < first + registers; ++r)
          if (r < taken.size() && taken[r]) return false;
        return true;
      };
      // Two floats packed at offsets 0 and 4 show both paths: the first is on a boundary and takes
      // c0; the second is not, so the search starts at c0, finds it taken and settles on c1.
      UINT first = offset % 16 == 0 ? offset / 16 : 0;
      if (offset % 16 != 0 || !isFree(first)) {
        first = 0;
        while (!isFree(first)) ++first;
      }
      if (taken.size() < first + registers) taken.resize(first + registers, false);
      std::fill(taken.begin() + first, taken.begin() + first + registers, true);
      // Must happen before the block is flattened and compiled, as the offset decides which array
      // element the shader reads: register 3 becomes byte offset 48, PsConstants[3].
      spvc_compiler_set_member_decoration(Compiler_, block.base_type_id, member, SpvDecorationOffset, 16 * first);
      shader.Constants.push_back({name, false, first, registers});
    }
    // Counts up to the highest register, gaps included: a lone constant at c5 gives 6.
    shader.ConstantRegisters = static_cast<UINT>(taken.size());
    // The flattened array takes its name from the block's type, and Rewrite searches for exactly
    // this name.
    spvc_compiler_set_name(Compiler_, block.base_type_id, "PsConstants");
    if (spvc_compiler_flatten_buffer_block(Compiler_, block.id) != SPVC_SUCCESS)
      return Fail(spvc_context_get_last_error_string(Context_));
    return true;
  }

  bool BindSamplers(TranslatedPixelShader& shader) {
    size_t count = 0;
    Resources(Resources_, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, count);
    if (count) return Fail("textures apart from samplers are not part of ps_2_0: sample through a sampler2D");
    const spvc_reflected_resource* samplers = Resources(Resources_, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, count);
    for (size_t i = 0; i < count; ++i) {
      // Copied before the rename below: the constant table keeps the source's name, while the GLSL
      // says `s0`.
      const std::string name = samplers[i].name;
      const spvc_type type = spvc_compiler_get_type_handle(Compiler_, samplers[i].base_type_id);
      if (spvc_type_get_image_dimension(type) != SpvDim2D) return Fail("sampler '" + name + "' is not a 2D sampler");
      // An absent decoration reads as 0, so a sampler without a binding counts as s0.
      const unsigned binding = spvc_compiler_get_decoration(Compiler_, samplers[i].id, SpvDecorationBinding);
      if (binding != 0)
        return Fail("sampler '" + name + "' uses register s" + std::to_string(binding) +
                    "; only stage 0's texture (s0) can be sampled");
      spvc_compiler_set_name(Compiler_, samplers[i].id, "s0");
      shader.Constants.push_back({name, true, 0, 1});
    }
    return true;
  }

  // Each varying becomes PsInputN; the glue fills it from the backend.
  bool BindInputs() {
    size_t count = 0;
    const spvc_reflected_resource* inputs = Resources(Resources_, SPVC_RESOURCE_TYPE_STAGE_INPUT, count);
    for (size_t i = 0; i < count; ++i) {
      // Built-ins are skipped but still use up an index, so the PsInputN numbers may have gaps.
      if (spvc_compiler_has_decoration(Compiler_, inputs[i].id, SpvDecorationBuiltIn)) continue;
      const std::string semantic =
          Upper(spvc_compiler_get_decoration_string(Compiler_, inputs[i].id, SpvDecorationHlslSemanticGOOGLE));
      const spvc_type type = spvc_compiler_get_type_handle(Compiler_, inputs[i].base_type_id);
      const unsigned components = spvc_type_get_vector_size(type);
      std::string source;
      if (!InputSource(semantic, source))
        return Fail("input '" + std::string(inputs[i].name) + "' has the semantic '" + semantic +
                    "', which ps_2_0 does not deliver (TEXCOORDn, COLORn)");
      // Besides refusing matrices, arrays and non-floats, this keeps `components` inside the
      // Swizzles table.
      if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || spvc_type_get_columns(type) != 1 ||
          spvc_type_get_num_array_dimensions(type) != 0 || components < 1 || components > 4)
        return Fail("input '" + std::string(inputs[i].name) + "' is not a float vector");
      const std::string name = "PsInput" + std::to_string(i);
      spvc_compiler_set_name(Compiler_, inputs[i].id, name.c_str());
      Demoted_.push_back(name);
      Glue_ += "    " + name + " = " + source + Swizzles[components] + ";\n";
    }
    return true;
  }

  bool BindOutputs() {
    size_t count = 0;
    const spvc_reflected_resource* outputs = Resources(Resources_, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, count);
    for (size_t i = 0; i < count; ++i) {
      const std::string semantic =
          Upper(spvc_compiler_get_decoration_string(Compiler_, outputs[i].id, SpvDecorationHlslSemanticGOOGLE));
      if (!IsOtherColour(semantic))
        return Fail("output semantic '" + semantic + "' is not supported; write COLOR");
      const spvc_type type = spvc_compiler_get_type_handle(Compiler_, outputs[i].base_type_id);
      const unsigned components = spvc_type_get_vector_size(type);
      if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || components < 1 || components > 4)
        return Fail("output '" + semantic + "' is not a float vector");
      const std::string name = "PsOutput" + std::to_string(i);
      spvc_compiler_set_name(Compiler_, outputs[i].id, name.c_str());
      // Outputs that are never returned are demoted too, because the shader's main still assigns
      // to them.
      Demoted_.push_back(name);
      if (IsPictureColour(semantic)) {
        Colour_ = WidenToVec4[components];
        Colour_.replace(Colour_.find('%'), 1, name);
      }
    }
    // A shader that writes only COLOR1 ends here, since nothing would supply the returned colour.
    if (Colour_.empty()) return Fail("the entry point writes no COLOR");
    return true;
  }

  // The text as the contract wants it: no #version, varyings as globals,
  // main renamed and PixelShaderColour() after it.
  bool Rewrite(std::string& text, UINT constantRegisters) {
    // GLSL allows #version only at the start, and this text uses TexCoord0 and Diffuse without
    // declaring them, so it has to follow other text.
    if (!text.starts_with("#version")) return Fail("unexpected GLSL from SPIRV-Cross: no #version line");
    text.erase(0, text.find('\n') + 1);
    for (const std::string& name : Demoted_)
      if (!DemoteDeclaration(text, name)) return Fail("unexpected GLSL from SPIRV-Cross: no declaration of " + name);
    // The flattened array ends at the last member's registers; an earlier
    // member may sit higher (register(cN)), so it is sized to all of them.
    if (constantRegisters) {
      // With one register at c4 declared first and another at c0 last, the array is written as [1]
      // although PsConstants[4] is read; the size is replaced with 5.
      const std::string array = "uniform vec4 PsConstants[";
      const size_t at = text.find(array);
      if (at == std::string::npos) return Fail("unexpected GLSL from SPIRV-Cross: no PsConstants array");
      const size_t digits = at + array.size();
      text.replace(digits, text.find(']', digits) - digits, std::to_string(constantRegisters));
    }
    const std::string main = "\nvoid main()\n";
    const size_t at = text.find(main);
    if (at == std::string::npos || text.find(main, at + 1) != std::string::npos)
      return Fail("unexpected GLSL from SPIRV-Cross: no single main()");
    text.replace(at, main.size(), "\nvoid PixelShaderMain()\n");
    // Appended last, so the globals and PixelShaderMain are already declared. The inputs must be
    // filled before the call and the colour read after it.
    text += "\nvec4 PixelShaderColour()\n{\n" + Glue_ + "    PixelShaderMain();\n    return " + Colour_ + ";\n}\n";
    return true;
  }

  // `[layout(...)] in|out TYPE NAME;` becomes `TYPE NAME;`.
  static bool DemoteDeclaration(std::string& text, const std::string& name) {
    // The leading space and the `;` keep PsInput1 from matching PsInput10. Uses inside functions
    // could match too, but global declarations come earlier and the first hit wins.
    const size_t at = text.find(" " + name + ";\n");
    if (at == std::string::npos) return false;
    const size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    std::string head = text.substr(lineStart, at - lineStart);
    // `layout(location = 0) in vec2 PsInput0;` loses its layout here and `in ` below, leaving
    // `vec2 PsInput0;`. A line with any other leading qualifier makes the translation fail.
    if (head.starts_with("layout(")) head.erase(0, head.find(") ") + 2);
    if (!head.starts_with("in ") && !head.starts_with("out ")) return false;
    head.erase(0, head.find(' ') + 1);
    text.replace(lineStart, at - lineStart, head);
    return true;
  }

  spvc_context Context_;
  bool Es_;
  std::string& Errors_;
  bool Ok_ = false;
  spvc_compiler Compiler_ = nullptr;
  spvc_resources Resources_ = nullptr;
  // Filled by BindInputs and BindOutputs; Rewrite turns each name's declaration into a plain
  // global.
  std::vector<std::string> Demoted_;
  // One assignment line per input, run before the shader's main.
  std::string Glue_;
  // The vec4 expression PixelShaderColour() returns; empty until a picture colour output is found.
  std::string Colour_;
};

}  // namespace

bool TranslateSpirvToGlsl(const std::vector<uint32_t>& spirv, TranslatedPixelShader& shader, std::string& errors) {
  spvc_context raw = nullptr;
  if (spvc_context_create(&raw) != SPVC_SUCCESS) {
    errors = "SPIRV-Cross could not start";
    return false;
  }
  const Context context(raw);
  spvc_parsed_ir ir = nullptr;
  // The length is in 32-bit words, not bytes.
  if (spvc_context_parse_spirv(raw, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS) {
    errors = spvc_context_get_last_error_string(raw);
    return false;
  }
  // Each run appends to the constant table it is given, so the ES run gets a throwaway one;
  // sharing would list every constant twice.
  TranslatedPixelShader es;
  shader = {};
  // The ES run starts only if the desktop one succeeds. If the ES run then fails, `shader` already
  // holds the desktop text and constants, so callers must go by the return value.
  return Translation(raw, ir, false, errors).Run(shader, shader.Glsl) &&
         Translation(raw, ir, true, errors).Run(es, shader.GlslEs);
}
