// gl_fragment_source.cpp: the fragment program of a program key: stage 0's
// colour and alpha operations (stages 1 and up are not emulated), then the
// alpha test and fog, which also follow a pixel shader.
#include <string>
#include <string_view>

#include "gl_shader_source.h"

namespace {

// Stage operations, $1 and $2 standing for the two arguments. An operation
// missing here is drawn as MODULATE, the stage default.
struct StageOpRow {
  D3DTEXTUREOP Op;
  std::string_view Formula;
};
constexpr StageOpRow StageOps[] = {
    {D3DTOP_SELECTARG1, "$1"},
    {D3DTOP_SELECTARG2, "$2"},
    {D3DTOP_MODULATE, "$1 * $2"},
    {D3DTOP_MODULATE2X, "$1 * $2 * 2.0"},
    {D3DTOP_MODULATE4X, "$1 * $2 * 4.0"},
    {D3DTOP_ADD, "$1 + $2"},
    {D3DTOP_ADDSIGNED, "$1 + $2 - 0.5"},
    {D3DTOP_ADDSIGNED2X, "($1 + $2 - 0.5) * 2.0"},
    {D3DTOP_SUBTRACT, "$1 - $2"},
    {D3DTOP_ADDSMOOTH, "$1 + $2 - $1 * $2"},
    {D3DTOP_BLENDDIFFUSEALPHA, "mix($2, $1, Diffuse.a)"},
    {D3DTOP_BLENDTEXTUREALPHA, "mix($2, $1, texel.a)"},
    {D3DTOP_BLENDFACTORALPHA, "mix($2, $1, FfpTextureFactor.a)"},
};

std::string_view OpFormula(uint8_t op) {
  for (const StageOpRow& row : StageOps)
    if (row.Op == op) return row.Formula;
  return "$1 * $2";
}

// At stage 0 the current colour is the vertex colour. SPECULAR, TEMP and
// CONSTANT arguments read zero: the production never selects them.
std::string ArgSource(uint8_t arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: return "Diffuse";
    case D3DTA_TEXTURE: return "texel";
    case D3DTA_TFACTOR: return "FfpTextureFactor";
    default: return "vec4(0.0)";
  }
}

// One argument for the colour (rgb) or alpha (a) channel, with its modifiers.
std::string Arg(uint8_t arg, bool alpha) {
  std::string value = ArgSource(arg);
  if (arg & D3DTA_ALPHAREPLICATE)
    value = alpha ? value + ".a" : "vec3(" + value + ".a)";
  else
    value += alpha ? ".a" : ".rgb";
  if (arg & D3DTA_COMPLEMENT) value = "(1.0 - " + value + ")";
  return value;
}

std::string Apply(uint8_t op, uint8_t arg1, uint8_t arg2, bool alpha) {
  const std::string_view formula = OpFormula(op);
  std::string out = "clamp(";
  for (size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] == '$' && i + 1 < formula.size()) {
      out += Arg(formula[++i] == '1' ? arg1 : arg2, alpha);
    } else {
      out += formula[i];
    }
  }
  return out + ", 0.0, 1.0)";
}

// Whether stage 0 reads an argument source (D3DTA_TEXTURE, D3DTA_TFACTOR),
// directly or through the blend operation that takes that source's alpha.
bool StageReads(const ProgramKey& key, uint8_t source, uint8_t blendOp) {
  const auto is = [source](uint8_t arg) { return (arg & D3DTA_SELECTMASK) == source; };
  if (key.ColourOp == D3DTOP_DISABLE) return false;
  if (key.ColourOp == blendOp || key.AlphaOp == blendOp) return true;
  if (is(key.ColourArg1) || is(key.ColourArg2)) return true;
  return key.AlphaOp != D3DTOP_DISABLE && (is(key.AlphaArg1) || is(key.AlphaArg2));
}

bool ReadsTexture(const ProgramKey& key) { return StageReads(key, D3DTA_TEXTURE, D3DTOP_BLENDTEXTUREALPHA); }

