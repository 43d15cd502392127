// JpegImage: libjpeg decoding with its fatal errors turned into a false
// result (libjpeg's default handler would end the process).
#include "JpegImage.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

constexpr JDIMENSION kMaxSide = 8192;

struct ErrorTrap {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to us
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void LeaveDecoder(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  trap->manager.format_message(info, trap->message);
  std::longjmp(trap->escape, 1);
}

void IgnoreWarning(j_common_ptr, int) {}

}  // namespace

bool DecodeJpeg(const unsigned char* data, size_t size, RgbImage& image, std::string& error) {
  image = RgbImage{};
  if (size == 0) {
    error = "empty JPEG data";
    return false;
  }
  // Everything the jump can skip over is plain data: no destructor is lost.
  jpeg_decompress_struct info;
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = LeaveDecoder;
  trap.manager.emit_message = IgnoreWarning;
  if (setjmp(trap.escape)) {
    jpeg_destroy_decompress(&info);
    image = RgbImage{};
    error = trap.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (info.image_width > kMaxSide || info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    error = "JPEG picture too large (" + std::to_string(info.image_width) + "x" + std::to_string(info.image_height) + ")";
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image.Width = static_cast<int>(info.output_width);
  image.Height = static_cast<int>(info.output_height);
  const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
  image.Pixels.resize(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.Pixels.data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
