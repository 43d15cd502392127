// Tests of the dialog's JPEG decoding on pictures encoded here with libjpeg.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <vector>

#include "FerrolithLogo.h"
#include "JpegImage.h"

namespace {

// A picture whose left half is red and right half blue, as JPEG bytes.
std::vector<unsigned char> EncodeSplitPicture(int width, int height, bool greyscale) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler has to be in place before the compressor is created, because creation can
  // already report errors.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the output buffer and may replace it as it grows, so buffer and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = greyscale ? 1 : 3;
  info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The picture varies only from left to right, so one row is built and written for every line.
  std::vector<unsigned char> row(static_cast<size_t>(width * info.input_components));
  for (int x = 0; x < width; ++x) {
    const bool left = x < width / 2;
    if (greyscale) row[static_cast<size_t>(x)] = left ? 40 : 220;
    else {
      row[static_cast<size_t>(3 * x)] = left ? 255 : 0;
      row[static_cast<size_t>(3 * x + 1)] = 0;
      row[static_cast<size_t>(3 * x + 2)] = left ? 0 : 255;
    }
  }
  // Writing a line advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied before the library's malloc'd buffer is freed.
  std::vector<unsigned char> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

const unsigned char* PixelAt(const RgbImage& image, int x, int y) {
  // Pixels are packed three bytes each with no row padding: (8, 16) in a 64-wide image starts at
  // (16 x 64 + 8) x 3 = 3096.
  return &image.Pixels[static_cast<size_t>((y * image.Width + x) * 3)];
}

TEST(DialogJpeg, DecodesColourAndGreyscaleToRgbRows) {
  RgbImage image;
  std::string error;
  const auto colour = EncodeSplitPicture(64, 32, false);
  ASSERT_TRUE(DecodeJpeg(colour.data(), colour.size(), image, error)) << error;
  EXPECT_EQ(image.Width, 64);
  EXPECT_EQ(image.Height, 32);
  ASSERT_EQ(image.Pixels.size(), 64u * 32 * 3);
  // Both samples lie 24 pixels from the colour edge at x = 32, out of reach of its compression
  // blur.
  const unsigned char* left = PixelAt(image, 8, 16);
  const unsigned char* right = PixelAt(image, 56, 16);
  EXPECT_GT(left[0], 200);
  EXPECT_LT(left[2], 60);
  EXPECT_LT(right[0], 60);
  EXPECT_GT(right[2], 200);

  const auto grey = EncodeSplitPicture(16, 8, true);
  // The same image object is reused, so decoding must replace the larger picture it still holds.
  ASSERT_TRUE(DecodeJpeg(grey.data(), grey.size(), image, error)) << error;
  const unsigned char* dark = PixelAt(image, 2, 4);
  EXPECT_NEAR(dark[0], 40, 8);
  // A grey value is written to all three channels, so they must match exactly even though the
  // value itself may drift.
  EXPECT_EQ(dark[0], dark[1]);
  EXPECT_EQ(dark[1], dark[2]);
}

TEST(DialogJpeg, RefusesWhatIsNoJpegWithAReason) {
  const auto picture = EncodeSplitPicture(16, 16, false);
  const std::vector<unsigned char> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  // Twenty bytes keep the JPEG start marker but end before any picture data.
  const std::vector<unsigned char> headerOnly(picture.begin(), picture.begin() + 20);
  for (const auto& bytes : {text, headerOnly, std::vector<unsigned char>{}}) {
    RgbImage image;
    std::string error;
    EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), image, error));
    EXPECT_FALSE(error.empty());
    // A refusal must leave the image empty, with no partial pixels or size.
    EXPECT_TRUE(image.Pixels.empty());
    EXPECT_EQ(image.Width, 0);
  }
}

TEST(DialogJpeg, TheEmbeddedLogoDecodes) {
  RgbImage image;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(FerrolithLogoJpeg, FerrolithLogoJpegSize, image, error)) << error;
  EXPECT_GT(image.Width, 0);
  EXPECT_GT(image.Height, 0);
}

}  // namespace
