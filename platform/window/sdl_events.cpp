// sdl_events.cpp: the desktop's pump: SDL events and close signals become
// the engine's messages.
#include <SDL.h>

#include <array>

#include "close_signals.h"
#include "window_internal.h"

namespace {
// Translates SDL events and the close flag into queued messages. GatherMessages first turns a
// taken close signal into one WM_CLOSE per live window, then drains SDL's events through
// PostSdlEvent, which resolves the window ID and hands window events on to PostWindowEvent. The
// results go through PostMessage, so no window procedure is called from here. WaitForEvents only
// waits and leaves the event for the next gathering.
struct KeyRow {
  SDL_Keycode Key;
  WPARAM VirtualKey;
};
constexpr std::array<KeyRow, 7> NamedKeys{{
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_RETURN, VK_RETURN}, {SDLK_SPACE, VK_SPACE}, {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},   {SDLK_F12, VK_F12},
}};

WPARAM VirtualKeyOf(SDL_Keycode key) {
  for (const KeyRow& row : NamedKeys) {
    if (row.Key == key) return row.VirtualKey;
  }
  // SDL's letter codes are the lowercase characters, so SDLK_c is 2 past SDLK_a and gives 'A' + 2
  // = 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
  return 0;
}

void PostWindowEvent(HWND window, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      PostMessage(window, WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      PostMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      PostMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      PostMessage(window, WM_ACTIVATEAPP, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      PostMessage(window, WM_ACTIVATEAPP, 0, 0);
      break;
    default:
      break;
  }
}

void PostSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // An ID that SDL does not know yields a null window, which PostMessage refuses.
      PostWindowEvent(SDL_GetWindowFromID(event.window.windowID), event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      PostMessage(SDL_GetWindowFromID(event.key.windowID), event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
                  VirtualKeyOf(event.key.keysym.sym), 0);
      break;
    case SDL_MOUSEMOTION:
      PostMessage(SDL_GetWindowFromID(event.motion.windowID), WM_SETCURSOR, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

void GatherMessages() {
  // Comes before the video check, so a signal is taken even while SDL's video is down. Posting
  // only adds to the queue, which keeps the loop over the window table valid.
  if (TakeCloseSignal()) {
    for (auto& [window, record] : WindowTable()) {
      if (record.Alive) PostMessage(window, WM_CLOSE, 0, 0);
    }
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) PostSdlEvent(event);
}

void WaitForEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    // A timeout, so a close signal is noticed while no event arrives.
    SDL_WaitEventTimeout(nullptr, 50);
  } else {
    SDL_Delay(50);
  }
}
