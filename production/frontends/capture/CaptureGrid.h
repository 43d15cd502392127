// CaptureGrid: which frames of a capture's grid a request can have. Frame k
// of a grid of F frames a second shows demo time k * 1000 / F (rounded
// down); the last frame of the show is the first at or after the time the
// show closes, which is written too. A request no frame can answer is
// refused before loading.
#pragma once

#include <cstdint>
#include <string>

#include "ShowOptions.h"

// The first grid frame at or after demo time Time.
constexpr uint64_t GridIndexAtOrAfter(uint32_t Time, uint32_t Fps) { return (uint64_t{Time} * Fps + 999) / 1000; }

// The demo time of the show's last frame on a grid of Fps frames a second.
uint32_t LastFrameTime(uint32_t Fps);

// Empty when every time Options asks for has a frame; otherwise one line
// saying why not, e.g. "no frame of the 60-fps grid falls in 77777 to 77778
// ms (the nearest are at 77766 and 77783 ms)".
std::string CheckCaptureTimes(const TShowOptions& Options);
