// d3d9_caps.cpp: the one capabilities record, filled from a backend's limits.
#include "d3d9_caps.h"

#include "d3d9_state.h"

D3DCAPS9 DeviceCaps(const DeviceLimits& limits) {
  constexpr DWORD AllComparisons = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                                   D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                                   D3DPCMPCAPS_ALWAYS;
  // Value-initialising the record first leaves every field not assigned below at zero, so a
  // capability nobody lists here is reported as absent.
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.ZCmpCaps = AllComparisons;
  caps.AlphaCmpCaps = AllComparisons;
  caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_TEXGEN |
                              D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_MATERIALSOURCE7;
  caps.MaxActiveLights = limits.MaxActiveLights;
  // Width and height share one limit because the backend gives a single largest side.
  caps.MaxTextureWidth = caps.MaxTextureHeight = limits.MaxTextureSize;
  caps.MaxPointSize = DeviceMaxPointSize;
  // What Direct3D 9 parts of the time allowed in one draw.
  caps.MaxPrimitiveCount = 0x00FFFFFF;
  // SetStreamSource refuses every stream but 0, so this count and that check must change together.
  caps.MaxStreams = 1;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  // The 32 constant registers kept by D3D9StateBlock match this shader version.
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  return caps;
}
