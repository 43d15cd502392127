// The shader compiler front: HLSL in, a constant table read off the
// compiled shader, SetFloat into the right register, and the refusals with
// the compiler's own words.
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <gtest/gtest.h>

#include <set>

#include "d3dx_shader.h"
#include "recording_device_fixture.h"

namespace {

// The commented-out floats and the local `unused` are bait: a scan of the raw text could take them
// for constants, yet none may reach the table. The sampler is read only through Helper, so it has
// to be found outside the entry function's own body.
constexpr const char* SmokeSource = R"(
// float fCommentedOut;
float fSmokeLevel;
/* uniform float fAlsoCommentedOut; */
uniform float fOnePixel;
sampler2D Picture;

float4 Helper(float2 uv) { return tex2D(Picture, uv); }

float4 BlurSmokeShader(float2 uv : TEXCOORD0) : COLOR
{
  float unused = 0.0;
  return Helper(uv + float2(fOnePixel, 0.0)) * fSmokeLevel;
}
)";

// What one compile call hands back. Code has a single owner, so a Compiled can be moved but not
// copied. After a refusal Code and Constants are both null and Errors holds the message, so tests
// assert Result before they dereference either.
struct Compiled {
  HRESULT Result;
  std::unique_ptr<PixelShaderCode> Code;
  std::shared_ptr<ID3DXConstantTable> Constants;
  std::string Errors;
};

// Passes a length of 0, which leaves the compiler to take the source up to its terminating null.
// The test of exact lengths therefore calls D3DXCompileShader itself.
Compiled Compile(const char* source, const char* entry, const char* profile = "ps_2_0",
                 const D3DXMACRO* defines = nullptr) {
  Compiled c;
  c.Result = D3DXCompileShader(source, 0, defines, nullptr, entry, profile, 0, c.Code, &c.Errors, c.Constants);
  return c;
}

// `count` goes in as the room available, one description, and comes back as the number filled in.
// The checks are EXPECT because gtest's ASSERT macros return without a value and can't be used in
// a function that returns one.
D3DXCONSTANT_DESC Describe(ID3DXConstantTable& table, UINT index) {
  D3DXCONSTANT_DESC desc{};
  UINT count = 1;
  const D3DXHANDLE handle = table.GetConstant(nullptr, index);
  EXPECT_NE(handle, nullptr) << index;
  EXPECT_EQ(table.GetConstantDesc(handle, &desc, &count), D3D_OK) << index;
  EXPECT_EQ(count, 1u);
  return desc;
}

}  // namespace

