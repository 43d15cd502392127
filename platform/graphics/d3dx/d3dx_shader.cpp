// d3dx_shader.cpp: argument checks, macros, the two compilers in a row and
// the constant table over what they found.
#include "d3dx_shader.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "hlsl_to_spirv.h"
#include "spirv_to_glsl.h"

namespace {

// ps_2_0 has 32 float constant registers, and so does the device.
constexpr UINT FloatRegisters = 32;

// ps_<major>_<minor>, as D3DX names pixel-shader profiles (ps_2_0, ps_2_a, ps_3_0 ...).
bool IsPixelProfile(const char* profile) {
  // The length test comes first, so the indexed reads that follow stay inside the string. "ps_2_0"
  // and "ps_2_a" pass; "ps_2_sw" has seven characters and is refused.
  return std::strlen(profile) == 6 && std::strncmp(profile, "ps_", 3) == 0 &&
         std::isdigit(static_cast<unsigned char>(profile[3])) && profile[4] == '_' &&
         std::isalnum(static_cast<unsigned char>(profile[5]));
}

class ConstantTable : public ID3DXConstantTable {
 public:
  explicit ConstantTable(std::vector<ShaderConstantInfo> constants) : Constants_(std::move(constants)) {}

  HRESULT SetFloat(const std::shared_ptr<IDirect3DDevice9>& device, D3DXHANDLE name, float value) override {
    const ShaderConstantInfo* constant = Find(name);
    // A sampler has a register index too, but it counts sampler slots, so writing a float there
    // would overwrite an unrelated constant.
    if (!device || !constant || constant->Sampler) return D3DERR_INVALIDCALL;
    const float vector[4] = {value, 0, 0, 0};
    return device->SetPixelShaderConstantF(constant->RegisterIndex, vector, 1);
  }

  UINT GetConstantCount() override { return static_cast<UINT>(Constants_.size()); }

  D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override {
    // The handle points into the stored name, so it can be passed back to Find and is valid only
    // as long as this table lives.
    return !parent && index < Constants_.size() ? Constants_[index].Name.c_str() : nullptr;
  }

  HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override {
    const ShaderConstantInfo* constant = Find(handle);
    // `count` works both ways: it brings in the room at `desc`, which must be at least 1, and
    // leaves with the number written.
    if (!constant || !desc || !count || *count < 1) return D3DERR_INVALIDCALL;
    *desc = {constant->Name.c_str(), constant->Sampler ? D3DXRS_SAMPLER : D3DXRS_FLOAT4, constant->RegisterIndex,
             constant->RegisterCount};
    *count = 1;
    return D3D_OK;
  }

 private:
  // Compares text, not pointers, so a caller's own string finds the same entry as a handle from
  // GetConstant. Null finds nothing.
  const ShaderConstantInfo* Find(D3DXHANDLE name) const {
    if (!name) return nullptr;
    for (const ShaderConstantInfo& constant : Constants_)
      if (constant.Name == name) return &constant;
    return nullptr;
  }

  // Not changed after construction, because GetConstant and GetConstantDesc give out pointers into
  // these names.
  std::vector<ShaderConstantInfo> Constants_;
};

// Returns the failure code so that a caller can record the message and leave in one statement.
HRESULT Fail(std::string* errors, const std::string& message) {
  if (errors) *errors = message;
  return D3DXERR_INVALIDDATA;
}

}  // namespace

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entryPoint, const char* profile, DWORD, std::unique_ptr<PixelShaderCode>& code,
                          std::string* errors, std::shared_ptr<ID3DXConstantTable>& constants) {
  // Cleared before any check, so each early return below leaves the outputs empty.
  code.reset();
  constants.reset();
  if (errors) errors->clear();
  if (!source || !entryPoint || !profile) {
    if (errors) *errors = "shader source, entry point and profile are required";
    return D3DERR_INVALIDCALL;
  }
  if (include) {
    if (errors) *errors = "#include handlers are not supported";
    return D3DERR_INVALIDCALL;
  }
  if (!IsPixelProfile(profile)) return Fail(errors, std::string("unsupported profile '") + profile + "'");
  // A non-zero `length` is an upper limit: a terminating zero inside it ends the text sooner.
  const std::string text = length ? std::string(source, strnlen(source, length)) : std::string(source);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return Fail(errors, "empty shader source");

  // Each macro becomes one line: Name "TAPS" with Definition "4" gives "#define TAPS 4". A null
  // Definition defines the name as empty.
  std::string prologue;
  for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
    prologue += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "") + "\n";

  std::vector<uint32_t> spirv;
  TranslatedPixelShader translated;
  std::string messages;
  // The second stage runs only if the first succeeded, since it reads the SPIR-V made there. Both
  // report through `messages`.
  if (!CompileHlslToSpirv(text, prologue, entryPoint, spirv, messages) ||
      !TranslateSpirvToGlsl(spirv, translated, messages))
    return Fail(errors, messages);
  // Checked after translation, when the register count is known: 32 registers pass, 33 fail.
  if (translated.ConstantRegisters > FloatRegisters)
    return Fail(errors, "the constants take " + std::to_string(translated.ConstantRegisters) +
                            " float registers; ps_2_0 has " + std::to_string(FloatRegisters));

  // Both outputs are made only once every check has passed, so a caller never gets code without
  // its constant table.
  code = std::make_unique<PixelShaderCode>(PixelShaderCode{std::move(translated.Glsl), std::move(translated.GlslEs),
                                                           entryPoint, profile, translated.ConstantRegisters});
  constants = std::make_shared<ConstantTable>(std::move(translated.Constants));
  return D3D_OK;
}
