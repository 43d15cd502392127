// PngFile.cpp: libpng writer, through a temporary file and a rename.
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// libpng reports its errors by longjmp; everything in this frame is plain
// data, so jumping out of it is safe.
bool EncodePng(std::FILE* file, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(size_t{Width} * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < Height; ++y) {
    const D3DCOLOR* source = Pixels.data() + size_t{y} * Width;
    for (uint32_t x = 0; x < Width; ++x) {
      row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool WritePng(const std::string& Path, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
              std::string& Error) {
  // A frame appears under its name complete or not at all, however the
  // program ends while it is being written.
  const std::string partial = Path + ".part";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) {
    Error = "cannot write " + Path + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  if (!EncodePng(file, Pixels, Width, Height)) why = "the PNG encoder failed";
  else if (std::fflush(file) != 0) why = std::strerror(errno);
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  std::error_code renamed;
  if (why.empty()) std::filesystem::rename(partial, Path, renamed);
  if (renamed) why = renamed.message();
  if (why.empty()) return true;
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  Error = "cannot write " + Path + ": " + why;
  return false;
}

std::string FrameFileName(uint32_t TimeMs) {
  char name[16];
  std::snprintf(name, sizeof name, "%07u.png", TimeMs);
  return name;
}
