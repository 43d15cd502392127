// TrackerModuleSource: a tracker module (MOD, XM, S3M, IT, ...) rendered by
// libopenmpt.
#pragma once

#include <memory>
#include <string>

#include "AudioSource.h"

namespace audio {

// Renders stereo at sampleRate. volumeRamping smooths volume steps inside
// the module (fewer clicks). Null when the file is no module libopenmpt knows.
std::unique_ptr<AudioSource> OpenTrackerModule(const std::string& path, int sampleRate, bool volumeRamping);

}  // namespace audio
