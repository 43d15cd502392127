// gl_uniforms.cpp: computing and uploading the uniform groups.
#include "gl_uniforms.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "d3dx_math.h"

// Turns Direct3D fixed-function state into the uniforms of a GL program and sends only the groups
// that changed. UniformGroupOfRenderState tells which group a changed render state makes stale,
// and Locate fills the locations of one linked program. UploadUniforms compares that program's
// versions with the current ones and hands each stale group to UploadGroup, which computes the
// values from the DrawContext. Uniform values live in the program object, so the locations and
// uploaded versions passed together must belong to the program in use.
UniformGroup UniformGroupOfRenderState(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_AMBIENT: return UniformGroup::Lighting;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: return UniformGroup::Fog;
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C: return UniformGroup::Points;
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF: return UniformGroup::Stage;
    // Count is one past the last group and so no valid index into UniformVersions; a caller has to
    // test for it before stamping a version.
    default: return UniformGroup::Count;
  }
}

// Needs a program that has been linked. A name the program does not use gives -1, and GL silently
// ignores uploads to location -1, so most upload code needs no check.
void UniformLocations::Locate(GLuint program, UINT constantRegisters) {
  const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  WorldView = at("FfpWorldView");
  Projection = at("FfpProjection");
  NormalMatrix = at("FfpNormalMatrix");
  Target = at("FfpTarget");
  TextureMatrix = at("FfpTextureMatrix");
  GlobalAmbient = at("FfpGlobalAmbient");
  MaterialDiffuse = at("FfpMaterialDiffuse");
  MaterialAmbient = at("FfpMaterialAmbient");
  MaterialEmissive = at("FfpMaterialEmissive");
  LightVector = at("FfpLightVector");
  LightDiffuse = at("FfpLightDiffuse");
  LightAmbient = at("FfpLightAmbient");
  LightAttenuation = at("FfpLightAttenuation");
  FogParams = at("FfpFogParams");
  FogColor = at("FfpFogColor");
  PointSize = at("FfpPointSize");
  PointScale = at("FfpPointScale");
  TextureFactor = at("FfpTextureFactor");
  AlphaRef = at("FfpAlphaRef");
  Sampler = at("s0");
  Constants = at("PsConstants");
  ConstantRegisters = constantRegisters;
}

