// VorbisWriter: encodes a stereo buffer as an Ogg Vorbis file with
// libvorbisenc, byte for byte the same on every run (fixed stream serial,
// no date or encoder-dependent comments of our own).
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace assetgen {

std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& audio, float quality);

}  // namespace assetgen
