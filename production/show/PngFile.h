// PngFile: one captured frame written as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_types.h"

// Pixels are A8R8G8B8 words, top row first. False with Error set when the
// file cannot be written.
bool WritePng(const std::string& Path, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
              std::string& Error);
