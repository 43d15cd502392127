// image_resample.h: scaling pictures for textures: area averaging where the
// picture shrinks (this is also the box filter of every mip level) and
// bilinear interpolation where it grows.
#pragma once

#include "image_decode.h"

// `source` scaled to width x height (both at least 1).
DecodedImage Resample(const DecodedImage& source, UINT width, UINT height);

// The next mip level: half the size in each direction, at least 1.
DecodedImage HalfSize(const DecodedImage& source);