const char* AlphaComparison(uint8_t func) {
  switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "alpha8 < FfpAlphaRef";
    case D3DCMP_EQUAL: return "alpha8 == FfpAlphaRef";
    case D3DCMP_LESSEQUAL: return "alpha8 <= FfpAlphaRef";
    case D3DCMP_GREATER: return "alpha8 > FfpAlphaRef";
    case D3DCMP_NOTEQUAL: return "alpha8 != FfpAlphaRef";
    case D3DCMP_GREATEREQUAL: return "alpha8 >= FfpAlphaRef";
    default: return nullptr;
  }
}

// Uniforms and inputs the tail needs, declared after the stage code (a
// pixel shader's prelude must stay as its contract says).
std::string TailDeclarations(const ProgramKey& key) {
  std::string s;
  if (AlphaComparison(key.AlphaFunc)) s += "uniform float FfpAlphaRef;\n";
  if (key.FogMode != D3DFOG_NONE) {
    s += "uniform vec4 FfpFogColor;\nin float FfpFog;\n";
    if (key.FogPerPixel) s += "uniform vec4 FfpFogParams;\n" + FogFactorSource(key);
  }
  return s;
}

// Alpha test on the 8-bit alpha, as the hardware compares it, then fog.
std::string Tail(const ProgramKey& key) {
  std::string s;
  if (const char* comparison = AlphaComparison(key.AlphaFunc)) {
    s += "  float alpha8 = floor(clamp(result.a, 0.0, 1.0) * 255.0 + 0.5);\n";
    s += std::string("  if (!(") + comparison + ")) discard;\n";
  }
  if (key.FogMode != D3DFOG_NONE) {
    s += key.FogPerPixel ? "  float fog = FogFactor(FfpFog);\n" : "  float fog = FfpFog;\n";
    s += "  result.rgb = mix(FfpFogColor.rgb, result.rgb, fog);\n";
  }
  return s;
}

}  // namespace

std::string FragmentProgramSource(const ProgramKey& key) {
  std::string s = GlslPrologue();
  if (ReadsTexture(key)) s += "uniform sampler2D s0;\n";
  if (StageReads(key, D3DTA_TFACTOR, D3DTOP_BLENDFACTORALPHA)) s += "uniform vec4 FfpTextureFactor;\n";
  s += key.FlatShade ? "flat in vec4 Diffuse;\n" : "in vec4 Diffuse;\n";
  s += "in vec2 TexCoord0;\nout vec4 FragColor;\n";
  s += TailDeclarations(key);
  s += "void main() {\n";
  if (ReadsTexture(key))
    // ES keeps a sprite's origin at the window's top, where our targets
    // keep the picture's bottom row.
    s += !key.PointSprite || key.PointQuads ? "  vec4 texel = texture(s0, TexCoord0);\n"
         : GlEs ? "  vec4 texel = texture(s0, vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y));\n"
                : "  vec4 texel = texture(s0, gl_PointCoord);\n";
  if (key.ColourOp == D3DTOP_DISABLE) {
    s += "  vec4 result = Diffuse;\n";
  } else {
    s += "  vec4 result;\n";
    s += "  result.rgb = " + Apply(key.ColourOp, key.ColourArg1, key.ColourArg2, false) + ";\n";
    s += key.AlphaOp == D3DTOP_DISABLE ? "  result.a = Diffuse.a;\n"
                                       : "  result.a = " + Apply(key.AlphaOp, key.AlphaArg1, key.AlphaArg2, true) + ";\n";
  }
  s += Tail(key);
  return s + "  FragColor = result;\n}\n";
}

std::string PixelShaderProgramSource(const PixelShaderCode& code, const ProgramKey& key) {
  std::string s = GlslPrologue();
  s += "in vec2 TexCoord0;\n"
       "in vec4 Diffuse;\n"
       "out vec4 FragColor;\n";
  s += GlEs ? code.SourceEs : code.Source;
  s += "\n" + TailDeclarations(key);
  s += "void main() {\n  vec4 result = PixelShaderColour();\n";
  s += Tail(key);
  return s + "  FragColor = result;\n}\n";
}
