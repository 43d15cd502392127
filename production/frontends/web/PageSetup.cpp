// PageSetup.cpp: the settings dialog as the page shows it. The page builds
// its form from the same TfrmSetup the desktop's dialog is made of (places,
// texts, the logo, the resolution list), so the two cannot drift apart; the
// user's choices come back through ferrolith_choose_settings, which sets the
// settings as the dialog's "Run" does.
#include <emscripten.h>

#include <string>
#include <vector>

#include "PageJson.h"
#include "sSetup.h"

namespace {
std::vector<TDisplayMode> Modes;
std::string FormJson;

std::string Bounds(const FormBounds& b) {
  return "[" + std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Width) + "," +
         std::to_string(b.Height) + "]";
}

std::string CheckBoxJson(const FormCheckBox& box) {
  return "{\"bounds\":" + Bounds(box.Bounds) + ",\"caption\":" + JsonString(box.Caption) +
         ",\"checked\":" + (box.Checked ? "true" : "false") + ",\"visible\":" + (box.Visible ? "true" : "false") +
         ",\"enabled\":" + (box.Enabled ? "true" : "false") + ",\"hint\":" + JsonString(box.Hint) + "}";
}

std::string ButtonJson(const FormButton& button) {
  return "{\"bounds\":" + Bounds(button.Bounds) + ",\"caption\":" + JsonString(button.Caption) +
         ",\"run\":" + (button.Result == ModalResult::Ok ? "true" : "false") + "}";
}
}  // namespace

extern "C" {

// The dialog as JSON: caption, client size, logo (address and length of the
// JPEG in the program's memory), label, resolution list with the
// preselected item, the check boxes and the two buttons, in tab order.
EMSCRIPTEN_KEEPALIVE const char* ferrolith_setup_form() {
  CheckCapabilities();
  TfrmSetup form;
  form.chbPostProcess.Visible = false;
  ListDisplayModes(form, Modes);
  // A page is always drawn in step with the display: no choice to offer.
  form.chbVSync.Checked = true;
  form.chbVSync.Enabled = false;
  form.chbVSync.Hint = "A web page is always drawn in step with the display";
  if (!PostProcessEnabled) {
    form.chbPostProcess.Checked = false;
    form.chbPostProcess.Enabled = false;
  }
  std::string items;
  for (const std::string& item : form.cmbResolution.Items) items += (items.empty() ? "" : ",") + JsonString(item);
  FormJson = "{\"caption\":" + JsonString(form.Caption) + ",\"width\":" + std::to_string(form.ClientWidth) +
             ",\"height\":" + std::to_string(form.ClientHeight) +
             ",\"logo\":{\"bounds\":" + Bounds(form.imgLogo.Bounds) +
             ",\"address\":" + std::to_string(reinterpret_cast<uintptr_t>(form.imgLogo.Jpeg.data())) +
             ",\"length\":" + std::to_string(form.imgLogo.Jpeg.size()) + "}" +
             ",\"label\":{\"bounds\":" + Bounds(form.lblResolution.Bounds) +
             ",\"caption\":" + JsonString(form.lblResolution.Caption) + "}" +
             ",\"resolution\":{\"bounds\":" + Bounds(form.cmbResolution.Bounds) + ",\"items\":[" + items +
             "],\"selected\":" + std::to_string(form.cmbResolution.ItemIndex) + "}" + ",\"checkBoxes\":[" +
             CheckBoxJson(form.chbFullScreen) + "," + CheckBoxJson(form.chbVSync) + "," +
             CheckBoxJson(form.chbPostProcess) + "," + CheckBoxJson(form.chbHiResTextures) + "]" +
             ",\"buttons\":[" + ButtonJson(form.btnGo) + "," + ButtonJson(form.btnExit) + "]}";
  return FormJson.c_str();
}

// "Run" with the form as the user left it: the check boxes in the order the
// form listed them, and the selected resolution.
EMSCRIPTEN_KEEPALIVE void ferrolith_choose_settings(int Selected, int FullScreenChecked, int VSyncChecked,
                                                    int PostProcessChecked) {
  FullScreen = FullScreenChecked != 0;
  VSync = VSyncChecked != 0;
  StencilRequested = false;
  PostProcessEnabled = PostProcessChecked != 0;
  const TDisplayMode chosen = ChosenDisplayMode(Modes, Selected);
  ScreenWidth = chosen.Width;
  ScreenHeight = chosen.Height;
  RefreshRate = chosen.RefreshRate;
}

}  // extern "C"
