// gl_vertex_source.cpp: the vertex program of a program key: transform to
// clip space (with Direct3D's depth range and pixel centres), vertex
// lighting in camera space, fog, texture-coordinate generation and
// transform, point size.
#include <string>

#include "gl_shader_source.h"

namespace {

const char* ColourSourceName(ColourSource source) {
  switch (source) {
    case ColourSource::VertexDiffuse: return "InDiffuse";
    case ColourSource::VertexSpecular: return "InSpecular";
    case ColourSource::Material: break;
  }
  return nullptr;
}

bool NeedsNormal(const ProgramKey& key) {
  return key.Lighting || key.TexCoordGen == TexGen::CameraSpaceNormal || key.TexCoordGen == TexGen::ReflectionVector ||
         key.TexCoordGen == TexGen::SphereMap;
}

std::string Declarations(const ProgramKey& key) {
  const auto input = [](VertexAttribute location, const std::string& declaration) {
    return "layout(location = " + std::to_string(location) + ") in " + declaration + ";\n";
  };
  // ES reads a colour's bytes as they lie in memory, B, G, R, A: the
  // program puts them in order (on the desktop the attribute does).
  const auto colour = [&](VertexAttribute location, const std::string& name) {
    return GlEs ? input(location, "vec4 " + name + "Bgra") + "#define " + name + " (" + name + "Bgra.bgra)\n"
                : input(location, "vec4 " + name);
  };
  std::string s = GlslPrologue();
  s += input(AttributePosition, "vec4 InPosition");
  if (key.HasNormal) s += input(AttributeNormal, "vec3 InNormal");
  if (key.HasPointSize) s += input(AttributePointSize, "float InPointSize");
  if (key.HasDiffuse) s += colour(AttributeDiffuse, "InDiffuse");
  if (key.HasSpecular) s += colour(AttributeSpecular, "InSpecular");
  if (key.HasTexCoord) s += input(AttributeTexCoord, "vec2 InTexCoord");
  // Only the uniforms of the states that are on: a program for an unlit,
  // unfogged draw carries no lighting or fog inputs at all.
  s += "uniform vec4 FfpTarget;  // width, height, 1/width, 1/height\n";
  if (!key.PreTransformed) s += "uniform mat4 FfpWorldView;\nuniform mat4 FfpProjection;\n";
  if (NeedsNormal(key) && key.HasNormal) s += "uniform mat3 FfpNormalMatrix;\n";
  if (key.TextureTransformCount) s += "uniform mat4 FfpTextureMatrix;\n";
  if (key.Lighting) {
    s += "uniform vec4 FfpGlobalAmbient;\n"
         "uniform vec4 FfpMaterialDiffuse, FfpMaterialAmbient, FfpMaterialEmissive;\n";
  }
  if (key.DirectionalLights + key.PointLights) {
    s += "uniform vec3 FfpLightVector[8];  // to the light (directional) or its position (point)\n"
         "uniform vec4 FfpLightDiffuse[8], FfpLightAmbient[8];\n";
  }
  if (key.PointLights) s += "uniform vec4 FfpLightAttenuation[8];  // a0, a1, a2, range\n";
  if (key.FogMode != D3DFOG_NONE && !key.FogPerPixel)
    s += "uniform vec4 FfpFogParams;  // end, 1 / (end - start), density\n";
  if (key.Points) s += "uniform vec4 FfpPointSize;  // size, minimum, maximum\n";
  if (key.PointScale) s += "uniform vec4 FfpPointScale;  // A, B, C\n";
  s += key.FlatShade ? "flat out vec4 Diffuse;\n" : "out vec4 Diffuse;\n";
  s += "out vec2 TexCoord0;\nout float FfpFog;\n";
  return s;
}

}  // namespace

std::string FogFactorSource(const ProgramKey& key) {
  std::string s = "float FogFactor(float d) {\n";
  switch (key.FogMode) {
    case D3DFOG_EXP: s += "  return clamp(exp(-FfpFogParams.z * d), 0.0, 1.0);\n"; break;
    case D3DFOG_EXP2: s += "  float x = FfpFogParams.z * d;\n  return clamp(exp(-x * x), 0.0, 1.0);\n"; break;
    default: s += "  return clamp((FfpFogParams.x - d) * FfpFogParams.y, 0.0, 1.0);\n"; break;
  }
  return s + "}\n";
}

