// recording_direct3d.cpp: the recording adapter: modes, capabilities and
// formats from the process-wide settings, devices checked the way Direct3D
// checks them.
#include "recording_direct3d.h"

#include <algorithm>

#include "d3d9_formats.h"
#include "d3d9_state.h"

namespace {

struct ModeRow {
  UINT Width, Height, RefreshRate;
};

// DefaultRecordingAdapterSettings gives each row the format D3DFMT_X8R8G8B8 and keeps this order,
// which is also the order EnumAdapterModes numbers the modes in.
constexpr ModeRow TypicalModes[] = {
    {640, 480, 60},  {640, 480, 75},   {640, 480, 85},  {800, 600, 60},    {800, 600, 75},
    {800, 600, 85},  {1024, 768, 60},  {1024, 768, 75}, {1280, 1024, 60},
};

// What our GL 3.3 backend really does: programmable vertex and pixel stages
// (so fixed-function lighting runs "in hardware"), eight lights of every
// kind, texture-coordinate generation, every comparison, 64-pixel points.
D3DCAPS9 HonestCaps() {
  // Starts from all zeros, so any capability not set below reads as absent.
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  constexpr DWORD allComparisons = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                                   D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                                   D3DPCMPCAPS_ALWAYS;
  caps.ZCmpCaps = allComparisons;
  caps.AlphaCmpCaps = allComparisons;
  caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_TEXGEN |
                              D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_MATERIALSOURCE7;
  caps.MaxActiveLights = 8;
  caps.MaxTextureWidth = 4096;
  caps.MaxTextureHeight = 4096;
  caps.MaxPointSize = DeviceMaxPointSize;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxStreams = 1;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  return caps;
}

bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// A refresh rate of 0 accepts any rate: with the default modes, 1024x768 at 0 matches, while
// 1024x768 at 85 does not. The format is not compared here; CheckPresentParameters tests it
// separately.
bool IsDisplayMode(const D3DPRESENT_PARAMETERS& params) {
  const auto& modes = RecordingAdapter().Modes;
  return std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& mode) {
    return mode.Width == params.BackBufferWidth && mode.Height == params.BackBufferHeight &&
           (params.FullScreen_RefreshRateInHz == 0 || mode.RefreshRate == params.FullScreen_RefreshRateInHz);
  });
}

// The order matters at the end: Trip counts an armed failure down, so it is asked only once
// everything else has passed. After FailNext(1), a call with bad parameters fails on its own
// account and the next good call takes the planned failure.
HRESULT CheckDeviceParameters(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags,
                              const D3DPRESENT_PARAMETERS& params) {
  // Other behaviour flags are masked out. With neither bit set this is 0 and with both it is their
  // sum, so the comparisons below reject both cases.
  const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
  if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // Exactly one way of processing vertices, as Direct3D insists.
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
    return D3DERR_INVALIDCALL;
  const HRESULT result = CheckPresentParameters(params);
  if (FAILED(result)) return result;
  if (RecordingAdapter().DeviceCreation.Trip()) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

}  // namespace

RecordingAdapterSettings DefaultRecordingAdapterSettings() {
  RecordingAdapterSettings settings;
  for (const ModeRow& row : TypicalModes)
    settings.Modes.push_back({row.Width, row.Height, row.RefreshRate, D3DFMT_X8R8G8B8});
  // Its format is also what ResolvePresentParameters gives a windowed back buffer that asks for
  // D3DFMT_UNKNOWN.
  settings.DesktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
  settings.BackBufferFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
  settings.DepthFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
  settings.Caps = HonestCaps();
  settings.WindowWidth = 800;
  settings.WindowHeight = 600;
  return settings;
}

// Built on the first call and shared from then on. Callers get a reference, so a change made by a
// test is seen by the next check or enumeration.
RecordingAdapterSettings& RecordingAdapter() {
  static RecordingAdapterSettings settings = DefaultRecordingAdapterSettings();
  return settings;
}

// Assigns into the same object, so references to the settings stay valid. It also empties
// DeviceCreations and disarms the DeviceCreation failure switch.
void ResetRecordingAdapter() { RecordingAdapter() = DefaultRecordingAdapterSettings(); }

