// png_decode.cpp: every PNG colour type and bit depth, interlaced or not,
// with tRNS transparency, through libpng's row reader into BGRA rows (a
// little-endian A8R8G8B8 word each). Sample values are taken as stored: no
// gamma or colour-profile correction, 16-bit samples rounded to 8 bits;
// palette indices past the palette are refused.
// libpng reports fatal errors through a handler that must not return: we
// jump back out.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "image_decode.h"

namespace {

// An ancillary chunk larger than this (a colour profile, compressed text)
// is refused rather than allocated; pictures keep the size cap.
constexpr png_alloc_size_t MaxChunkBytes = 1u << 20;

struct MemorySource {
  const BYTE* Data;
  size_t Size;
  size_t At = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->Size - source->At) png_error(png, "truncated");
  std::memcpy(out, source->Data + source->At, count);
  source->At += count;
}

[[noreturn]] void JumpOut(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Silence(png_structp, png_const_charp) {}

D3DFORMAT FileFormatOf(int colourType, int bitDepth, bool transparency) {
  const bool wide = bitDepth == 16;
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE: return D3DFMT_P8;
    case PNG_COLOR_TYPE_GRAY:
      if (transparency) return wide ? D3DFMT_A16B16G16R16 : D3DFMT_A8L8;
      return wide ? D3DFMT_L16 : D3DFMT_L8;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return wide ? D3DFMT_A16B16G16R16 : D3DFMT_A8L8;
    case PNG_COLOR_TYPE_RGB:
      if (wide) return D3DFMT_A16B16G16R16;
      return transparency ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
    default: return wide ? D3DFMT_A16B16G16R16 : D3DFMT_A8R8G8B8;
  }
}

// Rows of palette indices, one byte each at the start of each texel row,
// to texels, from the right so no index is overwritten before it is read.
// libpng itself would give black for an index past the palette.
bool LookUpPalette(png_structp png, png_infop info, DecodedImage& image) {
  png_colorp colours = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &colours, &entries) == 0) return false;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  for (UINT y = 0; y < image.Height; ++y) {
    const BYTE* indices = reinterpret_cast<const BYTE*>(&image.At(0, y));
    for (UINT x = image.Width; x-- > 0;) {
      const BYTE index = indices[x];
      if (index >= entries) return false;
      const png_color& colour = colours[index];
      const DWORD alpha = alphas && index < alphaCount ? alphas[index] : 0xFF;
      image.At(x, y) = alpha << 24 | DWORD{colour.red} << 16 | DWORD{colour.green} << 8 | colour.blue;
    }
  }
  return true;
}

// Everything between setjmp and the last libpng call lives in this frame
// and holds only trivially destructible values, so the jump is safe.
bool ReadPicture(png_structp png, png_infop info, MemorySource& source, DecodedImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromMemory);
  png_set_user_limits(png, MaxImageSide, MaxImageSide);
  png_set_chunk_malloc_max(png, MaxChunkBytes);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (!ImageSizeAcceptable(width, height)) return false;
  image.FileFormat = FileFormatOf(colourType, bitDepth, png_get_valid(png, info, PNG_INFO_tRNS) != 0);

  const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
  if (palette) {
    png_set_packing(png);  // one index a byte, looked up below
  } else {
    png_set_expand(png);  // low-bit grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the file has no alpha
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * (palette ? 1 : sizeof(D3DCOLOR))) return false;

  image.Width = width;
  image.Height = height;
  image.Texels.resize(size_t{width} * height);
  for (int pass = 0; pass < passes; ++pass)
    for (UINT y = 0; y < height; ++y) png_read_row(png, reinterpret_cast<png_bytep>(&image.At(0, y)), nullptr);
  png_read_end(png, nullptr);
  return !palette || LookUpPalette(png, info, image);
}

}  // namespace

HRESULT DecodePng(const BYTE* data, size_t size, DecodedImage& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOut, Silence);
  if (!png) return E_OUTOFMEMORY;
  png_infop info = png_create_info_struct(png);
  MemorySource source{data, size};
  const bool read = info && ReadPicture(png, info, source, image);
  png_destroy_read_struct(&png, &info, nullptr);
  return read ? D3D_OK : D3DXERR_INVALIDDATA;
}
