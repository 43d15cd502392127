// Song: the soundtrack written as data (140 BPM, 4/4, sections of 32 beats
// that start on the show's scene boundaries) and its rendering through the
// synth into a limited, normalised stereo buffer.
#pragma once

#include <vector>

#include "Synth.h"

namespace assetgen {

inline constexpr double SongBpm = 140.0;
inline constexpr double SecondsPerBeat = 60.0 / SongBpm;
inline constexpr double SongSeconds = 163.0;  // the show ends at 160.645 s; the last chord's tail runs past it
inline constexpr float SongPeak = 0.8f;       // full scale minus headroom for the encoder's ripple

// Beat at which each section starts (for the review picture).
std::vector<int> SectionStartBeats();

// Renders the song from its start for `seconds` (at most SongSeconds).
StereoBuffer RenderSong(double seconds = SongSeconds);

}  // namespace assetgen