TEST(D3DXCompileShader, ReflectsConstantsAndSetsTheirRegisters) {
  const auto device = MakeRecordingDevice();
  const Compiled c = Compile(SmokeSource, "BlurSmokeShader");
  ASSERT_EQ(c.Result, D3D_OK) << c.Errors;
  EXPECT_EQ(c.Code->EntryPoint, "BlurSmokeShader");
  EXPECT_EQ(c.Code->Profile, "ps_2_0");
  // Two floats take c0 and c1. The sampler lives in a register set of its own and adds nothing
  // here.
  EXPECT_EQ(c.Code->ConstantRegisters, 2u);
  EXPECT_NE(c.Code->Source.find("vec4 PixelShaderColour()"), std::string::npos);
  EXPECT_NE(c.Code->SourceEs.find("vec4 PixelShaderColour()"), std::string::npos);
  // GLSL wants #version ahead of everything else, and desktop and ES need different ones, so the
  // text must leave that line to whoever wraps it.
  EXPECT_EQ(c.Code->Source.find("#version"), std::string::npos);

  ASSERT_EQ(c.Constants->GetConstantCount(), 3u);
  const struct {
    const char* Name;
    D3DXREGISTER_SET Set;
    UINT Register;
  } expected[] = {{"fSmokeLevel", D3DXRS_FLOAT4, 0}, {"fOnePixel", D3DXRS_FLOAT4, 1}, {"Picture", D3DXRS_SAMPLER, 0}};
  // The index follows the order of declaration in the source. fSmokeLevel and Picture both have
  // register 0 without clashing, since one is c0 and the other s0.
  for (UINT i = 0; i < 3; ++i) {
    const D3DXCONSTANT_DESC desc = Describe(*c.Constants, i);
    EXPECT_STREQ(desc.Name, expected[i].Name);
    EXPECT_EQ(desc.RegisterSet, expected[i].Set) << desc.Name;
    EXPECT_EQ(desc.RegisterIndex, expected[i].Register) << desc.Name;
    EXPECT_EQ(desc.RegisterCount, 1u) << desc.Name;
  }
  // One past the last constant gives a null handle, so a caller can walk the table until it gets
  // null.
  EXPECT_EQ(c.Constants->GetConstant(nullptr, 3), nullptr);
  // The first argument is a parent whose members are indexed, not a name to look up; a plain float
  // has no member 0.
  EXPECT_EQ(c.Constants->GetConstant("fOnePixel", 0), nullptr);

  ASSERT_EQ(c.Constants->SetFloat(device, "fOnePixel", 0.00125f), D3D_OK);
  // A scalar fills x of its four-float register and the other three become zero. The next check,
  // that c0 is still 0, has to come before the call below that sets c0 to 0.9.
  EXPECT_EQ(device->State().PixelShaderConstants[1], (std::array<float, 4>{0.00125f, 0, 0, 0}));
  EXPECT_EQ(device->State().PixelShaderConstants[0][0], 0.0f);
  // A handle from the table is as good as the name.
  ASSERT_EQ(c.Constants->SetFloat(device, c.Constants->GetConstant(nullptr, 0), 0.9f), D3D_OK);
  EXPECT_EQ(device->State().PixelShaderConstants[0][0], 0.9f);
  for (const char* refused : {"fBlurLevel", "fCommentedOut", "Picture"})
    EXPECT_EQ(c.Constants->SetFloat(device, refused, 1.0f), D3DERR_INVALIDCALL) << refused;

  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(device->CreatePixelShader(*c.Code, shader), D3D_OK);
  EXPECT_EQ(dynamic_cast<RecordingPixelShader&>(*shader).Code(), *c.Code);
}

// register(cN) is honoured; the others fill the free registers, every one
// with registers of its own, a matrix one per column.
TEST(D3DXCompileShader, ConstantsNeverShareARegister) {
  // With b pinned to c4, the matrix needs four registers in a row. If a sits in c0, only c1 to c3
  // are left below b, one too few, so m must start at c5 or higher.
  const Compiled c = Compile(R"(
float a;
float b : register(c4);
float4x4 m;
float2 v;
float4 Main(float2 uv : TEXCOORD0) : COLOR { return mul(m, float4(uv, a, b)) + v.xyxy; })",
                             "Main");
  ASSERT_EQ(c.Result, D3D_OK) << c.Errors;
  std::set<UINT> used;
  UINT registers = 0;
  for (UINT i = 0; i < c.Constants->GetConstantCount(); ++i) {
    const D3DXCONSTANT_DESC desc = Describe(*c.Constants, i);
    EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4);
    EXPECT_EQ(desc.RegisterCount, std::string(desc.Name) == "m" ? 4u : 1u) << desc.Name;
    if (std::string(desc.Name) == "b") {
      EXPECT_EQ(desc.RegisterIndex, 4u);
    }
    // insert() reports false for a register already in the set, so an overlap is caught whichever
    // of the two constants comes first in the table.
    for (UINT r = desc.RegisterIndex; r < desc.RegisterIndex + desc.RegisterCount; ++r)
      EXPECT_TRUE(used.insert(r).second) << desc.Name << " shares c" << r;
    registers = std::max(registers, desc.RegisterIndex + desc.RegisterCount);
  }
  EXPECT_EQ(c.Constants->GetConstantCount(), 4u);
  // The count is one past the highest register in use, gaps included, not the number of registers
  // occupied.
  EXPECT_EQ(c.Code->ConstantRegisters, registers);
}

