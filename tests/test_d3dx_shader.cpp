// The shader compiler front: constants in declaration order, SetFloat into
// the right register, and the refusals.
#include <gtest/gtest.h>

#include "d3dx_shader.h"
#include "recording_device_fixture.h"

namespace {

// Compiles small GLSL-style shaders through D3DXCompileShader and checks the code, the constant
// table and the refusals that come back. Compile gathers the outputs of one call in a Compiled
// value, which the tests then read. The first test also carries the result on to a recording
// device, setting a constant through the table and creating a pixel shader from the code.
// SmokeSource serves both the passing case and several refused ones, so a change to its uniforms
// or entry point affects both.
constexpr const char* SmokeSource = R"(
// uniform float fCommentedOut;
uniform float fSmokeLevel;
/* uniform float fAlsoCommentedOut; */
uniform float fOnePixel;

vec4 Helper(vec2 uv) { return texture(s0, uv); }

vec4 BlurSmokeShader(vec2 uv)
{
  float unused = 0.0;
  return Helper(uv + vec2(fOnePixel, 0.0)) * fSmokeLevel;
}
)";

struct Compiled {
  HRESULT Result;
  std::unique_ptr<PixelShaderCode> Code;
  std::shared_ptr<ID3DXConstantTable> Constants;
  std::string Errors;
};

Compiled Compile(const char* source, const char* entry, const char* profile, const D3DXMACRO* defines = nullptr) {
  Compiled c;
  c.Result = D3DXCompileShader(source, 0, defines, nullptr, entry, profile, 0, c.Code, &c.Errors, c.Constants);
  return c;
}

}  // namespace

TEST(D3DXCompileShader, CollectsConstantsInOrderAndSetsTheirRegisters) {
  const auto device = MakeRecordingDevice();
  const Compiled c = Compile(SmokeSource, "BlurSmokeShader", "ps_2_0");
  ASSERT_EQ(c.Result, D3D_OK) << c.Errors;
  // Declaration order counts, not order of use: the shader body reads fOnePixel first, yet
  // fSmokeLevel leads. The two commented-out uniforms must not appear.
  EXPECT_EQ(c.Code->Constants, (std::vector<std::string>{"fSmokeLevel", "fOnePixel"}));
  EXPECT_EQ(c.Code->EntryPoint, "BlurSmokeShader");
  EXPECT_EQ(c.Code->Profile, "ps_2_0");
  EXPECT_EQ(c.Constants->GetConstantCount(), 2u);

  ASSERT_EQ(c.Constants->SetFloat(device, "fOnePixel", 0.00125f), D3D_OK);
  // The register is the constant's place in the list, so fOnePixel at index 1 lands in register 1.
  // A single float fills the first component and the other three become zero.
  EXPECT_EQ(device->State().PixelShaderConstants[1], (std::array<float, 4>{0.00125f, 0, 0, 0}));
  EXPECT_EQ(device->State().PixelShaderConstants[0][0], 0.0f);
  EXPECT_EQ(c.Constants->SetFloat(device, "fBlurLevel", 1.0f), D3DERR_INVALIDCALL);

  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(device->CreatePixelShader(*c.Code, shader), D3D_OK);
  EXPECT_EQ(dynamic_cast<RecordingPixelShader&>(*shader).Code().Source, c.Code->Source);
}

TEST(D3DXCompileShader, MacrosGoInFrontOfTheSource) {
  // The pair of null pointers ends the macro list, as no count is passed.
  const D3DXMACRO defines[] = {{"TAPS", "4"}, {nullptr, nullptr}};
  const Compiled c = Compile("vec4 Main(vec2 uv) { return vec4(TAPS); }", "Main", "ps_2_a", defines);
  ASSERT_EQ(c.Result, D3D_OK);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(c.Code->Source.rfind("#define TAPS 4\n", 0), 0u);
}

TEST(D3DXCompileShader, RefusesWhatItCannotCompile) {
  const struct {
    const char* Name;
    const char* Source;
    const char* Entry;
    const char* Profile;
  } cases[] = {
      {"missing entry point", SmokeSource, "BlurShader", "ps_2_0"},
      {"entry only in a comment", "// vec4 Main(vec2 uv)\nvec4 Other(vec2 uv) { return vec4(0); }", "Main", "ps_2_0"},
      {"entry with the wrong signature", "float Main(vec2 uv) { return 0.0; }", "Main", "ps_2_0"},
      {"vertex profile", SmokeSource, "BlurSmokeShader", "vs_2_0"},
      {"malformed profile", SmokeSource, "BlurSmokeShader", "ps_2"},
      {"empty source", "", "Main", "ps_2_0"},
      {"blank source", " \n\t ", "Main", "ps_2_0"},
  };
  for (const auto& row : cases) {
    const Compiled c = Compile(row.Source, row.Entry, row.Profile);
    EXPECT_EQ(c.Result, D3DXERR_INVALIDDATA) << row.Name;
    EXPECT_FALSE(c.Code) << row.Name;
    EXPECT_FALSE(c.Constants) << row.Name;
    EXPECT_FALSE(c.Errors.empty()) << row.Name;
  }
  std::unique_ptr<PixelShaderCode> code;
  std::shared_ptr<ID3DXConstantTable> constants;
  // A null source is a bad call, while the empty string above is bad data, and the two give
  // different codes.
  EXPECT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, "Main", "ps_2_0", 0, code, nullptr, constants),
            D3DERR_INVALIDCALL);
}
