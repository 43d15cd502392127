// MusicTrack: the show's music decoded straight from its file, in demo-time
// order, for captures: frame k of a grid of F frames a second owns the
// sample frames from k * rate / F up to (k + 1) * rate / F, so N frames
// carry exactly their own N / F seconds of sound and picture and sound
// cannot drift. The track loops at its end as the player does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AudioSource.h"

// The first sample frame of grid frame Index (Fps frames a second).
constexpr uint64_t GridSampleFrame(uint64_t Index, uint32_t Fps, int SampleRate) {
  return Index * static_cast<uint64_t>(SampleRate) / Fps;
}

class TMusicTrack {
 public:
  // Null when the file is missing or is not OGG Vorbis.
  static std::unique_ptr<TMusicTrack> Open(const std::string& Path);

  int Channels() const { return Source->Channels(); }
  int SampleRate() const { return Source->SampleRate(); }
  // Interleaved 16-bit samples from where the last call stopped up to
  // sample frame End (exclusive).
  std::vector<int16_t> ReadUntil(uint64_t End);
  // Moves on to sample frame Start without reading, so a capture of a later
  // range starts with the music of its first frame.
  void SkipTo(uint64_t Start);

 private:
  explicit TMusicTrack(std::unique_ptr<audio::AudioSource> source) : Source(std::move(source)) {}

  std::unique_ptr<audio::AudioSource> Source;
  uint64_t FramesRead = 0;
};

// A 16-bit PCM WAV file written as the samples arrive. Its header always
// ends up matching its data: Finish cuts the data back to the last Mark
// (samples of a frame whose picture could not be written go) and writes the
// sizes, whatever failed before.
class TWavWriter {
 public:
  // Takes over Fd, a new empty file; Path names it in messages.
  TWavWriter(int Fd, std::string Path, int Channels, int SampleRate);
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  // False with Error set ("cannot write PATH: No space left on device")
  // when the samples could not be written.
  bool Append(const std::vector<int16_t>& Samples, std::string& Error);
  // What was appended so far is whole: Finish keeps it.
  void Mark() { MarkedBytes = DataBytes; }
  bool Empty() const { return MarkedBytes == 0; }
  // Cuts back to the mark, completes the header and closes; false with
  // Error set when that failed.
  bool Finish(std::string& Error);

 private:
  bool WriteAt(uint64_t Offset, const void* Data, size_t Size);

  int Fd;
  std::string Path;
  int Channels;
  int SampleRate;
  uint64_t DataBytes = 0, MarkedBytes = 0;
  int FirstErrno = 0;
};
