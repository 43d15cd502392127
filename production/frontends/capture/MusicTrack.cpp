// MusicTrack.cpp: decoding by sample frame, and the WAV writer.
#include "MusicTrack.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "PrivateFiles.h"
#include "VorbisFileSource.h"

std::unique_ptr<TMusicTrack> TMusicTrack::Open(const std::string& Path) {
  std::unique_ptr<audio::AudioSource> source = audio::OpenVorbisFile(Path);
  if (!source) return nullptr;
  return std::unique_ptr<TMusicTrack>(new TMusicTrack(std::move(source)));
}

void TMusicTrack::SkipTo(uint64_t Start) {
  // Past the end of the data the rest stays silent, as in ReadUntil.
  if (Start > FramesRead) Source->Seek(Start);
  FramesRead = std::max(FramesRead, Start);
}

std::vector<int16_t> TMusicTrack::ReadUntil(uint64_t End) {
  const size_t channels = static_cast<size_t>(Channels());
  std::vector<int16_t> samples;
  if (End <= FramesRead) return samples;
  samples.resize((End - FramesRead) * channels);
  size_t filled = 0;
  bool rewound = false;
  while (FramesRead < End) {
    const size_t got = Source->Read(samples.data() + filled * channels, static_cast<size_t>(End - FramesRead));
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
  FramesRead = End;
  return samples;
}

namespace {
constexpr size_t WavHeaderSize = 44;

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::array<uint8_t, WavHeaderSize> WavHeader(int channels, int sampleRate, uint32_t dataBytes) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  std::array<uint8_t, WavHeaderSize> header{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLittleEndian(&header[4], 36 + dataBytes, 4);
  PutLittleEndian(&header[16], 16, 4);  // fmt chunk size
  PutLittleEndian(&header[20], 1, 2);   // PCM
  PutLittleEndian(&header[22], static_cast<uint32_t>(channels), 2);
  PutLittleEndian(&header[24], static_cast<uint32_t>(sampleRate), 4);
  PutLittleEndian(&header[28], static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  PutLittleEndian(&header[32], blockAlign, 2);
  PutLittleEndian(&header[34], 16, 2);  // bits per sample
  header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
  PutLittleEndian(&header[40], dataBytes, 4);
  return header;
}

// The RIFF sizes are 32 bits: a longer file keeps the whole sample frames
// that fit.
uint64_t KeptBytes(uint64_t dataBytes, int channels) {
  const uint64_t blockAlign = static_cast<uint64_t>(channels) * 2;
  const uint64_t largest = (0xFFFFFFFFull - 36) / blockAlign * blockAlign;
  return std::min(dataBytes, largest);
}
}  // namespace

TWavWriter::TWavWriter(int Fd_, std::string Path_, int Channels_, int SampleRate_)
    : Fd(Fd_), Path(std::move(Path_)), Channels(Channels_), SampleRate(SampleRate_) {}

TWavWriter::~TWavWriter() {
  if (Fd >= 0) close(Fd);
}

bool TWavWriter::WriteAt(uint64_t Offset, const void* Data, size_t Size) {
  const auto* at = static_cast<const uint8_t*>(Data);
  while (Size > 0) {
    const ssize_t written = pwrite(Fd, at, Size, static_cast<off_t>(Offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (!FirstErrno) FirstErrno = written < 0 ? errno : ENOSPC;
      return false;
    }
    at += written;
    Offset += static_cast<uint64_t>(written);
    Size -= static_cast<size_t>(written);
  }
  return true;
}

bool TWavWriter::Append(const std::vector<int16_t>& Samples, std::string& Error) {
  if (Samples.empty()) return true;
  // WAV is little-endian, as are the machines this runs on.
  const size_t bytes = Samples.size() * sizeof(int16_t);
  if (FirstErrno || !WriteAt(WavHeaderSize + DataBytes, Samples.data(), bytes)) {
    Error = CannotWrite(Path, FirstErrno);
    return false;
  }
  DataBytes += bytes;
  return true;
}

bool TWavWriter::Finish(std::string& Error) {
  const uint64_t kept = KeptBytes(MarkedBytes, Channels);
  const auto header = WavHeader(Channels, SampleRate, static_cast<uint32_t>(kept));
  // Cutting back and rewriting the header take no new space on a full disk.
  int failure = ftruncate(Fd, static_cast<off_t>(WavHeaderSize + kept)) == 0 ? 0 : errno;
  if (!failure && !WriteAt(0, header.data(), header.size())) failure = FirstErrno;
  if (close(Fd) != 0 && !failure) failure = errno;
  Fd = -1;
  if (failure) Error = CannotWrite(Path, failure);
  return failure == 0;
}
