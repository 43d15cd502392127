// ShowDriver: the one call through which the page moves the show. Each
// animation callback asks for the show's frame at a demo time, and nothing
// inside it waits for anything. Behind it, for now, sits a thin adapter onto
// the engine's own frame (ShowDriverAdapter.cpp).
#pragma once

#include <cstdint>

enum class TFrameUse {
  Shown,    // drawn and presented
  Unseen,   // every update made, every draw discarded (fast-forward)
  History,  // unseen, but a scene that feeds its picture back keeps drawing it
};

// Takes over the show's clock. Called before the engine is made, so the
// engine and the scenes never see another clock.
void StartShowDriver();
// Plays the show's frame at demo time Time, not before the last one played:
// the frame's scene update and render with the draws as Use says. False,
// playing nothing, once the show has closed.
bool PlayShowFrame(uint32_t Time, TFrameUse Use);
// Hands the clock back.
void StopShowDriver();
