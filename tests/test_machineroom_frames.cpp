// Frame checks of the machine room: the show captured headless on the GL
// backend at moments of scenes 3 and 6, each picture read back and checked
// for a lit room between black letterbox bars, with the gold of the room and
// the orange cube frame where the camera faces them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 400, Height = 300;
constexpr int BarRows = Height / 8;

struct Picture {
  std::vector<png_byte> Rgb;
  bool Ok = false;
  const png_byte* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
};

Picture ReadPicture(const std::filesystem::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  if (image.width != Width || image.height != Height) {
    png_image_free(&image);
    return picture;
  }
  picture.Rgb.resize(PNG_IMAGE_SIZE(image));
  picture.Ok = png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
  return picture;
}

// What a frame shows, counted over the band between the bars.
struct FrameCounts {
  double MeanLevel = 0;
  int Gold = 0;    // warm: red over green over blue, blue well below red
  int Orange = 0;  // the frame's lit orange: saturated, green clearly under red

  int BarLit = 0;   // pixels of the bars that are not black
};

FrameCounts Count(const Picture& picture) {
  FrameCounts counts;
  long long sum = 0;
  int bandPixels = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const png_byte* p = picture.At(x, y);
      const int r = p[0], g = p[1], b = p[2];
      const bool inBar = y < BarRows - 1 || y > Height - BarRows + 1;
      if (inBar) {
        if (r + g + b > 12) ++counts.BarLit;
        continue;
      }
      sum += r + g + b;
      ++bandPixels;
      if (r > 30 && g * 20 >= r * 11 && g <= r && b * 5 < r * 3) ++counts.Gold;
      if (r > 60 && g * 2 >= r && g * 20 <= r * 17 && b * 10 < r * 3) ++counts.Orange;
    }
  counts.MeanLevel = static_cast<double>(sum) / (3.0 * bandPixels);
  return counts;
}

struct Shot {
  unsigned Time;
  bool CubeFrameInView;
  const char* What;
};

// Scene 3 from 54855 ms, scene 6 from 96000 ms.
constexpr Shot Shots[] = {
    {56000, false, "scene 3, the corner view over the two floors"},
    {60000, false, "scene 3, the gear train"},
    {64000, true, "scene 3, the platform from the front, the frame above it"},
    {98000, true, "scene 6, the flight's first drift"},
    {106000, true, "scene 6, over the platform, the frame split apart"},
};

TEST(MachineRoomFrames, CapturedFramesShowTheLitRoomBetweenTheBars) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "ferrolith_machineroom_frames";
  std::filesystem::remove_all(out);
  std::string times;
  for (const Shot& shot : Shots) times += (times.empty() ? "" : ",") + std::to_string(shot.Time);
  // The child's leak report is the show's own tests' business (the GL
  // driver keeps a few bytes to the end); this test judges the pictures.
  const std::string size = std::to_string(Width) + "x" + std::to_string(Height);
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + FERROLITH_PROGRAM + "\" --capture \"" +
                              out.string() + "\" --fps 20 --size " + size + " --at " + times + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (const Shot& shot : Shots) {
    SCOPED_TRACE(shot.What);
    char name[32];
    std::snprintf(name, sizeof name, "%07u.png", shot.Time);
    const Picture picture = ReadPicture(out / name);
    ASSERT_TRUE(picture.Ok) << name;
    const FrameCounts counts = Count(picture);
    EXPECT_GT(counts.MeanLevel, 12.0) << "the band is lit";
    EXPECT_EQ(counts.BarLit, 0) << "the letterbox bars stay black";
    EXPECT_GT(counts.Gold, Width * Height / 100) << "gold in the room";
    if (shot.CubeFrameInView) {
      EXPECT_GT(counts.Orange, Width * Height / 200) << "the orange cube frame";
    }
  }
  std::filesystem::remove_all(out);
}

}  // namespace