TEST(D3DXCompileShader, MacrosAreDefinedForTheSource) {
  const char* source = "float4 Main(float2 uv : TEXCOORD0) : COLOR { return float4(uv, TAPS, 1); }";
  // The entry with null pointers ends the list; no count is passed.
  const D3DXMACRO defines[] = {{"TAPS", "0.25"}, {nullptr, nullptr}};
  const Compiled defined = Compile(source, "Main", "ps_2_a", defines);
  ASSERT_EQ(defined.Result, D3D_OK) << defined.Errors;
  EXPECT_NE(defined.Code->Source.find("0.25"), std::string::npos);
  // The same source without the macro must fail, which shows that TAPS came from the list above.
  const Compiled undefined = Compile(source, "Main");
  EXPECT_EQ(undefined.Result, D3DXERR_INVALIDDATA);
  EXPECT_NE(undefined.Errors.find("TAPS"), std::string::npos) << undefined.Errors;
}

TEST(D3DXCompileShader, RefusesWhatItCannotCompileAndSaysWhy) {
  const struct {
    const char* Name;
    const char* Source;
    const char* Entry;
    const char* Profile;
    const char* Says;  // part of the message
  } cases[] = {
      {"missing entry point", SmokeSource, "BlurShader", "ps_2_0", "Entry point not found"},
      {"entry only in a comment", "// float4 Main() : COLOR\nfloat4 Other() : COLOR { return 0; }", "Main",
       "ps_2_0", "Entry point not found"},
      {"undeclared name", "float4 Main(float2 uv : TEXCOORD0) : COLOR { return undefinedThing; }", "Main", "ps_2_0",
       "undefinedThing"},
      {"syntax error", "float4 Main(float2 uv : TEXCOORD0) : COLOR { return uv.xyxy +* 2; }", "Main", "ps_2_0",
       "ERROR"},
      {"second sampler register", "sampler2D a; sampler2D b : register(s1);\n"
                                  "float4 Main(float2 uv : TEXCOORD0) : COLOR { return tex2D(a, uv) + tex2D(b, uv); }",
       "Main", "ps_2_0", "s1"},
      {"integer constant", "int n;\nfloat4 Main(float2 uv : TEXCOORD0) : COLOR { return n; }", "Main", "ps_2_0",
       "'n'"},
      {"too many registers", "float4 k[40];\nfloat4 Main(float2 uv : TEXCOORD0) : COLOR { return k[int(uv.x)]; }",
       "Main", "ps_2_0", "40"},
      {"no colour written", "float Main(float2 uv : TEXCOORD0) : DEPTH { return uv.x; }", "Main", "ps_2_0",
       "DEPTH"},
      {"a source the HLSL front end crashes on",
       "float4 Main(float2 uv : TEXCOORD0) : COLOR { return uv.xyxy + 2--; }", "Main", "ps_2_0", "crashed"},
      {"vertex profile", SmokeSource, "BlurSmokeShader", "vs_2_0", "vs_2_0"},
      {"malformed profile", SmokeSource, "BlurSmokeShader", "ps_2", "ps_2"},
      {"empty source", "", "Main", "ps_2_0", "empty"},
      {"blank source", " \n\t ", "Main", "ps_2_0", "empty"},
  };
  // All rows run in one process, so the row that crashes the front end must come back as an
  // ordinary error for the rows after it to run at all.
  for (const auto& row : cases) {
    const Compiled c = Compile(row.Source, row.Entry, row.Profile);
    EXPECT_EQ(c.Result, D3DXERR_INVALIDDATA) << row.Name;
    EXPECT_FALSE(c.Code) << row.Name;
    EXPECT_FALSE(c.Constants) << row.Name;
    EXPECT_NE(c.Errors.find(row.Says), std::string::npos) << row.Name << ": " << c.Errors;
  }
  std::unique_ptr<PixelShaderCode> code;
  std::shared_ptr<ID3DXConstantTable> constants;
  // A null source is a bad call rather than bad data, hence the different code from the empty
  // string's. The error string is null too, and the compiler has to cope without it.
  EXPECT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, "Main", "ps_2_0", 0, code, nullptr, constants),
            D3DERR_INVALIDCALL);
}

