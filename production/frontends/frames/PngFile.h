// PngFile: one frame written as an 8-bit RGB PNG, named by its demo time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_types.h"

// Pixels are A8R8G8B8 words, top row first. The picture is written to a
// private file beside Path (see PrivateFiles) and renamed to Path once
// complete, so Path never holds a half-written file and no other file is
// touched. False with Error set ("cannot write PATH: No space left on
// device") and no file left behind when it cannot be written.
bool WritePng(const std::string& Path, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
              std::string& Error);
// "0041200.png": demo time in ms, seven digits.
std::string FrameFileName(uint32_t TimeMs);
