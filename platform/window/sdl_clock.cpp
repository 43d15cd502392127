// sdl_clock.cpp: the desktop's real clock, SDL's millisecond ticks.
#include <SDL.h>

#include "clock.h"

uint32_t RealTimeSource::Now() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void RealTimeSource::Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }
