// PngFile.cpp: libpng writer, through a private file and a rename.
#include "PngFile.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "PrivateFiles.h"

namespace {
// Where libpng's output goes, and the errno of the first write that failed.
struct TPngOutput {
  int Fd;
  int Errno = 0;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
  auto& output = *static_cast<TPngOutput*>(png_get_io_ptr(png));
  while (size > 0) {
    const ssize_t written = write(output.Fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      output.Errno = written < 0 ? errno : ENOSPC;
      png_error(png, "write failed");
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

void FlushNothing(png_structp) {}

// The caller says what failed, once; libpng would print its own line too.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng reports its errors by longjmp; everything in this frame is plain
// data, so jumping out of it is safe.
bool EncodePng(TPngOutput& output, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, nullptr);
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
  png_set_write_fn(png, &output, WriteBytes, FlushNothing);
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
  std::filesystem::path partial;
  TPngOutput output{CreatePrivateFile(Path, partial, Error)};
  if (output.Fd < 0) return false;
  int failure = 0;
  if (!EncodePng(output, Pixels, Width, Height)) failure = output.Errno ? output.Errno : ENOMEM;
  if (close(output.Fd) != 0 && failure == 0) failure = errno;
  std::error_code renamed;
  if (failure == 0) std::filesystem::rename(partial, Path, renamed);
  if (renamed) failure = renamed.value();
  if (failure == 0) return true;
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  Error = CannotWrite(Path, failure);
  return false;
}

std::string FrameFileName(uint32_t TimeMs) {
  char name[16];
  std::snprintf(name, sizeof name, "%07u.png", TimeMs);
  return name;
}
