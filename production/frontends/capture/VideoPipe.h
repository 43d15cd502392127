// VideoPipe: the ffmpeg program as a video encoder. Raw RGBA frames go into
// its standard input; it is started with an argument vector, never through
// a shell, so no file name is ever interpreted, and in a process group of
// its own, so an interrupt meant for us does not cut its file short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_types.h"

// The full path of a program found on PATH; empty when there is none.
std::string FindProgram(const std::string& Name);

// Runs Program with Arguments (in a process group of its own, with our
// standard input) and waits for it; true when it exited with 0.
bool RunProgram(const std::string& Program, const std::vector<std::string>& Arguments);

class TVideoPipe {
 public:
  // Starts ffmpeg encoding Width x Height frames at Fps into an H.264 file
  // at Path (no sound). Ok() tells whether it runs.
  TVideoPipe(const std::string& Ffmpeg, const std::string& Path, uint32_t Width, uint32_t Height, uint32_t Fps);
  ~TVideoPipe();
  TVideoPipe(const TVideoPipe&) = delete;
  TVideoPipe& operator=(const TVideoPipe&) = delete;

  bool Ok() const { return Input >= 0; }
  // A8R8G8B8 words, top row first.
  bool WriteFrame(const std::vector<D3DCOLOR>& Pixels);
  // Ends the input and waits; true when ffmpeg finished without error.
  bool Finish();

 private:
  int Input = -1;
  int Child = -1;
  std::vector<uint8_t> Rgba;
};
