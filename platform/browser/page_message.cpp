// page_message.cpp: the message line into the page's script.
#include "page_message.h"

#include <emscripten.h>

#include <cstdio>

namespace {
// The strings arrive as addresses in the module's memory, hence UTF8ToString. A page without the
// handler is skipped silently.
EM_JS(void, ShowOnPage, (const char* caption, const char* text), {
  if (Module.showMessage) Module.showMessage(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, NoticeOnPage, (const char* text), {
  if (Module.showNotice) Module.showNotice(UTF8ToString(text));
});
}  // namespace

// The stderr copy does not depend on the page's handler, so the text is still written when
// Module.showMessage is not set.
void ShowPageMessage(const std::string& Caption, const std::string& Text) {
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
  ShowOnPage(Caption.c_str(), Text.c_str());
}

void ShowPageNotice(const std::string& Text) {
  std::fprintf(stderr, "ferrolith: %s\n", Text.c_str());
  NoticeOnPage(Text.c_str());
}
