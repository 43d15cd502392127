// FixedForm: a modal dialog whose controls sit at the places and sizes a
// form designer gave them, on GTK 3. The controls are plain data the caller
// fills before and reads after ShowFixedForm; only ShowFixedForm touches the
// toolkit, builds the window from that data and writes the user's choices
// back.
#pragma once

#include <span>
#include <string>
#include <vector>

struct FormBounds {
  int Left, Top, Width, Height;
};

struct FormImage {
  FormBounds Bounds;
  std::span<const unsigned char> Jpeg;  // the picture, stretched to the frame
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
  std::string Caption;  // '&' marks the mnemonic letter, "&&" is a literal '&'
  ModalResult Result;
};

struct FormWindow {
  std::string Caption;
  int ClientWidth, ClientHeight;
};

// The controls of one form, each kind in tab order. The pointed-to controls
// must outlive the call.
struct FormControls {
  std::vector<const FormImage*> Images;
  std::vector<const FormLabel*> Labels;
  std::vector<FormComboBox*> ComboBoxes;
  std::vector<FormCheckBox*> CheckBoxes;
  std::vector<const FormButton*> Buttons;
};

// Shows the form until a button or the close box ends it: the button's
// Result; Cancel for the close box or when no display can be opened. The
// check boxes' Checked and the combo boxes' ItemIndex then hold what the
// user left.
ModalResult ShowFixedForm(const FormWindow& Window, const FormControls& Controls);