// Both texts are whole fragment programs once the backend's lines are
// around them: the desktop's GLSL 3.30 and the page's GLSL ES 3.00, each
// checked by glslang's own GLSL front end, so the page's text is proven
// here too, where no ES context runs.
TEST(D3DXCompileShader, BothTextsAreValidFragmentPrograms) {
  // Paired by index with `entries`. The second source adds what the first lacks: a pinned array,
  // structs in and out, a second colour output, and projected and biased fetches.
  const char* sources[] = {
      SmokeSource,
      "uniform float4 k[3] : register(c2);\nsampler s : register(s0);\n"
      "struct In { float4 uv : TEXCOORD0; float3 c : COLOR0; float2 more : TEXCOORD1; };\n"
      "struct Out { float4 c : COLOR0; float4 spare : COLOR1; };\n"
      "Out Main(In i) { Out o; o.c = tex2Dproj(s, i.uv) * k[1] + tex2Dbias(s, i.uv).xxxx * i.c.x + i.more.y;\n"
      "  o.spare = 0; return o; }",
  };
  const char* entries[] = {"BlurSmokeShader", "Main"};
  // glslang must be initialised in the process before a TShader is used directly.
  glslang::InitializeProcess();
  for (size_t i = 0; i < std::size(sources); ++i) {
    const Compiled c = Compile(sources[i], entries[i]);
    ASSERT_EQ(c.Result, D3D_OK) << c.Errors;
    // ES fragment shaders have no default precision for float, so its prologue must state one.
    const struct {
      const char* Prologue;
      const std::string& Text;
    } programs[] = {{"#version 330 core\n", c.Code->Source},
                    {"#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n", c.Code->SourceEs}};
    for (const auto& program : programs) {
      // The inputs come before the shader text because it may read them, and main comes after
      // because it calls PixelShaderColour.
      const std::string text = std::string(program.Prologue) +
                               "in vec2 TexCoord0;\nin vec4 Diffuse;\nout vec4 FragColor;\n" + program.Text +
                               "void main() { FragColor = PixelShaderColour(); }\n";
      glslang::TShader shader(EShLangFragment);
      const char* strings = text.c_str();
      // glslang keeps the pointers rather than copying the text, so `text` and `strings` must
      // outlive the parse.
      shader.setStrings(&strings, 1);
      EXPECT_TRUE(shader.parse(GetDefaultResources(), 100, false, EShMsgDefault))
          << entries[i] << ":\n" << shader.getInfoLog() << "\n" << text;
    }
  }
}

// The item's bytes are the source: `length` stops the text where the item ends.
TEST(D3DXCompileShader, ReadsNoFurtherThanTheLengthGiven) {
  const std::string source = "float4 Main(float2 uv : TEXCOORD0) : COLOR { return 1; }garbage";
  std::unique_ptr<PixelShaderCode> code;
  std::shared_ptr<ID3DXConstantTable> constants;
  // "garbage" is 7 letters, so size minus 7 ends just after the closing brace, with no null there
  // to stop a reader that ignores the length.
  EXPECT_EQ(D3DXCompileShader(source.data(), static_cast<UINT>(source.size() - 7), nullptr, nullptr, "Main",
                              "ps_2_0", 0, code, nullptr, constants),
            D3D_OK);
  // The same buffer at full length fails, which shows the tail does break the compile and that the
  // first call really left it out.
  EXPECT_EQ(D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, "Main", "ps_2_0",
                              0, code, nullptr, constants),
            D3DXERR_INVALIDDATA);
}
