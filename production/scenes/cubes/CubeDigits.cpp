// CubeDigits.cpp: the cloud of digits on the backdrop. A "0" or a "1"
// appears at most once per frame anywhere in x -5..5, y -3..3, grows from a
// point to a 2 x 2 square while it fades out over 3 s, and frees its slot.
// Each is its own small textured quad drawn from memory.
#include "CubeScene.h"
#include "qorEngine.h"
#include "qorGlobals.h"

std::array<TDigitSlot, DigitSlots> Digits;
uint32_t DigitSpawnTime = 0;

namespace {

constexpr uint32_t DigitLife = 3000;   // ms from a point to a 2 x 2 square, faded out
constexpr uint32_t DigitSpawnGap = 10;  // ms that must pass (strictly) between spawns
constexpr float DigitPlaneZ = 1.0f;  // the backdrop's plane
// Cut away the fully faded texels; blending does the rest.
constexpr DWORD DigitAlphaRef = 2;

TDigitSlot* FindFreeDigit() {
  for (TDigitSlot& digit : Digits)
    if (!digit.Active) return &digit;
  return nullptr;
}

void SpawnDigit(uint32_t now) {
  TDigitSlot* digit = FindFreeDigit();
  if (!digit) return;
  digit->Active = true;
  digit->StartTime = now;
  // Draw order matters for the shared generator: which digit, x, then y.
  digit->Digit = RandomInt(2);
  digit->X = static_cast<float>(RandomInt(1000)) / 100.0f - 5.0f;
  digit->Y = static_cast<float>(RandomInt(600)) / 100.0f - 3.0f;
  digit->Alpha = 1;
  DigitSpawnTime = now;
}

DWORD RenderState(IDirect3DDevice9& device, D3DRENDERSTATETYPE state) {
  DWORD value = 0;
  device.GetRenderState(state, &value);
  return value;
}

DWORD StageState(IDirect3DDevice9& device, D3DTEXTURESTAGESTATETYPE type) {
  DWORD value = 0;
  device.GetTextureStageState(0, type, &value);
  return value;
}

void DrawDigitQuad(IDirect3DDevice9& device, const TDigitSlot& digit, const TTextureSlot& texture) {
  const float s = digit.HalfSize;
  const float corners[4][2] = {
      {digit.X - s, digit.Y - s}, {digit.X + s, digit.Y - s}, {digit.X - s, digit.Y + s}, {digit.X + s, digit.Y + s}};
  for (size_t i = 0; i < DigitQuad.size(); ++i) {
    DigitQuad[i].X = corners[i][0];
    DigitQuad[i].Y = corners[i][1];
    DigitQuad[i].Z = DigitPlaneZ;
  }
  DigitMaterial.Diffuse.a = digit.Alpha;
  device.SetMaterial(&DigitMaterial);
  device.SetTexture(0, texture);
  device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, DigitQuad.data(), sizeof(TDigitVertex));
}

}  // namespace

void UpdateDigits() {
  const uint32_t now = Engine->Time;
  if (now - DigitSpawnTime > DigitSpawnGap) SpawnDigit(now);
  for (TDigitSlot& digit : Digits) {
    if (!digit.Active) continue;
    const float a = 1.0f - static_cast<float>(now - digit.StartTime) / static_cast<float>(DigitLife);
    digit.Alpha = a;
    if (a > 0)
      digit.HalfSize = 1.0f - a;
    else
      digit.Active = false;
  }
}

void DrawDigits() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  device.SetTransform(D3DTS_WORLD, &IdentityMatrix);

  const DWORD savedAlphaBlend = RenderState(device, D3DRS_ALPHABLENDENABLE);
  const DWORD savedSrcBlend = RenderState(device, D3DRS_SRCBLEND);
  const DWORD savedDestBlend = RenderState(device, D3DRS_DESTBLEND);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  const DWORD savedAlphaTest = RenderState(device, D3DRS_ALPHATESTENABLE);
  if (Engine->D3D->Caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) {
    device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device.SetRenderState(D3DRS_ALPHAREF, DigitAlphaRef);
    device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  }
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device.SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  device.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);

  // The fade comes from the material's alpha times the texture's.
  const DWORD savedAlphaArg1 = StageState(device, D3DTSS_ALPHAARG1);
  const DWORD savedAlphaOp = StageState(device, D3DTSS_ALPHAOP);
  const DWORD savedMaterialSource = RenderState(device, D3DRS_DIFFUSEMATERIALSOURCE);
  device.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device.SetFVF(DigitFVF);

  for (const TDigitSlot& digit : Digits)
    if (digit.Active) DrawDigitQuad(device, digit, digit.Digit == 0 ? *ZeroTexture : *OneTexture);

  device.SetTextureStageState(0, D3DTSS_ALPHAARG1, savedAlphaArg1);
  device.SetTextureStageState(0, D3DTSS_ALPHAOP, savedAlphaOp);
  device.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, savedMaterialSource);
  device.SetRenderState(D3DRS_SRCBLEND, savedSrcBlend);
  device.SetRenderState(D3DRS_DESTBLEND, savedDestBlend);
  device.SetRenderState(D3DRS_ALPHATESTENABLE, savedAlphaTest);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, savedAlphaBlend);
}
