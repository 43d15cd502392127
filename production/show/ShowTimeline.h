// ShowTimeline: the show's eight scenes in one table, the one place that
// knows each scene's pair of procedures, where it starts and ends and
// whether it feeds its picture back. Every scene after the first starts at
// its fixed time, so lateness never adds up; each hands over to the next
// row's pair, the last closes the show.
#pragma once

#include <cstdint>

#include "sPart1.h"
#include "sPart2.h"
#include "sPart3.h"
#include "sPart4.h"
#include "sPart5.h"
#include "sPart7.h"
#include "sSequencer.h"

inline constexpr TTimelineRow ShowTimeline[] = {
    // scene, update,    render,       start,  length, feeds its picture back
    {1, Scene1Update, Scene1Render, 0,      41141, false},
    {2, Scene2Update, Scene2Render, 41140,  13715, false},
    {3, Scene3Update, Scene3Render, 54855,  13715, false},
    {4, Scene4Update, Scene4Render, 68570,  13715, false},
    {5, Scene5Update, Scene5Render, 82285,  13715, true},  // the ring ping-pongs its picture through two targets
    {6, Scene6Update, Scene6Render, 96000,  13715, false},
    {7, Scene7Update, Scene7Render, 109715, 27430, false},
    {8, Scene8Update, Scene8Render, 137145, 23500, false},
};

// The demo time at which the last scene closes the show.
inline constexpr uint32_t ShowLengthMs = ShowTimeline[7].Start + ShowTimeline[7].Length;
