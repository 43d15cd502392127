// gl_program_key.cpp: deriving the program key from the state block.
#include "gl_program_key.h"

#include <string_view>

// Reduces the device state block to the ProgramKey that selects a generated program.
// MakeProgramKey runs the Key helpers in turn on one zeroed key; later helpers read fields set by
// earlier ones, so their order matters. Fields that do not apply are left at zero, because keys
// are hashed and compared as raw bytes and a stray value would build a second identical program.
// CollectActiveLights must run first, as its counts go into the key. SourceAlphaIsOne works on the
// key and the state together, and lets an alpha test that cannot fail be dropped.
size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof key));
}

// Fills directional lights straight into the result and holds the others in `points` until the
// directional count is final. With enabled lights 0 (point), 1 (directional) and 2 (point), the
// order becomes 1, 0, 2 with counts 1 and 2. The result points into `state.Lights`, so it must not
// outlive those entries.
ActiveLights CollectActiveLights(const D3D9StateBlock& state) {
  ActiveLights active;
  const D3DLIGHT9* points[MaxGlLights] = {};
  for (const auto& [index, slot] : state.Lights) {
    // Both counts share one limit, so enabled lights met after MaxGlLights are dropped whatever
    // their type; this also keeps both arrays in bounds.
    if (!slot.Enabled || active.Directional + active.Point >= MaxGlLights) continue;
    if (slot.Light.Type == D3DLIGHT_DIRECTIONAL)
      active.Lights[active.Directional++] = &slot.Light;
    else
      points[active.Point++] = &slot.Light;
  }
  for (uint8_t i = 0; i < active.Point; ++i) active.Lights[active.Directional + i] = points[i];
  return active;
}

namespace {

// The vertex colour a material source names, if the vertex carries it;
// otherwise the material, as Direct3D falls back.
ColourSource ResolveSource(DWORD materialSource, bool colourVertex, DWORD fvf) {
  if (!colourVertex) return ColourSource::Material;
  if (materialSource == D3DMCS_COLOR1 && (fvf & D3DFVF_DIFFUSE)) return ColourSource::VertexDiffuse;
  if (materialSource == D3DMCS_COLOR2 && (fvf & D3DFVF_SPECULAR)) return ColourSource::VertexSpecular;
  return ColourSource::Material;
}

uint8_t Byte(DWORD value) { return static_cast<uint8_t>(value); }

void KeyVertexFormat(ProgramKey& key, const D3D9StateBlock& state) {
  const DWORD fvf = state.FVF;
  // The low word of the state is the set index; the high word is the generation mode, read in
  // KeyTexCoords.
  const DWORD texCoordSet = state.StageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  key.PreTransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  key.HasNormal = (fvf & D3DFVF_NORMAL) != 0;
  key.HasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  key.HasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
  key.HasPointSize = (fvf & D3DFVF_PSIZE) != 0;
  // Sets are numbered from 0, so a format with one set has set 0 (0 < 1) but not set 1.
  key.HasTexCoord = texCoordSet < ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
}

void KeyLighting(ProgramKey& key, const D3D9StateBlock& state, const ActiveLights& lights) {
  const auto& rs = state.RenderStates;
  // Pre-transformed vertices bypass lighting. Returning early leaves the light counts and colour
  // sources at zero, so changing lights while unlit does not make new keys.
  if (key.PreTransformed || !rs[D3DRS_LIGHTING]) return;
  const bool colourVertex = rs[D3DRS_COLORVERTEX] != FALSE;
  key.Lighting = 1;
  key.DirectionalLights = lights.Directional;
  key.PointLights = lights.Point;
  key.DiffuseSource = ResolveSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colourVertex, state.FVF);
  key.AmbientSource = ResolveSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colourVertex, state.FVF);
  key.EmissiveSource = ResolveSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colourVertex, state.FVF);
  key.NormalizeNormals = rs[D3DRS_NORMALIZENORMALS] != FALSE;
}

