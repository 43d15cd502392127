// Review: pictures for people checking the generated art: a contact sheet
// of the 49 textures with their keys, the three meshes rendered in software,
// and the music as waveform and spectrogram with the section starts marked.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"
#include "Texture.h"

namespace assetgen {

// Writes textures.png, meshes.png and music.png into `directory` (which must exist).
void WriteReview(const std::string& directory, const std::vector<Texture>& pictures, const StereoBuffer& song);

}  // namespace assetgen
