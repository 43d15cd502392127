// HLSL pixel shaders in the Direct3D 9 dialect, compiled by D3DXCompileShader
// and drawn over the whole target on the OpenGL backend: every pixel of a
// sample grid against the shader's formula computed here.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "d3dx_shader.h"
#include "gl_device_fixture.h"

namespace {

// Point sampling, one texel per pixel: the pixel at (x, y) reads texel (x, y).
D3DCOLOR Texel(UINT x, UINT y) {
  // Each term must stay within its own byte, or it would spill into its neighbour. On a 64-pixel
  // target the largest red and green are 63 * 4 = 252, and blue falls no lower than 255 - 63 - 126
  // = 66. The pixel at (2, 1) gives red 8, green 4, blue 251, that is 0xFF0804FB.
  return 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | (255 - x - y * 2);
}

// The inputs a shader sees at one pixel, rebuilt on the CPU so that Expected can repeat the
// shader's arithmetic.
struct Sample {
  float U, V;             // the pixel centre's texture coordinate
  std::array<float, 4> T;  // the texel there, 0..1 as r, g, b, a
  std::array<float, 4> D;  // the vertex colour
};
using Rgb = std::array<float, 3>;

struct ShaderCase {
  const char* Construct;
  const char* Source;
  // Scalar values set by name before the draw. For the float4 `tint` the expected blue is gain
  // alone, so that row relies on tint.w being 0 after a scalar set.
  std::map<std::string, float> Constants;
  D3DCOLOR Diffuse;
  // Red, green and blue as the shader should write them; the alpha a shader returns is not
  // compared.
  std::function<Rgb(const Sample&)> Expected;
  // The list ends at a null pair. The default holds just that terminator, so data() is a valid
  // empty list, and a row with macros must bring its own terminator.
  std::vector<D3DXMACRO> Defines = {{nullptr, nullptr}};
};

// Rounds down, not towards zero, so the result lies in 0..1 for negative input too, as with HLSL's
// frac.
float Frac(float x) { return x - std::floor(x); }
float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Each row pairs one language construct with the same formula in C++. The projected lookup doubles
// uv and divides by w = 2, which must give back the plain texel. The biased one swizzles to bgra,
// so its expected red is the texel's blue, and its bias of 1 has no second level to reach.
const ShaderCase Cases[] = {
    {"a global constant without uniform, tex2D, TEXCOORD0 in, COLOR out",
     "float k;\nsampler2D t;\n"
     "float4 Main(float2 uv : TEXCOORD0) : COLOR { return tex2D(t, uv) * k; }",
     {{"k", 0.5f}}, 0xFFFFFFFF, [](const Sample& s) { return Rgb{s.T[0] * 0.5f, s.T[1] * 0.5f, s.T[2] * 0.5f}; }},
    {"uniform with register(cN), sampler with register(s0)",
     "uniform float4 tint : register(c3);\nuniform float gain : register(c1);\nsampler t : register(s0);\n"
     "float4 Main(float2 uv : TEXCOORD0) : COLOR { return float4(tint.x, gain, tex2D(t, uv).b * tint.w + gain, 1); }",
     {{"tint", 0.75f}, {"gain", 0.25f}}, 0xFFFFFFFF, [](const Sample&) { return Rgb{0.75f, 0.25f, 0.25f}; }},
    {"three scalars, one register each",
     "float a; float b; float c;\n"
     "float4 Main(float2 uv : TEXCOORD0) : COLOR0 { return float4(a, b, c, 1); }",
     {{"a", 0.1f}, {"b", 0.5f}, {"c", 0.9f}}, 0xFFFFFFFF, [](const Sample&) { return Rgb{0.1f, 0.5f, 0.9f}; }},
    {"struct input with COLOR0 and TEXCOORD0, struct output with COLOR0 and COLOR1",
     "sampler2D t;\n"
     "struct PS_IN { float2 uv : TEXCOORD0; float4 colour : COLOR0; };\n"
     "struct PS_OUT { float4 c0 : COLOR0; float4 c1 : COLOR1; };\n"
     "PS_OUT Main(PS_IN i) { PS_OUT o; o.c0 = tex2D(t, i.uv) * i.colour; o.c1 = 1; return o; }",
     {}, 0xFF8040FF, [](const Sample& s) { return Rgb{s.T[0] * s.D[0], s.T[1] * s.D[1], s.T[2] * s.D[2]}; }},
    {"tex2Dproj divides by w",
     "sampler2D t;\n"
     "float4 Main(float4 uv : TEXCOORD0) : COLOR { return tex2Dproj(t, float4(uv.xy * 2.0, 0.0, 2.0)); }",
     {}, 0xFFFFFFFF, [](const Sample& s) { return Rgb{s.T[0], s.T[1], s.T[2]}; }},
    {"tex2Dbias on a texture of one level",
     "sampler2D t;\n"
     "float4 Main(float2 uv : TEXCOORD0) : COLOR { return tex2Dbias(t, float4(uv, 0.0, 1.0)).bgra; }",
     {}, 0xFFFFFFFF, [](const Sample& s) { return Rgb{s.T[2], s.T[1], s.T[0]}; }},
    {"helper function and static const",
     "sampler2D t;\nstatic const float3 Weights = float3(0.25, 0.5, 1.0);\n"
     "float3 Weigh(float3 c) { return c * Weights; }\n"
     "float4 Main(float2 uv : TEXCOORD0) : COLOR { return float4(Weigh(tex2D(t, uv).rgb), 1); }",
     {}, 0xFFFFFFFF, [](const Sample& s) { return Rgb{s.T[0] * 0.25f, s.T[1] * 0.5f, s.T[2]}; }},
    {"lerp, saturate, frac",
     "float4 Main(float2 uv : TEXCOORD0) : COLOR\n"
     "{ return float4(saturate(frac(uv.x * 3.0) * 1.5), lerp(0.2, 0.8, uv.y), saturate(uv.x - uv.y + 0.5), 1); }",
     {}, 0xFFFFFFFF,
     [](const Sample& s) {
       // frac jumps at u = 1/3 and 2/3, near columns 21.3 and 42.7 of 64. The sampled columns
       // nearest to them are 20 and 44, far enough that interpolation rounding cannot move a
       // sample across a jump.
       return Rgb{Saturate(Frac(s.U * 3.0f) * 1.5f), Lerp(0.2f, 0.8f, s.V), Saturate(s.U - s.V + 0.5f)};
     }},
    {"sin, cos, dot, mul with a row-major float2x2",
     "float4 Main(float2 uv : TEXCOORD0) : COLOR\n"
     "{\n"
     "  float2x2 m = float2x2(0.5, 0.25, -0.25, 0.5);\n"
     "  float2 r = mul(m, uv) + 0.25;\n"
     "  return float4(0.5 + 0.5 * sin(uv.x * 6.0) * cos(uv.y * 2.0), r.x, r.y + dot(uv, float2(0.1, 0.2)), 1);\n"
     "}",
     {}, 0xFFFFFFFF,
     [](const Sample& s) {
       // Each row of the matrix is dotted with uv. A transposed matrix would swap the signs of the
       // two 0.25 terms, giving 0.5u - 0.25v for the first component, and the comparison would
       // fail.
       const float rx = 0.5f * s.U + 0.25f * s.V + 0.25f, ry = -0.25f * s.U + 0.5f * s.V + 0.25f;
       return Rgb{0.5f + 0.5f * std::sin(s.U * 6.0f) * std::cos(s.V * 2.0f), rx, ry + 0.1f * s.U + 0.2f * s.V};
     }},
    {"macros from D3DXMACRO",
     "float4 Main(float2 uv : TEXCOORD0) : COLOR { return float4(LEVEL, LEVEL * 2.0, TWICE(LEVEL), 1); }",
     {}, 0xFFFFFFFF, [](const Sample&) { return Rgb{0.125f, 0.25f, 0.25f}; },
     {{"LEVEL", "0.125"}, {"TWICE(x)", "((x) * 2.0)"}, {nullptr, nullptr}}},
};

class GlHlslShaders : public GlDeviceTest {};

TEST_F(GlHlslShaders, EachConstructDrawsItsFormula) {
  const auto texture = MakeTexture(TargetSize, TargetSize, Texel);
  // SetFloat takes a shared_ptr, but the test does not own the device, so the deleter does
  // nothing.
  const std::shared_ptr<IDirect3DDevice9> device(&Device(), [](IDirect3DDevice9*) {});
  for (const ShaderCase& row : Cases) {
    SCOPED_TRACE(row.Construct);
    std::unique_ptr<PixelShaderCode> code;
    std::shared_ptr<ID3DXConstantTable> table;
    std::string errors;
    // A failed compile has to end the test here, since the code and the table are dereferenced
    // below.
    ASSERT_EQ(D3DXCompileShader(row.Source, 0, row.Defines.data(), nullptr, "Main", "ps_2_0", 0, code, &errors, table),
              D3D_OK)
        << errors;
    std::shared_ptr<IDirect3DPixelShader9> shader;
    ASSERT_EQ(Device().CreatePixelShader(*code, shader), D3D_OK);
    // The values go to the device's registers and not into the shader object, so they can be set
    // before the shader is bound.
    for (const auto& [name, value] : row.Constants) ASSERT_EQ(table->SetFloat(device, name.c_str(), value), D3D_OK) << name;
    ASSERT_EQ(Device().SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
    DrawFullScreen(row.Diffuse);
    ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadBack();
    const auto unit = [](D3DCOLOR c, int shift) { return Channel(c, shift) / 255.0f; };
    // Takes 11 by 11 pixels, x from 2 to 62 and y from 1 to 61. The different starts keep x and y
    // unequal at every sample, so swapped axes cannot pass unnoticed.
    for (UINT y = 1; y < TargetSize; y += 6)
      for (UINT x = 2; x < TargetSize; x += 6) {
        const D3DCOLOR t = Texel(x, y);
        // Half a pixel is added to reach the centre: column 2 has u = 2.5 / 64 = 0.039.
        const Sample s{(x + 0.5f) / TargetSize, (y + 0.5f) / TargetSize,
                       {unit(t, 16), unit(t, 8), unit(t, 0), unit(t, 24)},
                       {unit(row.Diffuse, 16), unit(row.Diffuse, 8), unit(row.Diffuse, 0), unit(row.Diffuse, 24)}};
        const Rgb want = row.Expected(s);
        // The formulas stay within 0..1 over the whole target, so the expected values need no
        // clamp before they are compared.
        ASSERT_TRUE(ColourNear(pixels[y * TargetSize + x], want[0], want[1], want[2])) << "at " << x << "," << y;
      }
  }
}

// The constants live in the device's registers: another shader's values in
// the same registers show through, and a constant set once stays set.
TEST_F(GlHlslShaders, ConstantsAreTheDevicesRegisters) {
  std::unique_ptr<PixelShaderCode> code;
  std::shared_ptr<ID3DXConstantTable> table;
  ASSERT_EQ(D3DXCompileShader("float r : register(c2);\nfloat4 Main(float2 uv : TEXCOORD0) : COLOR { return float4(r, 0, 0, 1); }",
                              0, nullptr, nullptr, "Main", "ps_2_0", 0, code, nullptr, table),
            D3D_OK);
  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(Device().CreatePixelShader(*code, shader), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  const float direct[4] = {0.6f, 0, 0, 0};
  // Writes c2, the register the source assigns to `r`, without going through the constant table.
  ASSERT_EQ(Device().SetPixelShaderConstantF(2, direct, 1), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(10, 10), 0.6f, 0, 0));
  const std::shared_ptr<IDirect3DDevice9> device(&Device(), [](IDirect3DDevice9*) {});
  // Setting `r` by name must reach the same c2 and replace 0.6, with no need to bind the shader
  // again.
  ASSERT_EQ(table->SetFloat(device, "r", 0.2f), D3D_OK);
  DrawFullScreen(0xFFFFFFFF);
  EXPECT_TRUE(ColourNear(Pixel(10, 10), 0.2f, 0, 0));
  ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);
}

}  // namespace