// Table fog wins over vertex fog, as on Direct3D; pre-transformed vertices
// get no vertex fog.
void KeyFog(ProgramKey& key, const D3D9StateBlock& state) {
  const auto& rs = state.RenderStates;
  if (key.PreTransformed || !rs[D3DRS_FOGENABLE]) return;
  if (rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
    key.FogMode = Byte(rs[D3DRS_FOGTABLEMODE]);
    key.FogPerPixel = 1;
  } else {
    key.FogMode = Byte(rs[D3DRS_FOGVERTEXMODE]);
    // Range fog is kept only with a real vertex fog mode; otherwise the flag would split keys
    // without changing the fog.
    key.RangeFog = key.FogMode != D3DFOG_NONE && rs[D3DRS_RANGEFOGENABLE] != FALSE;
  }
}

void KeyTexCoords(ProgramKey& key, const D3D9StateBlock& state) {
  if (key.PreTransformed) return;
  const auto& stage = state.StageStates[0];
  const DWORD generation = stage[D3DTSS_TEXCOORDINDEX] >> 16;
  // A mode beyond SphereMap leaves PassThrough in place. A state of 0x20000 gives 2,
  // CameraSpacePosition.
  if (generation <= static_cast<DWORD>(TexGen::SphereMap)) key.TexCoordGen = static_cast<TexGen>(generation);
  const DWORD flags = stage[D3DTSS_TEXTURETRANSFORMFLAGS];
  // The low byte is the count and the projected flag lies above it: 0x103 gives a count of 3 with
  // projection. Counts over 4 are clamped, the same limit ReadProgramList puts on stored keys.
  key.TextureTransformCount = Byte(flags & 0xFF) > 4 ? 4 : Byte(flags & 0xFF);
  key.TextureProjected = key.TextureTransformCount != 0 && (flags & D3DTTFF_PROJECTED) != 0;
  const bool needsNormal = key.TexCoordGen != TexGen::PassThrough && key.TexCoordGen != TexGen::CameraSpacePosition;
  key.LocalViewer = needsNormal && state.RenderStates[D3DRS_LOCALVIEWER] != FALSE;
  // Generated coordinates can need unit normals even with lighting off, so this may set the flag
  // KeyLighting left at zero; it never clears it.
  if (needsNormal && state.RenderStates[D3DRS_NORMALIZENORMALS]) key.NormalizeNormals = 1;
}

// Outside the picture a border of less than full alpha shows through.
bool SampledTextureIsOpaque(const D3D9StateBlock& state, bool texelsOpaque) {
  const auto& sampler = state.SamplerStates[0];
  const bool border = sampler[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER || sampler[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER;
  // The border colour is ARGB with alpha in the top byte, so 0x80FFFFFF makes the sampled texture
  // count as not opaque.
  if (border && (sampler[D3DSAMP_BORDERCOLOR] >> 24) != 0xFF) return false;
  return texelsOpaque;
}

bool DiffuseAlphaIsOne(const ProgramKey& key, const D3D9StateBlock& state) {
  // With lighting on, alpha comes from the diffuse source. A vertex colour can differ per vertex,
  // so only the material can be judged here. Unlit, a missing vertex colour counts as white, and a
  // present one is taken as unknown.
  if (key.Lighting) return key.DiffuseSource == ColourSource::Material && state.Material.Diffuse.a >= 1.0f;
  return !key.HasDiffuse;
}

bool ArgAlphaIsOne(uint8_t arg, const ProgramKey& key, const D3D9StateBlock& state, bool textureOpaque) {
  // The complement of an alpha of 1 is 0.
  if (arg & D3DTA_COMPLEMENT) return false;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    // Stage 0 has no stage before it, so CURRENT means the diffuse colour.
    case D3DTA_CURRENT: return DiffuseAlphaIsOne(key, state);
    case D3DTA_TEXTURE: return textureOpaque;
    case D3DTA_TFACTOR: return (state.RenderStates[D3DRS_TEXTUREFACTOR] >> 24) == 0xFF;
    default: return false;
  }
}

// Whether the alpha test lets an 8-bit alpha of 255 through.
bool PassesAtFullAlpha(DWORD func, DWORD reference) {
  constexpr DWORD Full = 0xFF;
  const DWORD ref = reference & 0xFF;
  switch (func) {
    case D3DCMP_LESS: return Full < ref;
    case D3DCMP_EQUAL: return Full == ref;
    case D3DCMP_LESSEQUAL: return Full <= ref;
    case D3DCMP_GREATER: return Full > ref;
    case D3DCMP_NOTEQUAL: return Full != ref;
    case D3DCMP_GREATEREQUAL:
    case D3DCMP_ALWAYS: return true;
    default: return false;
  }
}

// Copies the stage's operations and arguments, returning early so that the arguments of a disabled
// operation stay zero and do not split the cache.
void KeyStage(ProgramKey& key, const D3D9StateBlock& state) {
  const auto& stage = state.StageStates[0];
  key.ColourOp = Byte(stage[D3DTSS_COLOROP]);
  if (key.ColourOp == D3DTOP_DISABLE) {
    key.AlphaOp = D3DTOP_DISABLE;  // a disabled colour stage disables its alpha too
    return;
  }
  key.ColourArg1 = Byte(stage[D3DTSS_COLORARG1]);
  key.ColourArg2 = Byte(stage[D3DTSS_COLORARG2]);
  key.AlphaOp = Byte(stage[D3DTSS_ALPHAOP]);
  if (key.AlphaOp == D3DTOP_DISABLE) return;
  key.AlphaArg1 = Byte(stage[D3DTSS_ALPHAARG1]);
  key.AlphaArg2 = Byte(stage[D3DTSS_ALPHAARG2]);
}

}  // namespace