namespace {

void SetColour(GLint location, const D3DCOLORVALUE& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

// D3DXCOLOR splits the packed ARGB value into floats from 0 to 1: 0xFF336699 becomes 0.2, 0.4,
// 0.6, 1.
void SetColour(GLint location, D3DCOLOR argb) {
  const D3DXCOLOR c(argb);
  glUniform4f(location, c.r, c.g, c.b, c.a);
}

// With row vectors the left matrix applies first, so world times view takes a vertex from model to
// view space.
D3DXMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DXMATRIX out;
  D3DXMatrixMultiply(&out, static_cast<const D3DXMATRIX*>(&a), static_cast<const D3DXMATRIX*>(&b));
  return out;
}

// The normal matrix is the inverse transpose of world x view's 3 x 3 part;
// in GLSL's column-vector terms that is the plain inverse, uploaded with
// transpose set. A singular matrix leaves the normals at zero.
void UploadNormalMatrix(GLint location, const D3DXMATRIX& m) {
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  // The cofactors are laid out already transposed (the adjugate), row by row, so scaling them by 1
  // / determinant gives the inverse directly. For a uniform scale of 2 the diagonal entries are 4
  // and the determinant is 8, which leaves 0.5 on the diagonal.
  const float cofactors[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                              c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  // The first row of the matrix times the first column of the adjugate, hence entries 0, 3 and 6.
  const float determinant = a * cofactors[0] + b * cofactors[3] + c * cofactors[6];
  const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
  float inverse[9];
  for (int k = 0; k < 9; ++k) inverse[k] = cofactors[k] * scale;
  glUniformMatrix3fv(location, 1, GL_TRUE, inverse);
}

void UploadTransforms(const UniformLocations& at, const DrawContext& draw) {
  const D3DXMATRIX worldView = Multiply(draw.State.World, draw.State.View);
  // Row-major row-vector matrices read as column-major are their transposes,
  // so GLSL's M * v computes Direct3D's v * M.
  glUniformMatrix4fv(at.WorldView, 1, GL_FALSE, &worldView.m[0][0]);
  glUniformMatrix4fv(at.Projection, 1, GL_FALSE, &draw.State.Projection.m[0][0]);
  UploadNormalMatrix(at.NormalMatrix, worldView);
}

// Light vectors are sent in view space, so this group depends on the view matrix as well as on
// lights, material and ambient colour; its version has to change with any of them.
void UploadLighting(const UniformLocations& at, const DrawContext& draw) {
  const D3D9StateBlock& state = draw.State;
  SetColour(at.GlobalAmbient, state.RenderStates[D3DRS_AMBIENT]);
  SetColour(at.MaterialDiffuse, state.Material.Diffuse);
  SetColour(at.MaterialAmbient, state.Material.Ambient);
  SetColour(at.MaterialEmissive, state.Material.Emissive);
  const int count = draw.Lights.Directional + draw.Lights.Point;
  // Without active lights the light arrays in the program keep their earlier values; only the
  // ambient and material colours are refreshed.
  if (count == 0) return;
  const D3DXMATRIX& view = static_cast<const D3DXMATRIX&>(state.View);
  // The arrays hold MaxGlLights entries, so the directional and point counts together must not
  // exceed that.
  GLfloat vectors[MaxGlLights][3], diffuse[MaxGlLights][4], ambient[MaxGlLights][4], attenuation[MaxGlLights][4];
  for (int i = 0; i < count; ++i) {
    const D3DLIGHT9& light = *draw.Lights.Lights[i];
    D3DXVECTOR3 v;
    if (light.Type == D3DLIGHT_DIRECTIONAL) {
      // Lit faces look against the light's direction.
      const D3DXVECTOR3 towardsLight(-light.Direction.x, -light.Direction.y, -light.Direction.z);
      // A direction takes only the rotation and scale of the view, not its translation. It is
      // normalized afterwards because a scaled view would change its length.
      D3DXVec3TransformNormal(&v, &towardsLight, &view);
      D3DXVec3Normalize(&v, &v);
    } else {
      const D3DXVECTOR3 position(light.Position.x, light.Position.y, light.Position.z);
      // A position takes the translation too, and its distance to a vertex matters, so it is not
      // normalized.
      D3DXVec3TransformCoord(&v, &position, &view);
    }
    std::copy_n(&v.x, 3, vectors[i]);
    std::copy_n(&light.Diffuse.r, 4, diffuse[i]);
    std::copy_n(&light.Ambient.r, 4, ambient[i]);
    // The range travels in the fourth component beside the three attenuation factors.
    const GLfloat lightAttenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Range};
    std::copy_n(lightAttenuation, 4, attenuation[i]);
  }
  glUniform3fv(at.LightVector, count, &vectors[0][0]);
  glUniform4fv(at.LightDiffuse, count, &diffuse[0][0]);
  glUniform4fv(at.LightAmbient, count, &ambient[0][0]);
  glUniform4fv(at.LightAttenuation, count, &attenuation[0][0]);
}

void UploadFog(const UniformLocations& at, const DrawContext& draw) {
  const D3D9StateBlock& state = draw.State;
  const float start = state.RenderStateFloat(D3DRS_FOGSTART), end = state.RenderStateFloat(D3DRS_FOGEND);
  // With start = end the fog is a step at that distance.
  const float scale = end != start ? 1.0f / (end - start) : FLT_MAX;
  glUniform4f(at.FogParams, end, scale, state.RenderStateFloat(D3DRS_FOGDENSITY), 0.0f);
  SetColour(at.FogColor, state.RenderStates[D3DRS_FOGCOLOR]);
}

void UploadPoints(const UniformLocations& at, const DrawContext& draw) {
  const D3D9StateBlock& state = draw.State;
  // The maximum is held to the device limit first and the minimum to that result, so minimum never
  // exceeds maximum. With a limit of 64, states of 100 and 80 would both become 64.
  const float maximum = std::min(state.RenderStateFloat(D3DRS_POINTSIZE_MAX), DeviceMaxPointSize);
  const float minimum = std::min(state.RenderStateFloat(D3DRS_POINTSIZE_MIN), maximum);
  glUniform4f(at.PointSize, state.RenderStateFloat(D3DRS_POINTSIZE), minimum, maximum, 0.0f);
  glUniform4f(at.PointScale, state.RenderStateFloat(D3DRS_POINTSCALE_A), state.RenderStateFloat(D3DRS_POINTSCALE_B),
              state.RenderStateFloat(D3DRS_POINTSCALE_C), 0.0f);
}

void UploadGroup(UniformGroup group, const UniformLocations& at, const DrawContext& draw) {
  const D3D9StateBlock& state = draw.State;
  switch (group) {
    case UniformGroup::Transforms: UploadTransforms(at, draw); break;
    case UniformGroup::TextureMatrix:
      glUniformMatrix4fv(at.TextureMatrix, 1, GL_FALSE, &state.TextureTransforms[0].m[0][0]);
      break;
    case UniformGroup::Lighting: UploadLighting(at, draw); break;
    case UniformGroup::Fog: UploadFog(at, draw); break;
    case UniformGroup::Target: {
      const float w = static_cast<float>(draw.TargetWidth), h = static_cast<float>(draw.TargetHeight);
      // Width and height must not be 0, since their reciprocals are sent along.
      glUniform4f(at.Target, w, h, 1.0f / w, 1.0f / h);
      break;
    }
    case UniformGroup::Points: UploadPoints(at, draw); break;
    case UniformGroup::Stage:
      SetColour(at.TextureFactor, state.RenderStates[D3DRS_TEXTUREFACTOR]);
      // Only the low 8 bits count, and the value stays on the 0 to 255 scale: 0x180 is sent as
      // 128.
      glUniform1f(at.AlphaRef, static_cast<float>(state.RenderStates[D3DRS_ALPHAREF] & 0xFF));
      break;
    case UniformGroup::Constants:
      if (at.Constants >= 0)
        glUniform4fv(at.Constants,
                     static_cast<GLsizei>(std::min<size_t>(at.ConstantRegisters, state.PixelShaderConstants.size())),
                     state.PixelShaderConstants.front().data());
      break;
    case UniformGroup::Count: break;
  }
}

}  // namespace

void UploadUniforms(const UniformLocations& locations, const DrawContext& draw, const UniformVersions& current,
                    UniformVersions& uploaded) {
  for (size_t g = 0; g < UniformGroupCount; ++g) {
    // Any difference counts as stale. A program that has received nothing yet must therefore start
    // with versions unlike the current ones, or its first upload of a group would be skipped.
    if (uploaded[g] == current[g]) continue;
    UploadGroup(static_cast<UniformGroup>(g), locations, draw);
    uploaded[g] = current[g];
  }
}
