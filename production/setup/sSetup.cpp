// sSetup: the capability check, the settings dialog's run and the settings.
#include "sSetup.h"

#include <optional>
#include <stdexcept>

#include "DesktopDialogs.h"
#include "d3d9_device.h"
#include "qorGlobals.h"

// Settles the show's settings and leaves them in these globals. RunSetup first checks the
// adapter's pixel shaders, then either takes the fixed DEBUG values or fills the dialog through
// ListDisplayModes, shows it and copies the controls back. Quitting the dialog returns before that
// copy, so only PostProcessEnabled may have changed by then.
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t RefreshRate = 0;
bool FullScreen = false;
bool VSync = false;
int32_t MultiSample = 0;
bool StencilRequested = false;
bool PostProcessEnabled = false;

void ShowCapsMessage(const std::string& Text) {
  ShowMessageBox(Text + "\r Demo will be run with lower details.", "Ferrolith");
}

bool CheckCapabilities() {
  const std::shared_ptr<IDirect3D9> direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  D3DCAPS9 caps{};
  // On failure PostProcessEnabled keeps the value it had, false at start; RunSetup ignores the
  // result and carries on.
  if (!direct3D || FAILED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
    ShowCapsMessage("Error during GetDeviceCaps!");
    return false;
  }
  // The major version sits in the byte above the minor one, so a plain comparison orders them: 1.4
  // ends in 0x0104 and fails, 2.0 in 0x0200 and 3.0 in 0x0300 pass.
  PostProcessEnabled = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
  return true;
}

namespace {
TDisplayMode FromAdapterMode(const D3DDISPLAYMODE& mode) {
  return {static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height), static_cast<int32_t>(mode.RefreshRate)};
}
}  // namespace

void ListDisplayModes(TfrmSetup& Form, std::vector<TDisplayMode>& Modes) {
  std::vector<TDisplayMode> adapterModes;
  std::optional<TDisplayMode> desktopMode;
  if (const std::shared_ptr<IDirect3D9> direct3D = Direct3DCreate9(D3D_SDK_VERSION)) {
    const UINT count = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
      D3DDISPLAYMODE mode{};
      if (SUCCEEDED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)))
        adapterModes.push_back(FromAdapterMode(mode));
    }
    D3DDISPLAYMODE desktop{};
    if (SUCCEEDED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop))) desktopMode = FromAdapterMode(desktop);
  }
  DisplayModeOffer offer = OfferDisplayModes(adapterModes, desktopMode);
  // Takes the filtered list, not adapterModes, because ItemIndex counts offered entries: widths
  // 300, 640, 800, 800 are offered as 640, 800, 800 with index 2 selected. Without Direct3D both
  // lists are empty and the index is -1.
  Modes = std::move(offer.Modes);
  Form.cmbResolution.Items = std::move(offer.Items);
  Form.cmbResolution.ItemIndex = offer.Selected;
}

bool RunSetup() {
  CheckCapabilities();
  if (ParamExists("DEBUG")) {
    ScreenWidth = 800;
    ScreenHeight = 600;
    RefreshRate = 0;
    MultiSample = 0;
    FullScreen = false;
    VSync = false;
    PostProcessEnabled = true;
    return true;
  }
  if (!DialogDisplayAvailable())
    throw std::runtime_error(
        "No display to show the settings dialog on. Without a display, --capture and --benchmark "
        "play the show offscreen (see --help).");

  TfrmSetup form;
  form.chbPostProcess.Visible = false;
  std::vector<TDisplayMode> Modes;
  ListDisplayModes(form, Modes);
  if (!PostProcessEnabled) {
    // The form's design starts this box checked, and its value is read back after the dialog even
    // though it is hidden, so a failed check has to clear it here.
    form.chbPostProcess.Checked = false;
    form.chbPostProcess.Enabled = false;
  }
  if (form.ShowModal() != ModalResult::Ok) return false;

  FullScreen = form.chbFullScreen.Checked;
  VSync = form.chbVSync.Checked;
  StencilRequested = false;
  PostProcessEnabled = form.chbPostProcess.Checked;  // hidden: still the check's result
  // Modes must still be the list the combo box was filled from. If it is empty, this yields 640 x
  // 480 at rate 0.
  const TDisplayMode chosen = ChosenDisplayMode(Modes, form.cmbResolution.ItemIndex);
  ScreenWidth = chosen.Width;
  ScreenHeight = chosen.Height;
  RefreshRate = chosen.RefreshRate;
  return true;
}
