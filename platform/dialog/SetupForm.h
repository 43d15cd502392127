// SetupForm: the settings dialog, TfrmSetup. Its controls are plain data the
// caller fills and reads around ShowModal; only ShowModal touches the
// toolkit (GTK 3), builds the window from this data and writes the user's
// choices back. The member initialisers below are the form's design.
#pragma once

#include <string>
#include <vector>

struct FormBounds {
  int Left, Top, Width, Height;
};

struct FormImage {
  FormBounds Bounds;
};

struct FormLabel {
  FormBounds Bounds;
  std::string Caption;
};

struct FormComboBox {
  FormBounds Bounds;
  std::vector<std::string> Items{};
  int ItemIndex = -1;  // -1: nothing selected
};

struct FormCheckBox {
  FormBounds Bounds;
  std::string Caption;
  bool Checked = false;
  bool Visible = true;
  bool Enabled = true;
  std::string Hint{};
};

enum class ModalResult { None, Ok, Cancel };

struct FormButton {
  FormBounds Bounds;
  std::string Caption;  // '&' marks the mnemonic letter
  ModalResult Result;
};

class TfrmSetup {
 public:
  std::string Caption = "Ferrolith";
  int ClientWidth = 386;
  int ClientHeight = 176;

  // The logo is the production's embedded JPEG, stretched to the frame.
  FormImage imgLogo{{4, 5, 200, 160}};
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
