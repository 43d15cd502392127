// qorObjectRender.cpp: the two ways a TzepObject is drawn. Render sets the
// basic states and draws; RenderWithStates sets what the object's flags ask
// for (translucency from the material alpha, alpha blending and testing,
// the glow, wireframe), draws with an optional environment pass, and puts
// back every state it remembered.
#include "qorD3D.h"
#include "qorShapes.h"

void TzepObject::DrawEnvironmentOverlay(bool keepSourceBlend) {
  IDirect3DDevice9* device = Device();
  if (!keepSourceBlend) device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  RenderEnvMapped(true, false);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Three cases: without EnvMapped there is one plain pass, with EnvMapped and a texture the
// reflection goes over the textured pass, and with EnvMapped alone the reflection is the only
// pass. The shade, fill and cull modes stay set on the device afterwards.
void TzepObject::Render() {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  device->SetRenderState(D3DRS_SHADEMODE, ShadeMode);
  device->SetRenderState(D3DRS_FILLMODE, FillMode);
  device->SetRenderState(D3DRS_CULLMODE, CullMode);
  device->SetMaterial(&Material);
  if (!EnvMapped) {
    device->SetTexture(0, Textured ? Texture : nullptr);
    DrawPrimitives();
  } else if (Textured) {
    device->SetTexture(0, Texture);
    DrawPrimitives();
    DrawEnvironmentOverlay(false);
  } else {
    RenderEnvMapped(true, false);
  }
}

// Works in three steps: remember and set states, draw, restore. The same conditions guard the
// saving and the restoring, so a change to one must be made to the other. With skipStates the
// first and last steps drop out, and the draw uses the blend, fill and cull states the caller
// left.
void TzepObject::RenderWithStates(bool wireframe, bool skipStates) {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  auto renderState = [device](D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
  };
  auto stageState = [device](D3DTEXTURESTAGESTATETYPE type) {
    DWORD value = 0;
    device->GetTextureStageState(0, type, &value);
    return value;
  };
  const bool translucent = Material.Diffuse.a != 1.0f;
  const bool blends = translucent || AlphaBlend || ColorBlend;
  const bool alphaTested = AlphaBlend || AlphaTest != 0;
  // A wireframe draw gets no glow, though ColorBlend still saves and restores its states.
  const bool glow = ColorBlend && !wireframe;

  DWORD savedAlphaBlendEnable = 0, savedColorOp = 0, savedSrcBlend = 0, savedDestBlend = 0, savedAlphaTest = 0;
  if (!skipStates) {
    if (blends) savedAlphaBlendEnable = renderState(D3DRS_ALPHABLENDENABLE);
    if (translucent) {
      // The flag carries the decision to the alpha setup, the overlay and the restore below. Under
      // skipStates it is not set here, so those steps follow whatever value it already had.
      Transparent = true;
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    if (ColorBlend) savedColorOp = stageState(D3DTSS_COLOROP);
    if (AlphaBlend) {
      savedSrcBlend = renderState(D3DRS_SRCBLEND);
      savedDestBlend = renderState(D3DRS_DESTBLEND);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (alphaTested) {
      savedAlphaTest = renderState(D3DRS_ALPHATESTENABLE);
      // Cut-out edges only where the device can compare; blending alone
      // still softens them elsewhere.
      if (D3D->Caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // With a reference of 1 and GREATEREQUAL only pixels of alpha 0 are dropped; an alpha of 1
        // out of 255 still passes.
        device->SetRenderState(D3DRS_ALPHAREF, 1);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
      }
    }
    device->SetRenderState(D3DRS_SHADEMODE, ShadeMode);
    device->SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_WIREFRAME : FillMode);
    device->SetRenderState(D3DRS_CULLMODE, CullMode);
  }

  // Translucency takes its alpha from the material: the vertex colour and
  // the texture's alpha play no part.
  DWORD savedMaterialSource = 0, savedAlphaArg1 = 0, savedAlphaOp = 0;
  if (Transparent) {
    savedMaterialSource = renderState(D3DRS_DIFFUSEMATERIALSOURCE);
    savedAlphaArg1 = stageState(D3DTSS_ALPHAARG1);
    savedAlphaOp = stageState(D3DTSS_ALPHAOP);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    // With AlphaBlend the stage multiplies its two alpha arguments, so cut-outs survive the fade;
    // otherwise the material's diffuse alpha is selected alone.
    if (AlphaBlend) {
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
      device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }

  device->SetMaterial(&Material);
  if (!EnvMapped || Textured) {
    device->SetTexture(0, Textured && !wireframe ? Texture : nullptr);
    if (glow) ApplyColorBlendStates();
    DrawPrimitives();
    // Passing Transparent keeps the SRCALPHA factor set above for the overlay.
    if (EnvMapped && !wireframe) DrawEnvironmentOverlay(Transparent);
  } else {
    if (glow) ApplyColorBlendStates();
    RenderEnvMapped(true, wireframe);
  }

  if (skipStates) return;
  if (Transparent) {
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, savedMaterialSource);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, savedAlphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, savedAlphaOp);
    // Cleared so that the next draw decides afresh from the material alpha.
    Transparent = false;
  }
  if (ColorBlend) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, savedColorOp);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  }
  if (AlphaBlend) {
    device->SetRenderState(D3DRS_SRCBLEND, savedSrcBlend);
    device->SetRenderState(D3DRS_DESTBLEND, savedDestBlend);
  }
  if (alphaTested) device->SetRenderState(D3DRS_ALPHATESTENABLE, savedAlphaTest);
  // Also needed after an environment overlay, which has turned blending off by now.
  if (blends) device->SetRenderState(D3DRS_ALPHABLENDENABLE, savedAlphaBlendEnable);
}
