// DesktopDialogs: the toolkit's connection to the display, and the plain
// message box.
#pragma once

#include <string>

// Opens the connection to the display once; false when there is none
// (headless). Every later call answers the same.
bool DialogDisplayAvailable();

// A modal message box with an OK button. Without a display the caption and
// text go to stderr instead. A carriage return in the text breaks the line.
void ShowMessageBox(const std::string& Text, const std::string& Caption);