bool SourceAlphaIsOne(const ProgramKey& key, const D3D9StateBlock& state, bool texelsOpaque) {
  // A pixel shader computes its own alpha, which the state cannot tell.
  if (key.PixelShaderId) return false;
  // With the alpha operation disabled, the diffuse alpha passes through unchanged.
  if (key.AlphaOp == D3DTOP_DISABLE) return DiffuseAlphaIsOne(key, state);
  const bool textureOpaque = SampledTextureIsOpaque(state, texelsOpaque);
  const bool one1 = ArgAlphaIsOne(key.AlphaArg1, key, state, textureOpaque);
  const bool one2 = ArgAlphaIsOne(key.AlphaArg2, key, state, textureOpaque);
  // A select needs just its own argument to be 1, and a product needs both. Other operations
  // answer false, which is the cautious result: the alpha test or blending then stays on.
  switch (key.AlphaOp) {
    case D3DTOP_SELECTARG1: return one1;
    case D3DTOP_SELECTARG2: return one2;
    case D3DTOP_MODULATE: return one1 && one2;
    default: return false;
  }
}

ProgramKey MakeProgramKey(const D3D9StateBlock& state, const ActiveLights& lights, D3DPRIMITIVETYPE primitive,
                          uint32_t pixelShaderId, bool texelsOpaque) {
  const auto& rs = state.RenderStates;
  ProgramKey key;
  // Must come first: the lighting, fog, coordinate and point steps test PreTransformed.
  KeyVertexFormat(key, state);
  KeyLighting(key, state, lights);
  KeyFog(key, state);
  KeyTexCoords(key, state);
  key.PixelShaderId = pixelShaderId;
  if (!pixelShaderId) {
    KeyStage(key, state);
    // Flat interpolation is a qualifier on both sides, and a pixel shader's
    // inputs are declared smooth by its prelude.
    key.FlatShade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  }
  key.AlphaFunc = Byte(rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : DWORD{D3DCMP_ALWAYS});
  // Needs the lighting and stage fields filled in above. For example, GREATEREQUAL with reference
  // 8 on an opaque texture selected for alpha becomes ALWAYS, so the draw shares the key of one
  // without the test. The reference itself is not in the key.
  if (key.AlphaFunc != D3DCMP_ALWAYS && PassesAtFullAlpha(key.AlphaFunc, rs[D3DRS_ALPHAREF]) &&
      SourceAlphaIsOne(key, state, texelsOpaque))
    key.AlphaFunc = D3DCMP_ALWAYS;
  key.Points = primitive == D3DPT_POINTLIST;
  if (key.Points) {
    key.PointSprite = rs[D3DRS_POINTSPRITEENABLE] != FALSE;
    key.PointScale = !key.PreTransformed && rs[D3DRS_POINTSCALEENABLE] != FALSE;
  }
  return key;
}