namespace {

// Direct3D clip space to GL's: depth 0..w becomes -w..w, y is flipped
// because every target stores its top row first, and the picture moves half
// a pixel so Direct3D's pixel centres (on integers) land on GL's (on .5).
constexpr const char* ToGlClip =
    "vec4 ToGlClip(vec4 c) {\n"
    "  return vec4(c.x + c.w * FfpTarget.z, -c.y + c.w * FfpTarget.w, 2.0 * c.z - c.w, c.w);\n"
    "}\n";

std::string Position(const ProgramKey& key) {
  if (key.PreTransformed) {
    // Screen pixels with Direct3D's centres; w = 1/rhw keeps interpolation
    // perspective-correct.
    return "  float w = 1.0 / InPosition.w;\n"
           "  vec2 ndc = (InPosition.xy + 0.5) * 2.0 * FfpTarget.zw - 1.0;\n"
           "  gl_Position = vec4(ndc, 2.0 * InPosition.z - 1.0, 1.0) * w;\n";
  }
  return "  vec4 eye = FfpWorldView * vec4(InPosition.xyz, 1.0);\n"
         "  gl_Position = ToGlClip(FfpProjection * eye);\n";
}

std::string Normal(const ProgramKey& key) {
  std::string s = key.HasNormal ? "  vec3 normal = FfpNormalMatrix * InNormal;\n" : "  vec3 normal = vec3(0.0);\n";
  // A zero normal stays zero instead of becoming NaN.
  if (key.NormalizeNormals) s += "  normal *= inversesqrt(max(dot(normal, normal), 1e-30));\n";
  return s;
}

std::string MaterialColour(const char* name, ColourSource source, const char* material) {
  const char* vertex = ColourSourceName(source);
  return std::string("  vec4 ") + name + " = " + (vertex ? vertex : material) + ";\n";
}

std::string Lighting(const ProgramKey& key) {
  std::string s = MaterialColour("diffuseColour", key.DiffuseSource, "FfpMaterialDiffuse");
  s += MaterialColour("ambientColour", key.AmbientSource, "FfpMaterialAmbient");
  s += MaterialColour("emissiveColour", key.EmissiveSource, "FfpMaterialEmissive");
  s += "  vec3 ambient = FfpGlobalAmbient.rgb;\n  vec3 diffuse = vec3(0.0);\n";
  const int directional = key.DirectionalLights, points = key.PointLights;
  if (directional) {
    s += "  for (int i = 0; i < " + std::to_string(directional) + "; ++i) {\n"
         "    ambient += FfpLightAmbient[i].rgb;\n"
         "    diffuse += FfpLightDiffuse[i].rgb * max(dot(normal, FfpLightVector[i]), 0.0);\n"
         "  }\n";
  }
  if (points) {
    // Attenuation 1/(a0 + a1 d + a2 d^2); nothing at all beyond the range.
    s += "  for (int i = " + std::to_string(directional) + "; i < " + std::to_string(directional + points) +
         "; ++i) {\n"
         "    vec3 toLight = FfpLightVector[i] - eye.xyz;\n"
         "    float d = length(toLight);\n"
         "    vec4 a = FfpLightAttenuation[i];\n"
         "    if (d > a.w) continue;\n"
         "    float attenuation = 1.0 / max(a.x + a.y * d + a.z * d * d, 1e-6);\n"
         "    ambient += attenuation * FfpLightAmbient[i].rgb;\n"
         "    diffuse += attenuation * FfpLightDiffuse[i].rgb * max(dot(normal, toLight / max(d, 1e-6)), 0.0);\n"
         "  }\n";
  }
  s += "  vec3 lit = emissiveColour.rgb + ambientColour.rgb * ambient + diffuseColour.rgb * diffuse;\n"
       "  Diffuse = vec4(clamp(lit, 0.0, 1.0), clamp(diffuseColour.a, 0.0, 1.0));\n";
  return s;
}

std::string Fog(const ProgramKey& key) {
  if (key.FogMode == D3DFOG_NONE) return "  FfpFog = 1.0;\n";
  const char* depth = key.RangeFog ? "length(eye.xyz)" : "abs(eye.z)";
  if (key.FogPerPixel) return std::string("  FfpFog = ") + depth + ";\n";
  return std::string("  FfpFog = FogFactor(") + depth + ");\n";
}

// Reflection of the view direction about the normal, in camera space; a
// non-local viewer looks straight down +z.
const char* Reflection(const ProgramKey& key) {
  return key.LocalViewer ? "reflect(normalize(eye.xyz), normal)" : "reflect(vec3(0.0, 0.0, 1.0), normal)";
}

std::string TexCoordInput(const ProgramKey& key) {
  switch (key.TexCoordGen) {
    case TexGen::CameraSpaceNormal: return "  vec4 texInput = vec4(normal, 1.0);\n";
    case TexGen::CameraSpacePosition: return "  vec4 texInput = vec4(eye.xyz, 1.0);\n";
    case TexGen::ReflectionVector: return std::string("  vec4 texInput = vec4(") + Reflection(key) + ", 1.0);\n";
    case TexGen::SphereMap:
      // The eye looks down +z in Direct3D's camera space, so a normal facing
      // the viewer reflects to (0, 0, -1) and lands in the map's centre.
      return std::string("  vec3 r = ") + Reflection(key) +
             ";\n"
             "  float m = 2.0 * max(length(r - vec3(0.0, 0.0, 1.0)), 1e-6);\n"
             "  vec4 texInput = vec4(r.xy / m + 0.5, 0.0, 1.0);\n";
    case TexGen::PassThrough: break;
  }
  // Two-component coordinates meet the matrix as (u, v, 1, 0): its third row
  // is their translation.
  return key.HasTexCoord ? "  vec4 texInput = vec4(InTexCoord, 1.0, 0.0);\n"
                         : "  vec4 texInput = vec4(0.0, 0.0, 1.0, 0.0);\n";
}

std::string TexCoords(const ProgramKey& key) {
  std::string s = TexCoordInput(key);
  if (key.TextureTransformCount == 0) return s + "  TexCoord0 = texInput.xy;\n";
  s += "  vec4 transformed = FfpTextureMatrix * texInput;\n";
  if (key.TextureProjected)
    return s + "  TexCoord0 = transformed.xy / transformed[" + std::to_string(key.TextureTransformCount - 1) + "];\n";
  return s + "  TexCoord0 = transformed.xy;\n";
}

std::string PointSize(const ProgramKey& key) {
  std::string s = key.HasPointSize ? "  float size = InPointSize;\n" : "  float size = FfpPointSize.x;\n";
  if (key.PointScale) {
    // Viewport height x size x sqrt(1 / (A + B d + C d^2)), d the eye distance.
    s += "  float d = length(eye.xyz);\n"
         "  size *= FfpTarget.y * sqrt(1.0 / max(FfpPointScale.x + FfpPointScale.y * d + FfpPointScale.z * d * d, "
         "1e-12));\n";
  }
  if (!key.PointQuads) return s + "  gl_PointSize = clamp(size, FfpPointSize.y, FfpPointSize.z);\n";
  // Vertex 0..3 of the quad's strip is its corner (0, 0) .. (1, 1), top
  // left first; the square spreads around the centre in pixels. A point
  // whose centre leaves the view is dropped whole, as GL drops its points.
  s += "  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
       "  float side = clamp(size, FfpPointSize.y, FfpPointSize.z);\n"
       "  if (any(greaterThan(abs(gl_Position.xyz), vec3(gl_Position.w)))) side = 0.0;\n"
       "  gl_Position.xy += (corner - 0.5) * side * 2.0 * FfpTarget.zw * gl_Position.w;\n";
  if (key.PointSprite) s += "  TexCoord0 = corner;\n";
  return s;
}

}  // namespace

std::string VertexProgramSource(const ProgramKey& key) {
  std::string s = Declarations(key);
  if (key.FogMode != D3DFOG_NONE && !key.FogPerPixel) s += FogFactorSource(key);
  if (!key.PreTransformed) s += ToGlClip;
  s += "void main() {\n";
  s += Position(key);
  if (NeedsNormal(key)) s += Normal(key);
  if (key.Lighting)
    s += Lighting(key);
  else
    s += key.HasDiffuse ? "  Diffuse = InDiffuse;\n" : "  Diffuse = vec4(1.0);\n";
  s += Fog(key);
  s += TexCoords(key);
  if (key.Points) s += PointSize(key);
  return s + "}\n";
}
