// page_message: a message shown on the page (the page's Module.showMessage),
// or a notice beside the show that stops nothing (Module.showNotice), the
// text copied to the console as well.
#pragma once

#include <string>

void ShowPageMessage(const std::string& Caption, const std::string& Text);
void ShowPageNotice(const std::string& Text);
