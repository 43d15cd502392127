// VorbisFileSource: an OGG Vorbis file decoded by libvorbisfile.
#pragma once

#include <memory>
#include <string>

#include "AudioSource.h"

namespace audio {

// Null when the file cannot be opened or is not OGG Vorbis.
std::unique_ptr<AudioSource> OpenVorbisFile(const std::string& path);

}  // namespace audio
