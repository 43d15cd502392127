// SetupForm: the settings dialog, TfrmSetup: the production's logo, the
// resolution list and the option boxes, at the places of the form's design.
// The caller fills and reads the controls around ShowModal; the member
// initialisers below are the design.
#pragma once

#include "FerrolithLogo.h"
#include "FixedForm.h"

class TfrmSetup {
 public:
  std::string Caption = "Ferrolith";
  int ClientWidth = 386;
  int ClientHeight = 176;

  FormImage imgLogo{{4, 5, 200, 160}, {FerrolithLogoJpeg, FerrolithLogoJpegSize}};
  FormLabel lblResolution{{210, 0, 50, 13}, "Resolution"};
  FormComboBox cmbResolution{{210, 15, 170, 21}};
  FormCheckBox chbFullScreen{.Bounds = {210, 45, 85, 17}, .Caption = "fullscreen", .Checked = true};
  FormCheckBox chbVSync{.Bounds = {210, 70, 85, 17}, .Caption = "vertical sync", .Checked = true};
  FormCheckBox chbPostProcess{.Bounds = {210, 95, 171, 17},
                              .Caption = "post process (PS2.0 required)",
                              .Checked = true,
                              .Hint = "Pixel Shader 2.0 required"};
  FormCheckBox chbHiResTextures{
      .Bounds = {210, 120, 151, 17}, .Caption = "high resolution textures", .Checked = true, .Visible = false};
  FormButton btnGo{{215, 145, 75, 25}, "&Run", ModalResult::Ok};
  FormButton btnExit{{305, 145, 75, 25}, "&Quit", ModalResult::Cancel};

  // Shows the dialog until a button or the close box ends it. Ok for btnGo;
  // Cancel for btnExit, the close box, or when no display can be opened.
  // Check boxes and the combo box's ItemIndex then hold what the user left.
  ModalResult ShowModal();
};
