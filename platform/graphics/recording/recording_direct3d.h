// recording_direct3d.h: the recording backend's adapter. What it offers
// (display modes, depth formats, capabilities) is one process-wide settings
// record, so a test can shape the adapter before the code under test calls
// Direct3DCreate9, and can look at every CreateDevice attempt afterwards.
#pragma once

#include <memory>
#include <vector>

#include "recording_device.h"

struct RecordedDeviceCreation {
  DWORD BehaviorFlags;
  D3DPRESENT_PARAMETERS Params;  // as the caller passed them
  HRESULT Result;
};

struct RecordingAdapterSettings {
  std::vector<D3DDISPLAYMODE> Modes;
  D3DDISPLAYMODE DesktopMode;
  // Formats a full-screen back buffer may have; windowed devices take the desktop's.
  std::vector<D3DFORMAT> BackBufferFormats;
  std::vector<D3DFORMAT> DepthFormats;
  D3DCAPS9 Caps;
  // Client area a windowed device with a back buffer size of 0 gets.
  UINT WindowWidth, WindowHeight;
  FailureSwitch DeviceCreation;
  std::vector<RecordedDeviceCreation> DeviceCreations;
};

// What a Direct3D 9 adapter driven by our GL backend offers, honestly.
RecordingAdapterSettings DefaultRecordingAdapterSettings();

// The settings every recording adapter reads; tests change them and put the
// defaults back with ResetRecordingAdapter.
RecordingAdapterSettings& RecordingAdapter();
void ResetRecordingAdapter();

// Whether the adapter can present with these parameters (mode, formats,
// depth buffer); CreateDevice and Reset both ask.
HRESULT CheckPresentParameters(const D3DPRESENT_PARAMETERS& params);

// Fills in what Direct3D derives: the window's size for a windowed size of 0,
// the desktop format for D3DFMT_UNKNOWN, at least one back buffer.
void ResolvePresentParameters(D3DPRESENT_PARAMETERS& params);

// A windowed device of this back-buffer size with its call log off, for
// code that only makes resources and reads nobody's log (the archive check,
// the fuzzers); null if the adapter refuses it.
std::shared_ptr<IDirect3DDevice9> CreateUnloggedRecordingDevice(UINT width, UINT height);

class RecordingDirect3D9 : public IDirect3D9 {
 public:
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, std::shared_ptr<IDirect3DDevice9>& device) override;
};
