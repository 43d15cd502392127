// audio_fixtures: small music files written by the tests themselves.
#pragma once

#include <string>

// A sine tone of `frames` frames as OGG Vorbis, encoded with libvorbisenc.
void WriteSineOgg(const std::string& path, int rate, int channels, int frames);

// A four-channel tracker module: one pattern whose first row starts a looped
// square-wave sample, so it renders audible sound for a few seconds.
void WriteSquareWaveModule(const std::string& path);

// A file that is neither OGG Vorbis nor a module.
void WriteTextFile(const std::string& path);
