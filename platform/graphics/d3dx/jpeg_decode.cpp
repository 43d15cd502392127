// jpeg_decode.cpp: baseline and progressive JPEG, colour (any chroma
// subsampling) or greyscale, restart markers and all, through libjpeg-turbo
// straight into BGRX rows (libjpeg-turbo fills X with 0xFF, so the words are
// opaque A8R8G8B8). libjpeg reports fatal errors by calling error_exit,
// which must not return: we jump back out.
// Our types first: jpeglib.h defines TRUE and FALSE as macros.
#include "image_decode.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h wants FILE declared

#include <jpeglib.h>

namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole picture; real encoders write about ten. More is an attack on time.
constexpr int MaxScans = 100;

struct ErrorJump {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->Jump, 1);
}

void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans) JumpOut(info);
}

// Corrupt-data warnings would otherwise land on stderr.
void Silence(j_common_ptr) {}

// Everything between setjmp and the last libjpeg call lives in this frame
// and holds only trivially destructible values, so the jump is safe.
bool Decompress(jpeg_decompress_struct& jpeg, ErrorJump& error, jpeg_progress_mgr& progress, const BYTE* data,
                size_t size, DecodedImage& image) {
  if (setjmp(error.Jump)) return false;
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
  jpeg.progress = &progress;
  if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK) return false;
  if (!ImageSizeAcceptable(jpeg.image_width, jpeg.image_height)) return false;
  if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) return false;
  jpeg.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&jpeg);
  image.Width = jpeg.output_width;
  image.Height = jpeg.output_height;
  image.FileFormat = jpeg.jpeg_color_space == JCS_GRAYSCALE ? D3DFMT_L8 : D3DFMT_R8G8B8;
  image.Texels.resize(size_t{image.Width} * image.Height);
  while (jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&image.At(0, jpeg.output_scanline));
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_decompress(&jpeg);
  // libjpeg only warns about corrupt or truncated data and fills the gap
  // with grey; a picture with holes is no picture to us.
  return jpeg.err->num_warnings == 0;
}

}  // namespace

HRESULT DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image) {
  jpeg_decompress_struct jpeg{};
  ErrorJump error{};
  jpeg.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JumpOut;
  error.Manager.output_message = Silence;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  const bool decoded = Decompress(jpeg, error, progress, data, size, image);
  jpeg_destroy_decompress(&jpeg);
  return decoded ? D3D_OK : D3DXERR_INVALIDDATA;
}
