/*
 * Holds the Direct3D 9 state of a device and answers the calls that set or read it back.
 * SetDefaults puts the whole block into its starting condition, and the device's Set and Get calls
 * then write and read that one block, State_. Arguments are checked before anything is stored, so
 * a refused Set changes nothing. What is checked is mostly indices and pointers; whether the
 * stored values make sense together is left to the draw and clear checks.
 */
#include "d3d9_state.h"

#include <cstring>

namespace {

constexpr D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The light a LightEnable on a never-set index creates: white, from behind
// the viewer, as Direct3D does.
constexpr D3DLIGHT9 DefaultLight() {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Direction = {0, 0, 1};
  return light;
}

// Sets the length of the constant array in SetDefaults; SetPixelShaderConstantF takes its bound
// from that array, so this is the only place to change the number.
constexpr UINT MaxPixelShaderConstants = 32;

}  // namespace

// Render states are DWORDs, so float states such as fog distances travel as their bit pattern:
// 1.0f is stored as 0x3F800000, not as 1. Copying the bytes avoids the undefined behaviour of
// reading a float through a DWORD pointer.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Overwrites all state, not only what differs, and drops the bound resources. StartFresh runs it,
// so whatever a caller had set before must be set again afterwards. The depth test starts on only
// when the device has an automatic depth buffer.
void D3D9StateBlock::SetDefaults(bool autoDepthStencil) {
  // States missing from the table below start at 0, which for switches such as alpha blending
  // means off.
  RenderStates.fill(0);
  struct Default {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  const Default defaults[] = {
      {D3DRS_ZENABLE, autoDepthStencil ? DWORD{D3DZB_TRUE} : DWORD{D3DZB_FALSE}},
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_LASTPIXEL, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_FOGSTART, FloatBits(0.0f)},
      {D3DRS_FOGEND, FloatBits(1.0f)},
      {D3DRS_FOGDENSITY, FloatBits(1.0f)},
      {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
      {D3DRS_CLIPPING, TRUE},
      {D3DRS_LIGHTING, TRUE},
      {D3DRS_COLORVERTEX, TRUE},
      {D3DRS_LOCALVIEWER, TRUE},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
      {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_POINTSIZE, FloatBits(1.0f)},
      {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
      {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
      {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
      {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
      {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
      {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
      {D3DRS_POINTSIZE_MAX, FloatBits(DeviceMaxPointSize)},
      {D3DRS_COLORWRITEENABLE, 0x0000000F},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD},
  };
  for (const Default& d : defaults) RenderStates[d.state] = d.value;

  for (DWORD stage = 0; stage < D3D_MAX_TEXTURE_STAGES; ++stage) {
    auto& s = StageStates[stage];
    s.fill(0);
    // Stage 0 modulates texture by diffuse and takes the texture's alpha;
    // every later stage starts disabled.
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
    s[D3DTSS_TEXCOORDINDEX] = stage;
    s[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  for (auto& s : SamplerStates) {
    s.fill(0);
    s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
  }
  World = View = Projection = Identity();
  TextureTransforms.fill(Identity());
  // With the map empty, GetLight and GetLightEnable fail for every index until SetLight or
  // LightEnable creates it again.
  Lights.clear();
  Material = {};
  // Releases the block's references; a texture that nothing else holds is destroyed here.
  for (auto& texture : Textures) texture.reset();
  Stream = {};
  FVF = 0;
  PixelShader.reset();
  // Gives the array its size as well as its zeros, so constants can be set only after this has
  // run.
  PixelShaderConstants.assign(MaxPixelShaderConstants, {0, 0, 0, 0});
  ShownArea.reset();
}

// The state is not range-checked here: the caller must pass one below D3DRS_COUNT that holds a
// float's bits.
float D3D9StateBlock::RenderStateFloat(D3DRENDERSTATETYPE state) const { return BitsFloat(RenderStates[state]); }

// Maps a transform state to its matrix inside this block, or to null for a state that is not kept,
// which SetTransform and GetTransform turn into D3DERR_INVALIDCALL. Texture matrices are indexed
// by distance from the first, so D3DTS_TEXTURE2 gives element 2.
const D3DMATRIX* D3D9StateBlock::Transform(D3DTRANSFORMSTATETYPE state) const {
  switch (state) {
    case D3DTS_WORLD: return &World;
    case D3DTS_VIEW: return &View;
    case D3DTS_PROJECTION: return &Projection;
    default:
      if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) return &TextureTransforms[state - D3DTS_TEXTURE0];
      return nullptr;
  }
}

D3DMATRIX* D3D9StateBlock::Transform(D3DTRANSFORMSTATETYPE state) {
  // Reuses the const lookup so the mapping exists once. Casting const away is valid because this
  // object is itself not const.
  return const_cast<D3DMATRIX*>(static_cast<const D3D9StateBlock*>(this)->Transform(state));
}

HRESULT D3D9DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  D3DMATRIX* slot = State_.Transform(state);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  *slot = *matrix;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  const D3DMATRIX* slot = State_.Transform(state);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  *matrix = *slot;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (!light) return D3DERR_INVALIDCALL;
  // Creates the entry if the index is new. Only the light's description is replaced, so a light
  // that was enabled stays enabled.
  State_.Lights[index].Light = *light;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetLight(DWORD index, D3DLIGHT9* light) {
  // Looks the index up with find, since the map's operator[] would create a light merely by asking
  // for it.
  const auto found = State_.Lights.find(index);
  if (found == State_.Lights.end() || !light) return D3DERR_INVALIDCALL;
  *light = found->second.Light;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::LightEnable(DWORD index, BOOL enable) {
  // try_emplace leaves an existing entry alone and reports whether it made a new one, so the
  // default light never overwrites one set by SetLight. Disabling an unknown index creates it too:
  // after LightEnable(3, FALSE), GetLight(3) succeeds and returns the default light.
  auto [slot, created] = State_.Lights.try_emplace(index);
  if (created) slot->second.Light = DefaultLight();
  // Any non-zero BOOL counts as on, so enabling with 5 reads back as TRUE.
  slot->second.Enabled = enable != FALSE;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetLightEnable(DWORD index, BOOL* enable) {
  const auto found = State_.Lights.find(index);
  if (found == State_.Lights.end() || !enable) return D3DERR_INVALIDCALL;
  *enable = found->second.Enabled ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetMaterial(const D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  State_.Material = *material;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetMaterial(D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = State_.Material;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // Only the index is checked, as it addresses the array directly; the value is stored as given,
  // and GetRenderState returns it unchanged.
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  State_.RenderStates[state] = value;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = State_.RenderStates[state];
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // Both indices need their own check, because the stage selects a row and the type a column
  // within it.
  if (stage >= D3D_MAX_TEXTURE_STAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  State_.StageStates[stage][type] = value;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= D3D_MAX_TEXTURE_STAGES || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = State_.StageStates[stage][type];
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler >= D3D_MAX_SAMPLERS || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  State_.SamplerStates[sampler][type] = value;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= D3D_MAX_SAMPLERS || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = State_.SamplerStates[sampler][type];
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetTexture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) {
  if (stage >= D3D_MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
  // The block shares ownership, so a bound texture outlives the caller's own reference. A null
  // pointer is accepted and empties the stage.
  State_.Textures[stage] = texture;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetTexture(DWORD stage, std::shared_ptr<IDirect3DTexture9>& texture) {
  if (stage >= D3D_MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
  texture = State_.Textures[stage];
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetStreamSource(UINT stream, const std::shared_ptr<IDirect3DVertexBuffer9>& buffer,
                                        UINT offsetInBytes, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  // Buffer, offset and stride are taken unchecked, null included. CheckDrawPrimitive tests them
  // when drawing, against the buffer's length and lock at that moment. A successful
  // DrawPrimitiveUP clears this binding, so it must be set again before the next DrawPrimitive.
  State_.Stream = {buffer, offsetInBytes, stride};
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetFVF(DWORD fvf) {
  State_.FVF = fvf;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetFVF(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = State_.FVF;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetPixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) {
  State_.PixelShader = shader;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::GetPixelShader(std::shared_ptr<IDirect3DPixelShader9>& shader) {
  // Null here means that the fixed-function stages are in use, and is still a success.
  shader = State_.PixelShader;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetShownArea(const std::optional<RECT>& area) {
  // Equal edges pass, so left 10 and right 10 is a valid empty area, while left 10 and right 9 is
  // refused. An absent area passes too and lifts the limit, as SetRenderTarget does whenever it
  // binds a target.
  if (area && (area->right < area->left || area->bottom < area->top)) return D3DERR_INVALIDCALL;
  State_.ShownArea = area;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  auto& constants = State_.PixelShaderConstants;
  // Comparing the count with the registers left, rather than adding it to the start, avoids a
  // wrap: 1 + 0xFFFFFFFF would be 0 in 32 bits and pass. The first comparison keeps the
  // subtraction from going below zero. With 32 registers, start 30 allows a count of 2 but not 3.
  if (!data || startRegister > constants.size() || vector4fCount > constants.size() - startRegister)
    return D3DERR_INVALIDCALL;
  // Each register takes four consecutive floats, so i = 1 reads data[4] to data[7]. Registers
  // outside the range keep their values.
  for (UINT i = 0; i < vector4fCount; ++i)
    for (int c = 0; c < 4; ++c) constants[startRegister + i][c] = data[i * 4 + c];
  return D3D_OK;
}

// Works only for devices built on D3D9DeviceBase; for another implementation the reference cast
// throws std::bad_cast. The result refers to the same object and must not outlive the device.
IDeviceTools& ToolsOf(IDirect3DDevice9& device) { return dynamic_cast<D3D9DeviceBase&>(device); }
