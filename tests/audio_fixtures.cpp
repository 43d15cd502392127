// audio_fixtures: writes the OGG, module and junk files the audio tests load.
#include "audio_fixtures.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

// Moves finished pages from the stream to the file until libogg has none left. Without flush, a
// page comes out only once libogg counts it as full enough; with flush, a partly filled one is
// forced out too.
void WritePages(std::ofstream& out, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  }
}

}  // namespace

void WriteSineOgg(const std::string& path, int rate, int channels, int frames) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) throw std::runtime_error("vorbisenc setup failed");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial number only tells multiplexed streams apart, so any value does for a single one.
  ogg_stream_init(&stream, 1);

  std::ofstream out(path, std::ios::binary);
  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  // Vorbis needs the audio to begin on a fresh page, so the three headers, queued in their fixed
  // order, are flushed here.
  WritePages(out, stream, true);

  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int i = 0; i < frames; ++i) {
    const float value = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / rate);
    for (int c = 0; c < channels; ++c) buffer[c][i] = value;
  }
  vorbis_analysis_wrote(&dsp, frames);
  // A count of zero marks the end of the input; the encoder then releases its last blocks and
  // flags the final packet.
  vorbis_analysis_wrote(&dsp, 0);

  ogg_packet packet;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    // No packet is taken here because the bitrate manager hands them out below.
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      WritePages(out, stream, false);
    }
  }
  WritePages(out, stream, true);

  // Torn down in reverse order of setup, since the block refers to the dsp state and that to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

// Builds the file in memory: 1084 bytes of header, 1024 of pattern, 64 of sample, 2172 in all.
void WriteSquareWaveModule(const std::string& path) {
  constexpr int kSampleWords = 32;
  std::vector<uint8_t> file;
  auto put = [&file](std::initializer_list<uint8_t> bytes) { file.insert(file.end(), bytes); };
  auto zeros = [&file](size_t count) { file.insert(file.end(), count, 0); };
  // Module words are big-endian.
  auto word = [&put](int value) { put({static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}); };

  zeros(20);  // title
  for (int sample = 1; sample <= 31; ++sample) {
    zeros(22);  // name
    const bool used = sample == 1;
    word(used ? kSampleWords : 0);  // length in words
    put({0, static_cast<uint8_t>(used ? 64 : 0)});  // finetune, volume
    word(0);                                         // loop start
    word(used ? kSampleWords : 1);                   // loop length (1 = none)
  }
  put({1, 127});  // one order, restart byte
  zeros(128);     // order table: pattern 0
  put({'M', '.', 'K', '.'});

  // Pattern 0: row 0, channel 0 plays sample 1 at period 428; all else empty.
  constexpr int kPeriod = 428;
  // 428 is 0x1AC, giving bytes 0x01 and 0xAC; the high nibble of 0x10 selects sample 1, with no
  // effect.
  const std::array<uint8_t, 4> note{static_cast<uint8_t>(kPeriod >> 8), static_cast<uint8_t>(kPeriod & 0xFF), 0x10, 0};
  file.insert(file.end(), note.begin(), note.end());
  zeros(64 * 4 * 4 - note.size());

  // Samples are signed bytes: 32 at +96, then 32 at -96, one whole cycle, so the loop joins
  // cleanly.
  for (int i = 0; i < 2 * kSampleWords; ++i) file.push_back(i < kSampleWords ? 0x60 : 0xA0);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The temporary stream closes as the statement ends, so the file is complete on return.
void WriteTextFile(const std::string& path) { std::ofstream(path) << "this is not music, just a line of text\n"; }