// Works on parameters as the caller passed them, before ResolvePresentParameters has run. A
// windowed size is therefore not checked and may be 0, while a full-screen size must match a
// listed mode exactly.
HRESULT CheckPresentParameters(const D3DPRESENT_PARAMETERS& params) {
  const RecordingAdapterSettings& settings = RecordingAdapter();
  if (params.EnableAutoDepthStencil && !Contains(settings.DepthFormats, params.AutoDepthStencilFormat))
    return D3DERR_NOTAVAILABLE;
  if (params.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  if (!params.Windowed && (!IsDisplayMode(params) || !Contains(settings.BackBufferFormats, params.BackBufferFormat)))
    return D3DERR_NOTAVAILABLE;
  // D3DFMT_UNKNOWN is let through for windowed devices because ResolvePresentParameters replaces
  // it later. Full screen has no such exception.
  if (params.Windowed && params.BackBufferFormat != D3DFMT_UNKNOWN &&
      !Contains(settings.BackBufferFormats, params.BackBufferFormat))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Writes into the caller's structure. Full-screen sizes and formats are left alone, since
// CheckPresentParameters accepts only explicit ones from the lists.
void ResolvePresentParameters(D3DPRESENT_PARAMETERS& params) {
  const RecordingAdapterSettings& settings = RecordingAdapter();
  if (params.Windowed) {
    // Width and height are filled in independently: with the default settings, 640x0 becomes
    // 640x600.
    if (params.BackBufferWidth == 0) params.BackBufferWidth = settings.WindowWidth;
    if (params.BackBufferHeight == 0) params.BackBufferHeight = settings.WindowHeight;
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = settings.DesktopMode.Format;
  }
  if (params.BackBufferCount == 0) params.BackBufferCount = 1;
}

UINT RecordingDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (adapter != D3DADAPTER_DEFAULT) return 0;
  const auto& modes = RecordingAdapter().Modes;
  // With the default settings this gives 9 for D3DFMT_X8R8G8B8 and 0 for every other format, as
  // all modes share that one format.
  return static_cast<UINT>(
      std::count_if(modes.begin(), modes.end(), [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; }));
}

// `mode` counts only the modes of the requested format, from 0 to GetAdapterModeCount - 1. With
// the default settings, mode 3 of D3DFMT_X8R8G8B8 is 800x600 at 60 Hz. An index past the end runs
// out of the loop and fails, leaving the output untouched.
HRESULT RecordingDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
  if (adapter != D3DADAPTER_DEFAULT || !displayMode) return D3DERR_INVALIDCALL;
  UINT index = 0;
  for (const D3DDISPLAYMODE& candidate : RecordingAdapter().Modes) {
    if (candidate.Format != format) continue;
    // Only modes of the right format get here, so skipped ones do not use up an index.
    if (index++ == mode) {
      *displayMode = candidate;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT RecordingDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
  if (adapter != D3DADAPTER_DEFAULT || !displayMode) return D3DERR_INVALIDCALL;
  *displayMode = RecordingAdapter().DesktopMode;
  return D3D_OK;
}

HRESULT RecordingDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != D3DADAPTER_DEFAULT || !caps) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps = RecordingAdapter().Caps;
  return D3D_OK;
}

// The adapter format is ignored. The depth bit is tested first, so a usage with both bits set is
// judged as a depth buffer.
HRESULT RecordingDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  bool supported = false;
  // Depth formats are offered for plain surfaces only, not for textures. Render targets need
  // four-byte texels, and anything else needs just a format whose texel size is known.
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    supported = resourceType == D3DRTYPE_SURFACE && Contains(RecordingAdapter().DepthFormats, checkFormat);
  else if (usage & D3DUSAGE_RENDERTARGET)
    supported = TexelBytes(checkFormat) == 4;
  else
    supported = TexelBytes(checkFormat) != 0;
  return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviorFlags,
                                         D3DPRESENT_PARAMETERS* params, std::shared_ptr<IDirect3DDevice9>& device) {
  // Cleared before any check, so the caller holds null after every failure.
  device.reset();
  RecordingAdapterSettings& settings = RecordingAdapter();
  // With no parameters there is nothing to copy, so this attempt does not appear in
  // DeviceCreations.
  if (!params) return D3DERR_INVALIDCALL;
  // Copied now because ResolvePresentParameters overwrites the caller's structure: the record
  // keeps a width of 0 where the caller then reads 800.
  const D3DPRESENT_PARAMETERS asPassed = *params;
  const HRESULT result = CheckDeviceParameters(adapter, type, behaviorFlags, *params);
  if (SUCCEEDED(result)) {
    ResolvePresentParameters(*params);
    device = std::make_shared<RecordingDevice>(settings.Caps, *params);
  }
  // Refused attempts are recorded as well, with the result the caller gets.
  settings.DeviceCreations.push_back({behaviorFlags, asPassed, result});
  return result;
}

// Goes through the ordinary CreateDevice, so it adds an entry to DeviceCreations and can use up an
// armed creation failure. The format stays D3DFMT_UNKNOWN and becomes the desktop's; a width or
// height of 0 becomes the window's.
std::shared_ptr<IDirect3DDevice9> CreateUnloggedRecordingDevice(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  std::shared_ptr<IDirect3DDevice9> created;
  RecordingDirect3D9 d3d;
  if (FAILED(d3d.CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                              created)))
    return nullptr;
  // The static cast holds because RecordingDirect3D9::CreateDevice makes no other device type.
  std::static_pointer_cast<RecordingDevice>(created)->SetLogging(false);
  return created;
}
