// Fixed-function state on the recording backend: Direct3D 9's defaults for
// the states the show relies on, Get after Set, and the refused indices.
#include <gtest/gtest.h>

#include "d3dx_math.h"
#include "recording_device_fixture.h"

namespace {

// Checks the state half of the recording device by calling its setters and getters and comparing
// results, with no drawing. Two tables hold expected defaults, and the first test walks them
// against devices on which nothing has been set. The later tests write values and read them back,
// then probe lights and indices past the end. Each test makes its own device, so no state carries
// over from one test to another.
struct RenderDefault {
  D3DRENDERSTATETYPE State;
  // Chosen at device creation and decisive for D3DRS_ZENABLE, which is why that state has two
  // rows: D3DZB_TRUE with auto depth, D3DZB_FALSE without.
  bool AutoDepth;
  DWORD Expected;
};

const RenderDefault RenderDefaults[] = {
    {D3DRS_CULLMODE, true, D3DCULL_CCW},       {D3DRS_LIGHTING, true, TRUE},
    {D3DRS_ZENABLE, true, D3DZB_TRUE},         {D3DRS_ZENABLE, false, D3DZB_FALSE},
    {D3DRS_ALPHABLENDENABLE, true, FALSE},     {D3DRS_SRCBLEND, true, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, true, D3DBLEND_ZERO},    {D3DRS_FOGENABLE, true, FALSE},
    {D3DRS_ALPHAFUNC, true, D3DCMP_ALWAYS},    {D3DRS_ZWRITEENABLE, true, TRUE},
    {D3DRS_POINTSIZE_MAX, true, FloatBits(DeviceMaxPointSize)},
};

struct StageDefault {
  DWORD Stage;
  D3DTEXTURESTAGESTATETYPE Type;
  DWORD Expected;
};

// Stage 0 starts out active while stage 1 is disabled, and the default TEXCOORDINDEX is the
// stage's own number, so stage 5 reads 5.
constexpr StageDefault StageDefaults[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {0, D3DTSS_TEXCOORDINDEX, 0},           {1, D3DTSS_TEXCOORDINDEX, 1},         {5, D3DTSS_TEXCOORDINDEX, 5},
};

// Fills row by row with consecutive numbers, so a transposed or shifted copy can't compare equal:
// with base 16, i = 6 puts 22 into m[1][2].
D3DXMATRIX Numbered(float base) {
  D3DXMATRIX m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = base + float(i);
  return m;
}

}  // namespace

TEST(RecordingState, DefaultsAfterCreation) {
  for (const RenderDefault& row : RenderDefaults) {
    const auto device = MakeRecordingDevice(640, 480, row.AutoDepth);
    ASSERT_TRUE(device);
    // A filler unlike the enum defaults; rows that expect 0 would otherwise pass even if the
    // getter wrote nothing.
    DWORD value = 0xDEAD;
    EXPECT_EQ(device->GetRenderState(row.State, &value), D3D_OK);
    EXPECT_EQ(value, row.Expected) << "render state " << row.State << " auto depth " << row.AutoDepth;
  }
  const auto device = MakeRecordingDevice();
  for (const StageDefault& row : StageDefaults) {
    DWORD value = 0xDEAD;
    EXPECT_EQ(device->GetTextureStageState(row.Stage, row.Type, &value), D3D_OK);
    EXPECT_EQ(value, row.Expected) << "stage " << row.Stage << " type " << row.Type;
  }
  for (D3DSAMPLERSTATETYPE type : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER}) {
    DWORD value = 0;
    device->GetSamplerState(0, type, &value);
    EXPECT_EQ(value, DWORD{D3DTEXF_POINT});
  }
  D3DMATRIX world{};
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._41, 0.0f);
}

