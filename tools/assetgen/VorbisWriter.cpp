// VorbisWriter: the libvorbisenc analysis loop, collecting Ogg pages in memory.
#include "VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace assetgen {

namespace {

// Encodes stereo samples into a complete Ogg Vorbis file held in one byte vector. Samples enter
// the analysis state in chunks, finished blocks become packets, the Ogg stream groups packets into
// pages, and AppendPage copies each page to the result. The header packets must enter the stream
// before any audio, and the end must be signalled before the last packets come out.
constexpr int StreamSerial = 0x46524C54;  // fixed, so two encodes give equal files
constexpr int ChunkFrames = 1024;

// The page only points into buffers owned by the stream, so its bytes must be copied before the
// next call on that stream.
void AppendPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& audio, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  // When this fails only info has been set up, so it is the only thing to clear before throwing.
  if (vorbis_encode_init_vbr(&info, 2, SampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("libvorbisenc refuses the encoder settings");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Ferrolith");
  vorbis_comment_add_tag(&comment, "ARTIST", "Quenderly");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, StreamSerial);

  std::vector<uint8_t> out;
  ogg_page page;
  ogg_packet identification, commentPacket, codebooks;
  // The three headers are flushed rather than paged out, so that audio starts on a fresh page, as
  // the Vorbis mapping requires.
  vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  auto drain = [&]() {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is asked for here, because the bitrate layer hands packets out in the loop
      // below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page, out);
      }
    }
  };
  for (size_t at = 0; at < audio.Frames(); at += ChunkFrames) {
    // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452.
    const int count = static_cast<int>(std::min<size_t>(ChunkFrames, audio.Frames() - at));
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    std::copy(audio.Left.begin() + static_cast<std::ptrdiff_t>(at), audio.Left.begin() + static_cast<std::ptrdiff_t>(at) + count, buffer[0]);
    std::copy(audio.Right.begin() + static_cast<std::ptrdiff_t>(at), audio.Right.begin() + static_cast<std::ptrdiff_t>(at) + count, buffer[1]);
    vorbis_analysis_wrote(&dsp, count);
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  // Teardown runs in reverse order of setup, since block and dsp still refer to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace assetgen
