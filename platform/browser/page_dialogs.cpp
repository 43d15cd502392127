// page_dialogs.cpp: the desktop's dialogs in a web page. The page is always
// there to show a message on; a message box becomes a message on the page.
// The settings dialog itself is the page's form (web/PageSetup.cpp).
#include <algorithm>

#include "DesktopDialogs.h"
#include "page_message.h"

bool DialogDisplayAvailable() { return true; }

void ShowMessageBox(const std::string& Text, const std::string& Caption) {
  std::string text = Text;
  std::replace(text.begin(), text.end(), '\r', '\n');
  ShowPageMessage(Caption, text);
}