TEST(RecordingState, GetReturnsWhatSetStored) {
  const auto device = MakeRecordingDevice();
  // Render states are DWORDs, so a float travels as its bit pattern: 9.5f is stored as 0x41180000,
  // not as 9.
  device->SetRenderState(D3DRS_FOGEND, FloatBits(9.5f));
  device->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_ADD);
  device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  DWORD value = 0;
  device->GetRenderState(D3DRS_FOGEND, &value);
  EXPECT_EQ(BitsFloat(value), 9.5f);
  device->GetTextureStageState(3, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, DWORD{D3DTOP_ADD});
  device->GetSamplerState(2, D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(value, DWORD{D3DTADDRESS_CLAMP});

  for (D3DTRANSFORMSTATETYPE type : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0}) {
    // The type's number is the base, so the four matrices differ and a transform kept in the wrong
    // slot shows up.
    const D3DXMATRIX set = Numbered(float(type));
    D3DXMATRIX got;
    EXPECT_EQ(device->SetTransform(type, &set), D3D_OK);
    EXPECT_EQ(device->GetTransform(type, &got), D3D_OK);
    EXPECT_EQ(got, set) << "transform " << type;
  }

  D3DMATERIAL9 material{};
  material.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
  material.Power = 8;
  device->SetMaterial(&material);
  D3DMATERIAL9 back{};
  device->GetMaterial(&back);
  EXPECT_EQ(back.Diffuse.g, 0.5f);
  EXPECT_EQ(back.Power, 8.0f);
}

TEST(RecordingState, LightsAreSparseAndEnablingAnUnsetIndexMakesTheDefaultLight) {
  const auto device = MakeRecordingDevice();
  D3DLIGHT9 point{};
  point.Type = D3DLIGHT_POINT;
  point.Range = 12;
  ASSERT_EQ(device->SetLight(1000, &point), D3D_OK);
  D3DLIGHT9 got{};
  ASSERT_EQ(device->GetLight(1000, &got), D3D_OK);
  EXPECT_EQ(got.Type, D3DLIGHT_POINT);
  EXPECT_EQ(got.Range, 12.0f);
  // Starts as TRUE so that the FALSE below must come from the call: SetLight stores a light
  // without switching it on.
  BOOL enabled = TRUE;
  EXPECT_EQ(device->GetLightEnable(1000, &enabled), D3D_OK);
  EXPECT_EQ(enabled, FALSE);

  // Has to come before LightEnable, which creates the light at index 3 and makes the same query
  // succeed.
  EXPECT_EQ(device->GetLight(3, &got), D3DERR_INVALIDCALL);
  ASSERT_EQ(device->LightEnable(3, TRUE), D3D_OK);
  ASSERT_EQ(device->GetLight(3, &got), D3D_OK);
  EXPECT_EQ(got.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(got.Diffuse.r, 1.0f);
  EXPECT_EQ(got.Direction.z, 1.0f);
  device->GetLightEnable(3, &enabled);
  EXPECT_EQ(enabled, TRUE);
}

TEST(RecordingState, OutOfRangeIndicesAreRefused) {
  const auto device = MakeRecordingDevice();
  DWORD value = 0;
  D3DMATRIX matrix{};
  EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(D3DRS_COUNT), 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetTextureStageState(D3D_MAX_TEXTURE_STAGES, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetSamplerState(D3D_MAX_SAMPLERS, D3DSAMP_MINFILTER, &value), D3DERR_INVALIDCALL);
  // 99 lies between the texture transforms (16 to 23) and the world matrices (from 256), so it
  // names no transform.
  EXPECT_EQ(device->SetTransform(D3DTRANSFORMSTATETYPE(99), &matrix), D3DERR_INVALIDCALL);
  // Null is a valid texture argument that unbinds the stage, so the refusal here is down to the
  // stage index.
  EXPECT_EQ(device->SetTexture(D3D_MAX_TEXTURE_STAGES, nullptr), D3DERR_INVALIDCALL);
  const float constant[4] = {1, 2, 3, 4};
  // One register starting at 32 is refused and one starting at 31 fits, which puts the last usable
  // register at 31.
  EXPECT_EQ(device->SetPixelShaderConstantF(32, constant, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetPixelShaderConstantF(31, constant, 1), D3D_OK);
}
