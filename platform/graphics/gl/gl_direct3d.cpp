// gl_direct3d.cpp: the adapter object of the GL backend: the platform's
// display modes, capabilities from a probe context, format checks and
// device creation.
#include "gl_direct3d.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "gl_context.h"
#include "gl_device.h"
#include "gl_formats.h"

namespace {

// Answers for a single adapter, D3DADAPTER_DEFAULT, and opens devices through the GL video it
// shares with their contexts. Mode queries accept only D3DFMT_X8R8G8B8 and build the sorted list
// afresh on each call, while capabilities come from a probe whose result is kept in limits_.
// Format checks consult the tables in gl_formats.cpp, and CreateDevice picks a window, makes a
// context on it and hands that to CreateGlDevice.
class GlDirect3D9 final : public IDirect3D9 {
 public:
  explicit GlDirect3D9(std::shared_ptr<GlVideo> video) : video_(std::move(video)) {}

  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    if (adapter != D3DADAPTER_DEFAULT || format != D3DFMT_X8R8G8B8) return 0;
    return static_cast<UINT>(TrueColourModes().size());
  }

  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override {
    if (adapter != D3DADAPTER_DEFAULT || format != D3DFMT_X8R8G8B8 || !displayMode) return D3DERR_INVALIDCALL;
    // The list is rebuilt here, so an index taken from an earlier GetAdapterModeCount is checked
    // against the modes as they are now.
    const std::vector<D3DDISPLAYMODE> modes = TrueColourModes();
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override {
    if (adapter != D3DADAPTER_DEFAULT || !displayMode || !DesktopDisplayMode(*displayMode)) return D3DERR_INVALIDCALL;
    return D3D_OK;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    // A successful probe is kept for the adapter's lifetime; a failed one leaves limits_ null, so
    // the next call probes again.
    if (!limits_) limits_ = ProbeGlLimits(video_);
    if (!limits_) return D3DERR_NOTAVAILABLE;
    *caps = BackendCaps(*limits_);
    return D3D_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8)
      return D3DERR_NOTAVAILABLE;
    // Depth usage is settled before the resource type is looked at: D24S8 passes and A8R8G8B8
    // fails, whatever the resource type.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return FindDepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    const GlTextureFormat* format = FindTextureFormat(checkFormat);
    // R5G6B5 is accepted as a plain texture but refused with D3DUSAGE_RENDERTARGET, because its
    // row is not Renderable.
    if (!format || ((usage & D3DUSAGE_RENDERTARGET) && !format->Renderable)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                       std::shared_ptr<IDirect3DDevice9>& device) override {
    // Cleared first, so the early returns below leave the caller with no stale device.
    device.reset();
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    if (!window) return D3DERR_INVALIDCALL;
    SwitchToPresentedMode(window, *params);
    std::shared_ptr<GlContext> context = GlContext::Create(video_, window);
    if (!context) return D3DERR_NOTAVAILABLE;
    return CreateGlDevice(std::move(context), params, device);
  }

 private:
  // The display's 32-bit modes, smallest first.
  static std::vector<D3DDISPLAYMODE> TrueColourModes() { return AscendingDisplayModes(TrueColourDisplayModes()); }

  std::shared_ptr<GlVideo> video_;
  std::unique_ptr<GlLimits> limits_;
};

}  // namespace

std::vector<D3DDISPLAYMODE> AscendingDisplayModes(std::vector<D3DDISPLAYMODE> modes) {
  // Tuples compare field by field, so 800 x 600 at 75 Hz sorts before 1024 x 768 at 60 Hz. The
  // tuple holds references into the mode, which must outlive the comparison.
  const auto key = [](const D3DDISPLAYMODE& mode) { return std::tie(mode.Width, mode.Height, mode.RefreshRate); };
  std::sort(modes.begin(), modes.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  // std::unique drops only neighbouring equals, so the sort has to come first. Format is not part
  // of the key: two entries for 800 x 600 at 60 Hz become one even if their formats differ.
  modes.erase(std::unique(modes.begin(), modes.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
              modes.end());
  return modes;
}

std::shared_ptr<IDirect3D9> CreateOpenGLDirect3D9() {
  std::shared_ptr<GlVideo> video = GlVideo::Acquire();
  if (!video) return nullptr;
  return std::make_shared<GlDirect3D9>(std::move(video));
}
