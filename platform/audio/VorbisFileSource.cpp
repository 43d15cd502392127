// VorbisFileSource: an OGG Vorbis file decoded by libvorbisfile, as
// little-endian signed 16-bit frames in the file's own rate and layout.
#include "VorbisFileSource.h"

#include <vorbis/vorbisfile.h>

#include <bit>

namespace audio {
namespace {

// ov_read writes 16-bit samples in the byte order we ask for: the host's.
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;

class VorbisFileSource final : public AudioSource {
 public:
  VorbisFileSource(OggVorbis_File file, int channels, int rate) : file_(file), channels_(channels), rate_(rate) {
    // As far as the last whole page of the file says: a cut file is short,
    // one with nothing after its headers has none.
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    frames_ = total > 0 ? static_cast<uint64_t>(total) : 0;
  }
  ~VorbisFileSource() override { ov_clear(&file_); }
  VorbisFileSource(const VorbisFileSource&) = delete;
  VorbisFileSource& operator=(const VorbisFileSource&) = delete;

  int Channels() const override { return channels_; }
  int SampleRate() const override { return rate_; }
  uint64_t Frames() const override { return frames_; }

  size_t Read(int16_t* samples, size_t frames) override {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
    char* out = reinterpret_cast<char*>(samples);
    size_t wanted = frames * frameBytes;
    size_t written = 0;
    while (written < wanted) {
      int section = 0;
      const long got = ov_read(&file_, out + written, static_cast<int>(wanted - written), kBigEndian, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a damaged page: vorbisfile resyncs on the next call
      if (got <= 0) break;
      // A chained stream whose later links change the layout ends here rather
      // than play its frames scrambled.
      const vorbis_info* info = ov_info(&file_, section);
      if (!info || info->channels != channels_) break;
      written += static_cast<size_t>(got);
    }
    return written / frameBytes;
  }

  bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }
  bool Seek(uint64_t frame) override { return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0; }

 private:
  OggVorbis_File file_;
  int channels_;
  int rate_;
  uint64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<AudioSource> OpenVorbisFile(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return nullptr;
  const vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels < 1 || info->rate <= 0) {
    ov_clear(&file);
    return nullptr;
  }
  return std::make_unique<VorbisFileSource>(file, info->channels, static_cast<int>(info->rate));
}

}  // namespace audio
