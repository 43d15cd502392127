// captured_frames.h: the frame checks' side of `ferrolith --capture`: run
// the real program headless at chosen demo times and read the PNG pictures
// back as RGB. FERROLITH_PROGRAM names the program.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A capture folder of this process's own under the temporary folder, so two
// test runs on one machine never write into each other's frames.
inline std::filesystem::path CaptureFolder(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

struct CapturedPicture {
  int Width = 0, Height = 0;
  std::vector<png_byte> Rgb;
  bool Ok = false;
  const png_byte* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
};

// The picture, or one with Ok false when the file is missing, broken or
// not width x height.
inline CapturedPicture ReadCapturedPicture(const std::filesystem::path& path, int width, int height) {
  CapturedPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
    png_image_free(&image);
    return picture;
  }
  picture.Width = width;
  picture.Height = height;
  picture.Rgb.resize(PNG_IMAGE_SIZE(image));
  picture.Ok = png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
  return picture;
}

// The brightest pixel between rows `top` and `bottom` (exclusive), and how
// far the light around it reaches through its row and its column: the
// pixels in a run through it whose r + g + b is above `level`. A point
// sprite's glow is measured this way; the hottest one is the nearest.
struct LitExtent {
  int Across = 0, Down = 0;
};
inline LitExtent LitExtentOfBrightest(const CapturedPicture& picture, int top, int bottom, int level) {
  int bestX = 0, bestY = top, best = -1;
  const auto sum = [&](int x, int y) {
    const png_byte* p = picture.At(x, y);
    return p[0] + p[1] + p[2];
  };
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < picture.Width; ++x)
      if (sum(x, y) > best) best = sum(x, y), bestX = x, bestY = y;
  int left = bestX, right = bestX, up = bestY, down = bestY;
  while (left > 0 && sum(left - 1, bestY) > level) --left;
  while (right + 1 < picture.Width && sum(right + 1, bestY) > level) ++right;
  while (up > top && sum(bestX, up - 1) > level) --up;
  while (down + 1 < bottom && sum(bestX, down + 1) > level) ++down;
  return {right - left + 1, down - up + 1};
}

// The file --capture writes for demo time `time`.
inline std::filesystem::path CapturedFramePath(const std::filesystem::path& dir, unsigned time) {
  char name[32];
  std::snprintf(name, sizeof name, "%07u.png", time);
  return dir / name;
}

// Runs the show from 0 at `fps` and keeps the frames at `times` in `dir`
// (emptied first). The child's leak report is the show's own tests'
// business (the GL driver keeps a few bytes to the end); the frame checks
// judge the pictures. Returns the command when it failed, else empty.
inline std::string CaptureShow(const std::filesystem::path& dir, const std::vector<unsigned>& times, int width,
                               int height, unsigned fps) {
  std::filesystem::remove_all(dir);
  std::string at;
  for (unsigned time : times) at += (at.empty() ? "" : ",") + std::to_string(time);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + FERROLITH_PROGRAM + "\" --capture \"" +
                              dir.string() + "\" --fps " + std::to_string(fps) + " --size " + size + " --at " + at +
                              " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? std::string() : command;
}
