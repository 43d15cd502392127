// bmp_rle.h: the run-length codes of 8- and 4-bit bitmaps (BI_RLE8,
// BI_RLE4) expanded to palette indices.
#pragma once

#include <span>
#include <vector>

#include "d3d9_types.h"

// Fills `indices` (width x height, rows in the file's order) from `codes`.
// Pixels the codes skip with an end of line or a delta keep index 0; pixels
// coded past a row's right edge are dropped. False when a run or delta
// reaches below the last row or the codes end before their end-of-bitmap
// mark.
bool ExpandRle(std::span<const BYTE> codes, UINT width, UINT height, bool fourBit, std::vector<BYTE>& indices);
