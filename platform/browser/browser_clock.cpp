// browser_clock.cpp: the real clock in a web page, in whole milliseconds,
// wrapping like the desktop's: the page's high-resolution time. While the
// music is heard the live page takes each frame's time from the music
// itself instead; this clock carries the show where nothing is heard.
// A page's script must never block, so Sleep returns at once: what waits on
// the desktop (the sound output settling) is not needed behind a browser's
// audio, which starts on the user's click.
#include <emscripten.h>

#include "clock.h"

uint32_t RealTimeSource::Now() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

void RealTimeSource::Sleep(uint32_t) {}
