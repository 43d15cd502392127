// SetupForm.cpp: TfrmSetup handed to the desktop's fixed-layout form.
#include "SetupForm.h"

// Passes the caption, client size and pointers to this form's own controls to ShowFixedForm, then
// returns the result it gives to the caller unchanged.
ModalResult TfrmSetup::ShowModal() {
  return ShowFixedForm({Caption, ClientWidth, ClientHeight},
                       {.Images = {&imgLogo},
                        .Labels = {&lblResolution},
                        .ComboBoxes = {&cmbResolution},
                        .CheckBoxes = {&chbFullScreen, &chbVSync, &chbPostProcess, &chbHiResTextures},
                        .Buttons = {&btnGo, &btnExit}});
}
