// MusicTrack.cpp: decoding by demo time, and the WAV writer.
#include "MusicTrack.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "VorbisFileSource.h"

std::unique_ptr<TMusicTrack> TMusicTrack::Open(const std::string& Path) {
  std::unique_ptr<audio::AudioSource> source = audio::OpenVorbisFile(Path);
  if (!source) return nullptr;
  return std::unique_ptr<TMusicTrack>(new TMusicTrack(std::move(source)));
}

namespace {
uint64_t SampleFrameOf(uint32_t TimeMs, int SampleRate) {
  return uint64_t{TimeMs} * static_cast<uint64_t>(SampleRate) / 1000;
}
}  // namespace

void TMusicTrack::SkipTo(uint32_t TimeMs) {
  const uint64_t target = SampleFrameOf(TimeMs, SampleRate());
  // Past the end of the data the rest stays silent, as in ReadUntil.
  if (target > FramesRead) Source->Seek(target);
  FramesRead = std::max(FramesRead, target);
}

std::vector<int16_t> TMusicTrack::ReadUntil(uint32_t TimeMs) {
  const uint64_t target = SampleFrameOf(TimeMs, SampleRate());
  const size_t channels = static_cast<size_t>(Channels());
  std::vector<int16_t> samples;
  if (target <= FramesRead) return samples;
  samples.resize((target - FramesRead) * channels);
  size_t filled = 0;
  bool rewound = false;
  while (FramesRead < target) {
    const size_t got = Source->Read(samples.data() + filled * channels, static_cast<size_t>(target - FramesRead));
    if (got == 0) {
      // A track that yields nothing even from its start would loop forever.
      if (rewound || !Source->Rewind()) break;
      rewound = true;
      continue;
    }
    rewound = false;
    filled += got;
    FramesRead += got;
  }
  // Past a track that cannot loop the rest stays silent.
  FramesRead = target;
  return samples;
}

namespace {
constexpr size_t WavHeaderSize = 44;

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::array<uint8_t, WavHeaderSize> WavHeader(int channels, int sampleRate, uint64_t dataBytes) {
  // Sizes past 4 GiB cannot be expressed; such a file keeps the largest.
  const uint32_t data = dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes);
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  std::array<uint8_t, WavHeaderSize> header{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLittleEndian(&header[4], 36 + data, 4);
  PutLittleEndian(&header[16], 16, 4);  // fmt chunk size
  PutLittleEndian(&header[20], 1, 2);   // PCM
  PutLittleEndian(&header[22], static_cast<uint32_t>(channels), 2);
  PutLittleEndian(&header[24], static_cast<uint32_t>(sampleRate), 4);
  PutLittleEndian(&header[28], static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  PutLittleEndian(&header[32], blockAlign, 2);
  PutLittleEndian(&header[34], 16, 2);  // bits per sample
  header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
  PutLittleEndian(&header[40], data, 4);
  return header;
}
}  // namespace

TWavWriter::TWavWriter(const std::string& Path, int Channels_, int SampleRate_)
    : File(std::fopen(Path.c_str(), "wb")), Channels(Channels_), SampleRate(SampleRate_) {
  if (!File) return;
  const auto header = WavHeader(Channels, SampleRate, 0);
  WriteFailed = std::fwrite(header.data(), 1, header.size(), File) != header.size();
}

TWavWriter::~TWavWriter() {
  if (File) std::fclose(File);
}

void TWavWriter::Append(const std::vector<int16_t>& Samples) {
  if (!File || Samples.empty()) return;
  // WAV is little-endian, as are the machines this runs on.
  const size_t bytes = Samples.size() * sizeof(int16_t);
  WriteFailed |= std::fwrite(Samples.data(), 1, bytes, File) != bytes;
  DataBytes += bytes;
}

bool TWavWriter::Finish() {
  if (!File) return false;
  const auto header = WavHeader(Channels, SampleRate, DataBytes);
  WriteFailed |= std::fseek(File, 0, SEEK_SET) != 0;
  WriteFailed |= std::fwrite(header.data(), 1, header.size(), File) != header.size();
  WriteFailed |= std::fclose(File) != 0;
  File = nullptr;
  return !WriteFailed;
}
