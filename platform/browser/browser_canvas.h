// browser_canvas.h: what a window handle is in a web page: the page's
// canvas, found by its selector. The window layer makes it, the GL backend
// draws into it.
#pragma once

struct BrowserCanvas {
  const char* Selector;
};
