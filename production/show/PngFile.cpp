// PngFile.cpp: libpng writer.
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Writes a block of 32-bit pixels as an 8-bit RGB PNG through libpng, one converted row at a time,
// dropping alpha. The file closes itself on every return, while the libpng structs are destroyed
// by hand on each path. Failures return false with a message in Error.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

bool WritePng(const std::string& Path, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
              std::string& Error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(Path.c_str(), "wb"));
  if (!file) {
    Error = "cannot write " + Path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both allocations, since info stays null when png is; the destroy call accepts a null
  // png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Error = "out of memory writing " + Path;
    return false;
  }
  // Allocated before setjmp, because libpng reports errors by longjmp, which must not skip the
  // vector's destructor.
  std::vector<png_byte> row(size_t{Width} * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Error = "cannot write " + Path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < Height; ++y) {
    const D3DCOLOR* source = Pixels.data() + size_t{y} * Width;
    for (uint32_t x = 0; x < Width; ++x) {
      // A pixel 0xFF102030 becomes the bytes 10, 20, 30 in hexadecimal.
      row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Brings out buffered write errors such as a full disk, which the closer would ignore.
  if (std::fflush(file.get()) != 0) {
    Error = "cannot write " + Path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
