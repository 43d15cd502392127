// Pictures written by encoders we did not write (ImageMagick's BMP and PNG
// writers, libjpeg-turbo's cjpeg), made at test time from small patterns,
// each loaded by our texture loader and compared texel for texel with
// ImageMagick's own reading of the same file: exactly for BMP and PNG,
// within 2 levels for JPEG; and each kind must become its texture format.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "d3d9_formats.h"
#include "d3dx_texture.h"
#include "recording_device_fixture.h"

namespace {

namespace fs = std::filesystem;

// With 19 texels across, a 24-bit row is 57 bytes padded to 60, an 8-bit row 19 padded to 20 and a
// 1-bit row 3 padded to 4, so a decoder that ignores padding shears the picture. Neither side is a
// multiple of 8, so the last JPEG blocks on the right and bottom are partly filled. Apply and
// Check take the size from here as well.
constexpr UINT Width = 19, Height = 13;  // odd sides: row padding, partial JPEG blocks

// The source pictures the encoders start from.
enum class Pattern {
  Colour,     // smooth gradients with fine detail: thousands of colours
  Colours12,  // twelve colours: a 4-bit palette
  Colours2,   // two colours: a 1-bit palette (PNG writers use 2 bits)
  Grey,       // 256 grey levels
  Grey16,     // grey levels a 4-bit file holds exactly
  Grey4,      // and a 2-bit one
  Alpha,      // colour with alpha falling across the picture
  Keyed,      // colour with one colour fully transparent (a tRNS entry)
};

// The x * y term keeps rows from being shifted copies of one another, so a swapped or displaced
// row shows up as wrong texels. The sum wraps at 256, and k offsets one channel from another:
// Wave(1, 1, 0) is 37 + 59 + 7 = 103, Wave(1, 1, 1) is 186.
BYTE Wave(UINT x, UINT y, UINT k) { return static_cast<BYTE>((x * 37 + y * 59 + k * 83 + x * y * 7) & 0xFF); }

// Texel (x, y) of a pattern as RGBA bytes.
std::array<BYTE, 4> Sample(Pattern pattern, UINT x, UINT y) {
  // Runs from 0 at x = 0 through 127 at x = 9 to 255 at x = 18, so both extremes occur. The other
  // patterns stay opaque here.
  const BYTE alpha = pattern == Pattern::Alpha ? static_cast<BYTE>(x * 255 / (Width - 1)) : 255;
  switch (pattern) {
    case Pattern::Colours12: {
      // Cells of 3 by 2 texels share a colour, which gives RLE8 its runs. Each row of cells starts
      // 7 entries further on, modulo 12, so the first two rows of cells already use all twelve
      // colours.
      const UINT i = (x / 3 + y / 2 * 7) % 12;
      return {BYTE(i * 21), BYTE(255 - i * 9), BYTE(i * 50 % 256), 255};
    }
    case Pattern::Colours2: return (x + y / 2) % 3 == 0 ? std::array<BYTE, 4>{250, 10, 40, 255} : std::array<BYTE, 4>{5, 90, 200, 255};
    case Pattern::Grey: return {Wave(x, y, 0), Wave(x, y, 0), Wave(x, y, 0), 255};
    case Pattern::Grey16:
    case Pattern::Grey4: {
      const UINT levels = pattern == Pattern::Grey16 ? 16 : 4;
      // 255 / 15 is 17 and 255 / 3 is 85, the factors that widen a 4-bit or 2-bit grey sample to 8
      // bits. Level 5 of 16 becomes 85, which a 4-bit file stores as 5 and gives back without
      // loss.
      const BYTE v = BYTE((x + y * 3) % levels * (255 / (levels - 1)));
      return {v, v, v, 255};
    }
    case Pattern::Keyed:
      // A tRNS entry for RGB names a colour, not a position, so no opaque texel may share the
      // keyed (0, 255, 0). The default formula gives red 0 and blue 0 together only at (0, 0), and
      // that texel is itself keyed.
      if ((x + y) % 5 == 0) return {0, 255, 0, 0};
      [[fallthrough]];
    default: return {BYTE(x * 13), Wave(x, y, 1), BYTE(y * 19), alpha};
  }
}

// The pattern as a PAM file, which ImageMagick reads with its alpha where
// the pattern has one.
std::string WritePam(Pattern pattern, const fs::path& path) {
  // The opaque patterns are written with three channels, so the encoder starts from a picture that
  // has no alpha channel at all, rather than one filled with 255.
  const bool alpha = pattern == Pattern::Alpha || pattern == Pattern::Keyed;
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << Width << "\nHEIGHT " << Height << "\nDEPTH " << (alpha ? 4 : 3)
      << "\nMAXVAL 255\nTUPLTYPE " << (alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
  for (UINT y = 0; y < Height; ++y)
    for (UINT x = 0; x < Width; ++x) {
      const auto rgba = Sample(pattern, x, y);
      out.write(reinterpret_cast<const char*>(rgba.data()), alpha ? 4 : 3);
    }
  // The stream is closed when it goes out of scope here, so the file is complete before the caller
  // starts the encoder on it.
  return path.string();
}

std::vector<BYTE> ReadFile(const fs::path& path) {
  // Binary stream iterators copy every byte, whitespace included. A file that can't be opened
  // comes back as an empty vector, which callers notice by its size or description.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Byte changes to a file the encoder wrote, for the layouts no encoder at
// hand writes.
enum class Edit {
  None,
  TopDown,     // a bottom-up 24-bit INFO bitmap turned top-down: negative height, rows reversed
  V4Header,    // a V5 bitmap cut to the V4 header (108 bytes)
  PlainRgb16,  // a 16-bit X1R5G5B5 bitfields bitmap marked BI_RGB: the default 5-5-5 layout
};

// BMP fields are little-endian: 108 is stored as 6C 00 00 00. There is no bounds check, so all
// four bytes from `at` must already exist in the file.
void Put32(std::vector<BYTE>& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = BYTE(value >> (8 * i));
}
uint32_t Get32(const std::vector<BYTE>& file, size_t at) {
  // The cast makes the top byte's shift unsigned; otherwise the byte would be promoted to int, and
  // a value such as the FF of a negative height would be shifted into the sign bit.
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
}

// Edits the bytes in place. The assertions in each case come before its first change, so a file of
// an unexpected layout is reported and left as the encoder wrote it.
void Apply(Edit edit, std::vector<BYTE>& file) {
  switch (edit) {
    case Edit::None: break;
    case Edit::TopDown: {
      // The field at 10 is where the pixels start. Rows are padded to 4 bytes: (57 + 3) / 4 * 4 =
      // 60, or 780 bytes for 13 rows.
      const size_t offset = Get32(file, 10), rowBytes = (Width * 3 + 3) / 4 * 4;
      // The 40-byte header has a signed 32-bit height at 22, whose sign gives the row order. The
      // 12-byte core header has 16-bit sizes and would be damaged by the next write.
      ASSERT_EQ(Get32(file, 14), 40u);
      Put32(file, 22, uint32_t(-int32_t(Height)));
      // Reversing from a copy is needed because source and target are the same range: row 0
      // receives row 12, and row 12 must then still find the old row 0.
      std::vector<BYTE> rows(file.begin() + offset, file.begin() + offset + rowBytes * Height);
      for (UINT row = 0; row < Height; ++row)
        std::copy_n(rows.begin() + rowBytes * (Height - 1 - row), rowBytes, file.begin() + offset + rowBytes * row);
      break;
    }
    case Edit::V4Header:
      ASSERT_EQ(Get32(file, 14), 124u);
      // The longer header only appends 16 bytes to the shorter one, so cutting bytes 122 to 137
      // leaves the size, compression and channel masks where they were.
      file.erase(file.begin() + 14 + 108, file.begin() + 14 + 124);
      Put32(file, 14, 108);
      // The pixels have moved 16 bytes towards the start, so the stored offset must follow; a
      // reader would otherwise begin 16 bytes, or four 32-bit texels, late.
      Put32(file, 10, Get32(file, 10) - 16);
      Put32(file, 2, uint32_t(file.size()));
      break;
    case Edit::PlainRgb16:
      ASSERT_EQ(Get32(file, 14 + 16), 3u);  // BI_BITFIELDS
      // The red mask comes first, and 0x7C00 is five bits from bit 10. That is also the layout
      // BI_RGB implies at 16 bits, so clearing the compression field changes how the layout is
      // declared but not the picture.
      ASSERT_EQ(Get32(file, 14 + 40), 0x7C00u);
      Put32(file, 14 + 16, 0);
      break;
  }
}

// What a file is, from its headers: so a case proves the encoder wrote the
// kind it is named after. "BMP 40 8-bit c1" (header size, bits, compression,
// "top-down"), "PNG t3 4-bit interlaced tRNS" (colour type), "JPEG
// progressive 3x 2x2" (components, luma sampling, "restarts").
std::string Describe(const std::vector<BYTE>& file) {
  // PNG and JPEG store numbers big-endian, unlike BMP. The checked at() throws on a truncated file
  // instead of reading past its end.
  const auto at16be = [&](size_t at) { return unsigned(file.at(at) << 8 | file.at(at + 1)); };
  if (file.size() > 30 && file[0] == 'B' && file[1] == 'M') {
    const uint32_t header = Get32(file, 14);
    // The core header is 12 bytes, with its bit count at 14 + 10 = 24. It has no compression
    // field, so none is named.
    if (header == 12) return "BMP 12 " + std::to_string(file[24] | file[25] << 8) + "-bit";
    const bool topDown = int32_t(Get32(file, 22)) < 0;
    return "BMP " + std::to_string(header) + " " + std::to_string(file[28] | file[29] << 8) + "-bit c" +
           std::to_string(Get32(file, 30)) + (topDown ? " top-down" : "");
  }
  // An 8-byte signature and the 25-byte IHDR chunk make 33 bytes. Within them lie the bit depth at
  // 24, the colour type at 25 and the interlace method at 28.
  if (file.size() > 33 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G') {
    std::string text = "PNG t" + std::to_string(file[25]) + " " + std::to_string(file[24]) + "-bit";
    if (file[28] != 0) text += " interlaced";
    // The string is built from a range, so zero bytes don't end it and the search covers the whole
    // file.
    const std::string bytes(file.begin(), file.end());
    if (bytes.find("tRNS") != std::string::npos) text += " tRNS";
    return text;
  }
  std::string frame, restarts;
  // Anything that is neither BMP nor PNG is walked as JPEG segments, starting after the two-byte
  // start marker. An empty file skips the loop and gives "JPEG ", which matches no case.
  for (size_t at = 2; at + 4 <= file.size();) {
    if (file[at] != 0xFF) return "JPEG unreadable";
    const unsigned marker = file[at + 1], length = at16be(at + 2);
    if (marker == 0xDA) break;  // the first scan: every table and the frame came before it
    if (marker == 0xDD) restarts = " restarts";
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      // Behind the marker and length come precision, height and width, then the component count at
      // 9, the first component's id at 10 and its sampling at 11. The two factors share a byte:
      // 0x21 reads as 2x1.
      const BYTE sampling = file.at(at + 11);
      frame = std::string(marker == 0xC2 ? "progressive " : "baseline ") + std::to_string(file.at(at + 9)) + "x " +
              std::to_string(sampling >> 4) + "x" + std::to_string(sampling & 15);
    }
    // The length counts its own two bytes but not the marker: a segment of length 67 moves on by
    // 69.
    at += 2 + length;
  }
  return "JPEG " + frame + restarts;
}

struct CorpusCase {
  const char* Name;
  Pattern Source;
  std::string Encode;  // the encoder's command: {in} and {out} stand for the files
  Edit Change;
  // Compared after Change is applied, so an edited case names the edited layout: the V4 case
  // expects 108, not the encoder's 124.
  const char* Written;  // Describe() of the file
  D3DFORMAT Format;
  // Largest difference allowed per channel; 0 compares whole texels for equality.
  int Tolerance;
};

// These must stay above Cases: globals in one source file are initialised in order of definition,
// and the table's commands are built from them. SetUp rejects empty values.
const std::string Convert = FERROLITH_CONVERT, Cjpeg = FERROLITH_CJPEG;
// `options` end with ImageMagick's name for the format to write ("bmp3:").
std::string Im(const std::string& options) { return Convert + " {in} " + options + "{out}"; }
// cjpeg reads PPM/PGM: ImageMagick turns the pattern into one first.
std::string Jpeg(const std::string& options, const char* pnm = "ppm") {
  // `pnm` serves as both the format prefix and the extension of the intermediate file, so the two
  // can't disagree. The && makes a failed conversion fail the whole command before cjpeg runs.
  return Convert + " {in} " + pnm + ":{in}." + pnm + " && " + Cjpeg + " " + options + " -outfile {out} {in}." + pnm;
}
// The colour type is the PNG number that Describe prints after "t": 0 grey, 2 RGB, 4 grey with
// alpha, 6 RGBA. The closing "png:" is needed because the output file has no extension to tell the
// format.
std::string Png(const std::string& colourType, int depth, const std::string& more = "") {
  return Im("-define png:color-type=" + colourType + " -define png:bit-depth=" + std::to_string(depth) + " " + more +
            " png:");
}

// The format column records choices that the bit depth alone doesn't give: palettes become
// A8R8G8B8 even when opaque, 16-bit grey becomes L8, and RGB becomes X8R8G8B8 at 8 bits but
// A8R8G8B8 at 16. The tolerance is 0 except for JPEG.
const CorpusCase Cases[] = {
    // name                        source              encoder                                   edit              written                        texture format   tolerance
    {"OS/2 core 1-bit",            Pattern::Colours2,  Im("-type Palette bmp2:"),                Edit::None,       "BMP 12 1-bit",                D3DFMT_A8R8G8B8, 0},
    {"OS/2 core 4-bit",            Pattern::Colours12, Im("-type Palette bmp2:"),                Edit::None,       "BMP 12 4-bit",                D3DFMT_A8R8G8B8, 0},
    {"OS/2 core 8-bit",            Pattern::Grey,      Im("-type Palette bmp2:"),                Edit::None,       "BMP 12 8-bit",                D3DFMT_A8R8G8B8, 0},
    {"OS/2 core 24-bit",           Pattern::Colour,    Im("-type TrueColor bmp2:"),              Edit::None,       "BMP 12 24-bit",               D3DFMT_X8R8G8B8, 0},
    {"INFO 1-bit",                 Pattern::Colours2,  Im("-type Palette bmp3:"),                Edit::None,       "BMP 40 1-bit c0",             D3DFMT_A8R8G8B8, 0},
    {"INFO 4-bit",                 Pattern::Colours12, Im("-type Palette bmp3:"),                Edit::None,       "BMP 40 4-bit c0",             D3DFMT_A8R8G8B8, 0},
    {"INFO 8-bit",                 Pattern::Grey,      Im("-type Palette -compress None bmp3:"), Edit::None,       "BMP 40 8-bit c0",             D3DFMT_A8R8G8B8, 0},
    {"INFO 8-bit RLE8",            Pattern::Grey,      Im("-type Palette -compress RLE bmp3:"),  Edit::None,       "BMP 40 8-bit c1",             D3DFMT_A8R8G8B8, 0},
    {"INFO 8-bit RLE8, long runs", Pattern::Colours12, Im("-type Palette -compress RLE bmp3:"),  Edit::None,       "BMP 40 8-bit c1",             D3DFMT_A8R8G8B8, 0},
    {"INFO 24-bit",                Pattern::Colour,    Im("-type TrueColor bmp3:"),              Edit::None,       "BMP 40 24-bit c0",            D3DFMT_X8R8G8B8, 0},
    {"INFO 24-bit top-down",       Pattern::Colour,    Im("-type TrueColor bmp3:"),              Edit::TopDown,    "BMP 40 24-bit c0 top-down",   D3DFMT_X8R8G8B8, 0},
    {"INFO 32-bit BI_RGB",         Pattern::Alpha,     Im("-define bmp3:alpha=true bmp3:"),      Edit::None,       "BMP 40 32-bit c0",            D3DFMT_X8R8G8B8, 0},
    {"V5 16-bit X1R5G5B5",         Pattern::Colour,    Im("-define bmp:subtype=RGB555 bmp:"),    Edit::None,       "BMP 124 16-bit c3",           D3DFMT_X1R5G5B5, 0},
    {"V5 16-bit BI_RGB",           Pattern::Colour,    Im("-define bmp:subtype=RGB555 bmp:"),    Edit::PlainRgb16, "BMP 124 16-bit c0",           D3DFMT_X1R5G5B5, 0},
    {"V5 16-bit R5G6B5",           Pattern::Colour,    Im("-define bmp:subtype=RGB565 bmp:"),    Edit::None,       "BMP 124 16-bit c3",           D3DFMT_R5G6B5,   0},
    {"V5 16-bit A1R5G5B5",         Pattern::Alpha,     Im("-define bmp:subtype=ARGB1555 bmp:"),  Edit::None,       "BMP 124 16-bit c3",           D3DFMT_A1R5G5B5, 0},
    {"V5 16-bit A4R4G4B4",         Pattern::Alpha,     Im("-define bmp:subtype=ARGB4444 bmp:"),  Edit::None,       "BMP 124 16-bit c3",           D3DFMT_A4R4G4B4, 0},
    {"V5 24-bit",                  Pattern::Colour,    Im("-type TrueColor bmp:"),               Edit::None,       "BMP 124 24-bit c0",           D3DFMT_X8R8G8B8, 0},
    {"V5 32-bit with alpha",       Pattern::Alpha,     Im("-define bmp:subtype=ARGB8888 bmp:"),  Edit::None,       "BMP 124 32-bit c3",           D3DFMT_A8R8G8B8, 0},
    {"V4 32-bit with alpha",       Pattern::Alpha,     Im("-define bmp:subtype=ARGB8888 bmp:"),  Edit::V4Header,   "BMP 108 32-bit c3",           D3DFMT_A8R8G8B8, 0},
    {"JPEG baseline 4:2:0",        Pattern::Colour,    Jpeg("-quality 95 -sample 2x2"),          Edit::None,       "JPEG baseline 3x 2x2",        D3DFMT_X8R8G8B8, 2},
    {"JPEG baseline 4:2:2",        Pattern::Colour,    Jpeg("-quality 95 -sample 2x1"),          Edit::None,       "JPEG baseline 3x 2x1",        D3DFMT_X8R8G8B8, 2},
    {"JPEG baseline 4:4:4",        Pattern::Colour,    Jpeg("-quality 95 -sample 1x1"),          Edit::None,       "JPEG baseline 3x 1x1",        D3DFMT_X8R8G8B8, 2},
    {"JPEG progressive",           Pattern::Colour,    Jpeg("-quality 90 -progressive"),         Edit::None,       "JPEG progressive 3x 2x2",     D3DFMT_X8R8G8B8, 2},
    {"JPEG restart markers",       Pattern::Colour,    Jpeg("-quality 90 -restart 1B"),          Edit::None,       "JPEG baseline 3x 2x2 restarts", D3DFMT_X8R8G8B8, 2},
    {"JPEG greyscale",             Pattern::Grey,      Jpeg("-quality 90 -grayscale", "pgm"),    Edit::None,       "JPEG baseline 1x 1x1",        D3DFMT_L8,       2},
    {"JPEG greyscale progressive", Pattern::Grey,      Jpeg("-grayscale -progressive", "pgm"),   Edit::None,       "JPEG progressive 1x 1x1",     D3DFMT_L8,       2},
    {"PNG grey 1-bit",             Pattern::Colours2,  Png("0", 1, "-threshold 50%"),            Edit::None,       "PNG t0 1-bit",                D3DFMT_L8,       0},
    {"PNG grey 2-bit",             Pattern::Grey4,     Png("0", 2),                              Edit::None,       "PNG t0 2-bit",                D3DFMT_L8,       0},
    {"PNG grey 4-bit",             Pattern::Grey16,    Png("0", 4),                              Edit::None,       "PNG t0 4-bit",                D3DFMT_L8,       0},
    {"PNG grey 8-bit",             Pattern::Grey,      Png("0", 8),                              Edit::None,       "PNG t0 8-bit",                D3DFMT_L8,       0},
    {"PNG grey 16-bit",            Pattern::Grey,      Png("0", 16),                             Edit::None,       "PNG t0 16-bit",               D3DFMT_L8,       0},
    {"PNG grey with tRNS",         Pattern::Grey,      Im("-transparent 'gray(37)' -define png:color-type=0 png:"), Edit::None, "PNG t0 8-bit tRNS", D3DFMT_A8R8G8B8, 0},
    {"PNG grey+alpha 8-bit",       Pattern::Alpha,     Png("4", 8, "-colorspace gray"),          Edit::None,       "PNG t4 8-bit",                D3DFMT_A8R8G8B8, 0},
    {"PNG grey+alpha 16-bit",      Pattern::Alpha,     Png("4", 16, "-colorspace gray"),         Edit::None,       "PNG t4 16-bit",               D3DFMT_A8R8G8B8, 0},
    {"PNG RGB 8-bit",              Pattern::Colour,    Png("2", 8),                              Edit::None,       "PNG t2 8-bit",                D3DFMT_X8R8G8B8, 0},
    {"PNG RGB 16-bit",             Pattern::Colour,    Png("2", 16),                             Edit::None,       "PNG t2 16-bit",               D3DFMT_A8R8G8B8, 0},
    {"PNG RGB with tRNS",          Pattern::Keyed,     Png("2", 8),                              Edit::None,       "PNG t2 8-bit tRNS",           D3DFMT_A8R8G8B8, 0},
    {"PNG RGBA 8-bit",             Pattern::Alpha,     Png("6", 8),                              Edit::None,       "PNG t6 8-bit",                D3DFMT_A8R8G8B8, 0},
    {"PNG RGBA 16-bit",            Pattern::Alpha,     Png("6", 16),                             Edit::None,       "PNG t6 16-bit",               D3DFMT_A8R8G8B8, 0},
    {"PNG palette 2-bit",          Pattern::Colours2,  Im("-type Palette png:"),                 Edit::None,       "PNG t3 2-bit",                D3DFMT_A8R8G8B8, 0},
    {"PNG palette 4-bit",          Pattern::Colours12, Im("-type Palette png:"),                 Edit::None,       "PNG t3 4-bit",                D3DFMT_A8R8G8B8, 0},
    {"PNG palette 8-bit",          Pattern::Grey,      Im("-type Palette png8:"),                Edit::None,       "PNG t3 8-bit",                D3DFMT_A8R8G8B8, 0},
    {"PNG palette with tRNS",      Pattern::Keyed,     Im("-colors 200 png8:"),                  Edit::None,       "PNG t3 8-bit tRNS",           D3DFMT_A8R8G8B8, 0},
    {"PNG interlaced RGBA",        Pattern::Alpha,     Png("6", 8, "-interlace PNG"),            Edit::None,       "PNG t6 8-bit interlaced",     D3DFMT_A8R8G8B8, 0},
    {"PNG interlaced palette",     Pattern::Colours12, Im("-type Palette -interlace PNG png:"),  Edit::None,       "PNG t3 4-bit interlaced",     D3DFMT_A8R8G8B8, 0},
};

std::string Substitute(std::string command, const std::string& in, const std::string& out) {
  // Replaces until the key is gone, since a cjpeg command holds {in} three times. A value that
  // contained its own key would never let this loop end.
  for (const auto& [key, value] : {std::pair{std::string("{in}"), in}, std::pair{std::string("{out}"), out}})
    for (size_t at; (at = command.find(key)) != std::string::npos;) command.replace(at, key.size(), value);
  return command;
}

// ImageMagick's reading of `file`: RGBA bytes, 8 bits a channel.
std::vector<BYTE> Reference(const fs::path& file, const fs::path& work) {
  const fs::path raw = work / "reference.rgba";
  const std::string command = Convert + " " + file.string() + " -depth 8 rgba:" + raw.string();
  // An empty result stands for failure; Check catches it by expecting 19 * 13 * 4 = 988 bytes.
  if (std::system(command.c_str()) != 0) return {};
  return ReadFile(raw);
}

// Each channel of two texels of an 8-bit format within `tolerance`.
bool Near(DWORD expected, DWORD actual, int tolerance) {
  // Both channels become int before subtraction so that a negative difference survives: with
  // tolerance 2, 0x80 against 0x82 passes and 0x83 doesn't.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int(expected >> shift & 0xFF) - int(actual >> shift & 0xFF)) > tolerance) return false;
  return true;
}

class ImageCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no command is run without its
    // program.
    ASSERT_FALSE(Convert.empty() || Cjpeg.empty()) << "ImageMagick's convert and cjpeg are needed: run scripts/setup";
    // The process id keeps test processes running at the same time out of each other's files.
    work_ = fs::temp_directory_path() / ("ferrolith-corpus-" + std::to_string(::getpid()));
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  // Encodes, loads and compares one case; a failed step ends that case only.
  void Check(const CorpusCase& c, const std::shared_ptr<RecordingDevice>& device) {
    const std::string in = WritePam(c.Source, work_ / "source.pam");
    const fs::path out = work_ / "picture";
    // All cases write to the same name. Without this, an encoder that reported success but wrote
    // nothing would leave the previous case's picture to be tested.
    fs::remove(out);
    ASSERT_EQ(std::system(Substitute(c.Encode, in, out.string()).c_str()), 0) << Substitute(c.Encode, in, out.string());
    std::vector<BYTE> file = ReadFile(out);
    Apply(c.Change, file);
    EXPECT_EQ(Describe(file), c.Written);
    // Written back so that ImageMagick reads the very bytes the loader gets, edits included. The
    // temporary stream closes at the end of this statement, before Reference opens the file.
    std::ofstream(out, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(file.data()), file.size());
    const std::vector<BYTE> reference = Reference(out, work_);
    ASSERT_EQ(reference.size(), size_t{Width} * Height * 4);

    std::shared_ptr<IDirect3DTexture9> texture;
    // The NONPOW2 sizes keep 19 by 13 instead of rounding up to powers of two, and the single
    // level, no filter and zero colour key leave the texels as decoded. D3DFMT_UNKNOWN leaves the
    // choice of format to the loader, which is what the case checks.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT_NONPOW2,
                                                  D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_NONE, D3DX_DEFAULT, 0, texture),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.Format);
    // The sizes are asserted, unlike the format, because the loops below read Width by Height
    // texels from the locked memory.
    ASSERT_EQ(desc.Width, Width);
    ASSERT_EQ(desc.Height, Height);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const UINT bytes = TexelBytes(desc.Format);
    int wrong = 0;
    for (UINT y = 0; y < Height; ++y)
      for (UINT x = 0; x < Width; ++x) {
        const BYTE* rgba = &reference[(size_t{y} * Width + x) * 4];
        const D3DCOLOR argb = D3DCOLOR_ARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
        // The reference is packed into the texture's actual format, so a 16-bit texture is
        // compared at its own precision, and a wrong format is reported above without making every
        // texel fail too.
        const DWORD expected = PackTexel(desc.Format, argb);
        // Rows are Pitch bytes apart, which may be more than Width * bytes.
        const DWORD actual = TexelWord(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes);
        // A match skips the count. A mismatch is counted, and from the fourth on it isn't printed:
        // ten wrong texels give three messages and a final count of 10.
        if ((c.Tolerance == 0 ? expected == actual : Near(expected, actual, c.Tolerance)) || ++wrong > 3) continue;
        ADD_FAILURE() << "texel (" << x << ", " << y << "): expected 0x" << std::hex << expected << ", got 0x"
                      << actual;
      }
    texture->UnlockRect(0);
    EXPECT_EQ(wrong, 0);
  }

  fs::path work_;
};

TEST_F(ImageCorpus, EveryKindDecodesAsAnotherDecoderReadsItIntoItsFormat) {
  const auto device = MakeRecordingDevice();
  // The cases share one device and one directory and run in turn. An assertion that fails in Check
  // returns to this loop, so the later cases still run, and the trace adds the case's name to its
  // failures.
  for (const CorpusCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    Check(c, device);
  }
}

}  // namespace
