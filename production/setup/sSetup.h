// sSetup: the settings the show starts with. Checks the adapter's pixel
// shaders, lets the user pick display mode, full screen and vertical sync in
// the settings dialog (or takes fixed settings with the DEBUG switch), and
// leaves the result in the variables below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DisplayModeList.h"
#include "SetupForm.h"

// All zero or false until RunSetup fills them.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t RefreshRate;  // Hz; 0 = the adapter's default
extern bool FullScreen;
extern bool VSync;
extern int32_t MultiSample;
extern bool StencilRequested;
extern bool PostProcessEnabled;  // the post-process shaders may run

// The whole step. True: run the show with the settings above (the user chose
// "Run", or DEBUG is on the command line). False: the user quit. Without a
// display to show the dialog on it throws std::runtime_error saying so.
bool RunSetup();

// Sets PostProcessEnabled from the adapter's pixel shader version (2.0 or
// better). False, with a message box, when the capabilities cannot be read.
bool CheckCapabilities();

// Fills the form's resolution list and Modes with the adapter's 32-bit modes.
void ListDisplayModes(TfrmSetup& Form, std::vector<TDisplayMode>& Modes);

// Message box captioned "Ferrolith": Text, then the note that the show runs
// with lower details.
void ShowCapsMessage(const std::string& Text);
