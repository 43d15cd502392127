// bmp_rle.cpp: each code is two bytes: a count and a value. A count above
// zero repeats the value (RLE4: its two nibbles in turn); a zero count is an
// escape: 0 ends the line, 1 the bitmap, 2 moves right and up by the next
// two bytes, and 3..255 introduce that many literal pixels, padded to an
// even number of bytes.
#include "bmp_rle.h"

#include <algorithm>

namespace {

constexpr BYTE EndOfLine = 0, EndOfBitmap = 1, Delta = 2;

class RleCanvas {
 public:
  RleCanvas(UINT width, UINT height, std::vector<BYTE>& indices) : Width_(width), Height_(height), Indices_(indices) {
    Indices_.assign(size_t{width} * height, 0);
  }
  // Encoders code whole padded rows (ImageMagick: 20 pixels for a row of
  // 19), so pixels past the right edge are dropped; below the last row the
  // codes are broken, and the call says false.
  bool Put(BYTE index) {
    if (Y_ >= Height_) return false;
    if (X_ < Width_) Indices_[size_t{Y_} * Width_ + X_++] = index;
    return true;
  }
  void NextLine() {
    X_ = 0;
    ++Y_;
  }
  bool Move(UINT right, UINT up) {
    X_ = std::min(X_ + right, Width_);
    Y_ += up;
    return Y_ <= Height_;
  }

 private:
  UINT Width_, Height_;
  UINT X_ = 0, Y_ = 0;
  std::vector<BYTE>& Indices_;
};

// Pixel `i` of a run or literal: the byte itself, or one of its nibbles.
BYTE Pixel(std::span<const BYTE> bytes, UINT i, bool fourBit) {
  if (!fourBit) return bytes[i];
  const BYTE packed = bytes[i / 2];
  return i % 2 == 0 ? packed >> 4 : packed & 0x0F;
}

}  // namespace

bool ExpandRle(std::span<const BYTE> codes, UINT width, UINT height, bool fourBit, std::vector<BYTE>& indices) {
  RleCanvas canvas(width, height, indices);
  size_t at = 0;
  while (codes.size() - at >= 2) {
    const BYTE count = codes[at], value = codes[at + 1];
    at += 2;
    if (count > 0) {
      // RLE4 alternates the value's two nibbles: pixel i is nibble i % 2 of a one-byte literal.
      for (UINT i = 0; i < count; ++i)
        if (!canvas.Put(Pixel({&value, 1}, fourBit ? i % 2 : 0, fourBit))) return false;
      continue;
    }
    switch (value) {
      case EndOfLine: canvas.NextLine(); break;
      case EndOfBitmap: return true;
      case Delta:
        if (codes.size() - at < 2 || !canvas.Move(codes[at], codes[at + 1])) return false;
        at += 2;
        break;
      default: {
        const size_t bytes = fourBit ? (size_t{value} + 1) / 2 : value;
        if (codes.size() - at < bytes) return false;
        for (UINT i = 0; i < value; ++i)
          if (!canvas.Put(Pixel(codes.subspan(at, bytes), i, fourBit))) return false;
        at += bytes + bytes % 2;
        if (at > codes.size()) at = codes.size();
      }
    }
  }
  return false;
}
