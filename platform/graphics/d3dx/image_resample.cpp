// image_resample.cpp: separable resampling with per-axis weight tables.
#include "image_resample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Tap {
  UINT Index;
  float Weight;
};

// For each destination position, the source positions and their weights.
std::vector<std::vector<Tap>> Weights(UINT sourceSize, UINT destinationSize) {
  std::vector<std::vector<Tap>> weights(destinationSize);
  const double scale = double(sourceSize) / destinationSize;
  for (UINT d = 0; d < destinationSize; ++d) {
    auto& taps = weights[d];
    if (scale >= 1.0) {
      // Shrinking: average the source span this position covers, with
      // partial weight for the texels cut at its ends.
      const double begin = d * scale, end = (d + 1) * scale;
      for (UINT s = UINT(begin); s < sourceSize && s < end; ++s) {
        const double overlap = std::min(end, s + 1.0) - std::max(begin, double(s));
        if (overlap > 0) taps.push_back({s, float(overlap / scale)});
      }
    } else {
      // Growing: interpolate between the two nearest texel centres.
      const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, double(sourceSize - 1));
      const UINT s = UINT(centre);
      const float f = float(centre - s);
      taps.push_back({s, 1.0f - f});
      if (s + 1 < sourceSize) taps.push_back({s + 1, f});
    }
  }
  return weights;
}

using Channels = std::array<float, 4>;

Channels Unpack(D3DCOLOR c) { return {float(c >> 24), float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)}; }

D3DCOLOR Pack(const Channels& c) {
  D3DCOLOR result = 0;
  for (float channel : c) result = result << 8 | DWORD(std::clamp(std::lround(channel), 0L, 255L));
  return result;
}

}  // namespace

DecodedImage Resample(const DecodedImage& source, UINT width, UINT height) {
  const auto across = Weights(source.Width, width), down = Weights(source.Height, height);
  // Horizontal pass into float rows, then the vertical pass.
  std::vector<Channels> rows(size_t{source.Height} * width);
  for (UINT y = 0; y < source.Height; ++y)
    for (UINT x = 0; x < width; ++x) {
      Channels sum{};
      for (const Tap& tap : across[x]) {
        const Channels c = Unpack(source.At(tap.Index, y));
        for (int i = 0; i < 4; ++i) sum[i] += c[i] * tap.Weight;
      }
      rows[size_t{y} * width + x] = sum;
    }
  DecodedImage result;
  result.Width = width;
  result.Height = height;
  result.FileFormat = source.FileFormat;
  result.Texels.resize(size_t{width} * height);
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      Channels sum{};
      for (const Tap& tap : down[y]) {
        const Channels& c = rows[size_t{tap.Index} * width + x];
        for (int i = 0; i < 4; ++i) sum[i] += c[i] * tap.Weight;
      }
      result.At(x, y) = Pack(sum);
    }
  return result;
}

DecodedImage HalfSize(const DecodedImage& source) {
  // An even side halves into pairs and a side of 1 stays: then every texel
  // is the plain mean of one to four texels, which Resample's float weights
  // of 1/2 compute exactly, rounding halves up. Integer sums give the same
  // bytes many times faster; other sides take the general path.
  const auto pairs = [](UINT side) { return side % 2 == 0 || side == 1; };
  if (!pairs(source.Width) || !pairs(source.Height))
    return Resample(source, std::max(source.Width / 2, 1u), std::max(source.Height / 2, 1u));
  const UINT stepX = source.Width > 1 ? 2 : 1, stepY = source.Height > 1 ? 2 : 1;
  const UINT count = stepX * stepY;
  DecodedImage result;
  result.Width = source.Width / stepX;
  result.Height = source.Height / stepY;
  result.FileFormat = source.FileFormat;
  result.Texels.resize(size_t{result.Width} * result.Height);
  for (UINT y = 0; y < result.Height; ++y)
    for (UINT x = 0; x < result.Width; ++x) {
      std::array<UINT, 4> sum{};
      for (UINT dy = 0; dy < stepY; ++dy)
        for (UINT dx = 0; dx < stepX; ++dx) {
          const D3DCOLOR c = source.At(x * stepX + dx, y * stepY + dy);
          for (int i = 0; i < 4; ++i) sum[i] += (c >> (24 - 8 * i)) & 0xFF;
        }
      D3DCOLOR packed = 0;
      for (const UINT channel : sum) packed = packed << 8 | (channel + count / 2) / count;
      result.At(x, y) = packed;
    }
  return result;
}
