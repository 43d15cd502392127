// MusicTrack: the show's music decoded straight from its file, in demo-time
// order, for captures: each frame takes exactly the samples between the
// previous frame's time and its own, so picture and sound cannot drift. The
// track loops at its end as the player does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioSource.h"

class TMusicTrack {
 public:
  // Null when the file is missing or is not OGG Vorbis.
  static std::unique_ptr<TMusicTrack> Open(const std::string& Path);

  int Channels() const { return Source->Channels(); }
  int SampleRate() const { return Source->SampleRate(); }
  // Interleaved 16-bit samples from where the last call stopped up to demo
  // time TimeMs (sample frame TimeMs * rate / 1000, exclusive).
  std::vector<int16_t> ReadUntil(uint32_t TimeMs);
  // Moves on to demo time TimeMs without reading, so a capture of a later
  // range starts with the music of its first frame.
  void SkipTo(uint32_t TimeMs);

 private:
  explicit TMusicTrack(std::unique_ptr<audio::AudioSource> source) : Source(std::move(source)) {}

  std::unique_ptr<audio::AudioSource> Source;
  uint64_t FramesRead = 0;
};

// A 16-bit PCM WAV file written as the samples arrive; the sizes in its
// header are filled in by Finish.
class TWavWriter {
 public:
  TWavWriter(const std::string& Path, int Channels, int SampleRate);
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  bool Ok() const { return File != nullptr; }
  void Append(const std::vector<int16_t>& Samples);
  // Completes the header; false when anything could not be written.
  bool Finish();

 private:
  std::FILE* File = nullptr;
  int Channels;
  int SampleRate;
  uint64_t DataBytes = 0;
  bool WriteFailed = false;
};
